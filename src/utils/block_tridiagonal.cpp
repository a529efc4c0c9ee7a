// Block Thomas algorithm with explicit 2×2 inverses.
#include "utils/block_tridiagonal.hpp"

#include <cmath>
#include <optional>

namespace velmora {
namespace {

// Below this determinant magnitude a pivot block is taken as singular: its inverse
// would turn round-off into the answer. A NaN determinant fails the comparison and
// is inverted all the same.
constexpr double singular_determinant = 1e-12;

std::optional<Block2> inverse(const Block2& a) {
    const double det = a[0] * a[3] - a[1] * a[2];
    if (std::fabs(det) < singular_determinant) return std::nullopt;
    const double r = 1.0 / det;
    return Block2{a[3] * r, -a[1] * r, -a[2] * r, a[0] * r};
}

Block2 product(const Block2& a, const Block2& b) {
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

Vector2 product(const Block2& a, const Vector2& v) {
    return {a[0] * v[0] + a[1] * v[1], a[2] * v[0] + a[3] * v[1]};
}

Block2 difference(const Block2& a, const Block2& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}

Vector2 difference(const Vector2& a, const Vector2& b) { return {a[0] - b[0], a[1] - b[1]}; }

BlockSolveResult failed(BlockSolveStatus status, std::size_t node = 0) {
    BlockSolveResult r;
    r.status = status;
    r.pivot_node = node;
    return r;
}

}  // namespace

BlockSolveResult solve_block_tridiagonal(const std::vector<Block2>& lower, const std::vector<Block2>& diag,
                                         const std::vector<Block2>& upper, const std::vector<Vector2>& rhs) {
    const std::size_t n = diag.size();
    if (n == 0) return {};
    if (lower.size() != n || upper.size() != n || rhs.size() != n) {
        return failed(BlockSolveStatus::LengthMismatch);
    }

    // Forward elimination leaves the system upper block-bidiagonal with identity
    // pivots: x_i + C'_i x_(i+1) = y_i. C'_(n-1) stays zero.
    std::vector<Block2> c_mod(n, Block2{});
    std::vector<Vector2> y(n);

    const std::optional<Block2> b0_inv = inverse(diag[0]);
    if (!b0_inv) return failed(BlockSolveStatus::SingularPivot, 0);
    c_mod[0] = product(*b0_inv, upper[0]);
    y[0] = product(*b0_inv, rhs[0]);

    for (std::size_t i = 1; i < n; ++i) {
        const Block2 m = difference(diag[i], product(lower[i], c_mod[i - 1]));
        const std::optional<Block2> m_inv = inverse(m);
        if (!m_inv) return failed(BlockSolveStatus::SingularPivot, i);
        if (i < n - 1) c_mod[i] = product(*m_inv, upper[i]);
        y[i] = product(*m_inv, difference(rhs[i], product(lower[i], y[i - 1])));
    }

    BlockSolveResult result;
    result.x.resize(n);
    result.x[n - 1] = y[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        result.x[i] = difference(y[i], product(c_mod[i], result.x[i + 1]));
    }
    return result;
}

}  // namespace velmora
