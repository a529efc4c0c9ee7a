// Block Thomas algorithm with explicit 2×2 inverses.
#include "utils/block_tridiagonal.hpp"

#include <cmath>
#include <optional>
#include <utility>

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

}  // namespace

void begin_block_solve(std::size_t n, BlockSolveWork& work) {
    work.c_mod.resize(n);
    work.x.resize(n);
    work.status = BlockSolveStatus::Solved;
    work.pivot_node = 0;
}

// Forward elimination leaves the system upper block-bidiagonal with identity pivots:
// x_i + C'_i x_(i+1) = y_i (C'_(n-1) is never needed), y_i kept in `work.x`.
void eliminate_block_row(const BlockSystem& sys, std::size_t i, BlockSolveWork& work) {
    if (work.status != BlockSolveStatus::Solved) return;
    std::vector<Block2>& c_mod = work.c_mod;
    std::vector<Vector2>& y = work.x;
    const std::size_t n = y.size();
    std::optional<Block2> pivot_inverse;
    if (i == 0) {
        pivot_inverse = inverse(sys.diag[0]);
    } else {
        pivot_inverse = inverse(difference(sys.diag[i], product(sys.lower[i], c_mod[i - 1])));
    }
    if (!pivot_inverse) {
        work.status = BlockSolveStatus::SingularPivot;
        work.pivot_node = i;
        return;
    }
    if (i + 1 < n) c_mod[i] = product(*pivot_inverse, sys.upper[i]);
    y[i] = product(*pivot_inverse, i == 0 ? sys.rhs[0] : difference(sys.rhs[i], product(sys.lower[i], y[i - 1])));
}

void back_substitute(BlockSolveWork& work) {
    if (work.status != BlockSolveStatus::Solved) return;
    // In place: x_(n-1) = y_(n-1), and each x_i replaces y_i once x_(i+1) has replaced
    // y_(i+1).
    std::vector<Vector2>& y = work.x;
    for (std::size_t i = y.size(); i-- > 1;) y[i - 1] = difference(y[i - 1], product(work.c_mod[i - 1], y[i]));
}

BlockSolveStatus solve_block_tridiagonal(const BlockSystem& sys, BlockSolveWork& work) {
    const std::size_t n = sys.diag.size();
    if (n > 0 && (sys.lower.size() != n || sys.upper.size() != n || sys.rhs.size() != n)) {
        work.status = BlockSolveStatus::LengthMismatch;
        work.pivot_node = 0;
        return work.status;
    }
    begin_block_solve(n, work);
    for (std::size_t i = 0; i < n; ++i) eliminate_block_row(sys, i, work);
    back_substitute(work);
    return work.status;
}

BlockSolveResult solve_block_tridiagonal(const std::vector<Block2>& lower, const std::vector<Block2>& diag,
                                         const std::vector<Block2>& upper, const std::vector<Vector2>& rhs) {
    BlockSolveWork work;
    BlockSolveResult result;
    result.status = solve_block_tridiagonal(BlockSystem{lower, diag, upper, rhs}, work);
    result.pivot_node = work.pivot_node;
    if (result.solved()) result.x = std::move(work.x);
    return result;
}

}  // namespace velmora
