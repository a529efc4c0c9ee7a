// Block Thomas algorithm for a chain of nodes with two unknowns each: the linear
// system of one implicit time step. Knows nothing of hydraulics.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// Four numbers in row-major order: (a11, a12, a21, a22).
using Block2 = std::array<double, 4>;
// Two numbers: first and second component.
using Vector2 = std::array<double, 2>;

enum class BlockSolveStatus : std::uint8_t {
    Solved = 0,
    LengthMismatch = 1,  // `lower`, `upper` or `rhs` does not hold one entry per node
    SingularPivot = 2,   // a pivot block's determinant has magnitude below 1e-12
};

// The four lists of a system: A_i, B_i, C_i and D_i of node i.
struct BlockSystem {
    std::vector<Block2> lower;
    std::vector<Block2> diag;
    std::vector<Block2> upper;
    std::vector<Vector2> rhs;
};

// The storage of one solve, kept by a caller that solves a system of the same size
// step after step, so that no solve after the first allocates.
struct BlockSolveWork {
    std::vector<Block2> c_mod;  // the modified upper blocks C'_i
    std::vector<Vector2> x;     // the modified right-hand sides y_i, then the solution
    BlockSolveStatus status = BlockSolveStatus::Solved;  // of the rows eliminated so far
    std::size_t pivot_node = 0;  // node of the singular pivot (SingularPivot only)
};

// Solves A_i x_(i-1) + B_i x_i + C_i x_(i+1) = D_i for i = 0 .. n-1, n = diag.size(),
// by block elimination without pivoting, into `work`; A_0 and C_(n-1) are never read.
// When solved, `work.x` holds one vector per node. An empty `diag` is solved with no
// nodes, whatever the other lists hold. The first singular pivot in node order ends
// the solve; a determinant that is not a number does not count as singular, and the
// values it spreads are returned as they are.
BlockSolveStatus solve_block_tridiagonal(const BlockSystem& sys, BlockSolveWork& work);

// The same solve in its parts, for a caller that completes the block rows in order:
// the forward elimination of row i reads rows 0 .. i only, so it may follow the
// completion of each row at once. begin_block_solve sizes `work` for n nodes, then
// eliminate_block_row runs for i = 0 .. n - 1 in order (a row after a singular pivot
// does nothing), then back_substitute (nothing unless every row was eliminated).
// The lists must hold one entry per node.
void begin_block_solve(std::size_t n, BlockSolveWork& work);
void back_substitute(BlockSolveWork& work);

// The 2×2 arithmetic of the solve, inline so that a caller that eliminates row by row
// keeps each row's work in registers.
namespace block_algebra {

// Below this determinant magnitude a pivot block is taken as singular: its inverse
// would turn round-off into the answer. A NaN determinant fails the comparison and
// is inverted all the same.
constexpr double singular_determinant = 1e-12;

inline std::optional<Block2> inverse(const Block2& a) {
    const double det = a[0] * a[3] - a[1] * a[2];
    if (std::fabs(det) < singular_determinant) return std::nullopt;
    const double r = 1.0 / det;
    return Block2{a[3] * r, -a[1] * r, -a[2] * r, a[0] * r};
}

inline Block2 product(const Block2& a, const Block2& b) {
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

inline Vector2 product(const Block2& a, const Vector2& v) {
    return {a[0] * v[0] + a[1] * v[1], a[2] * v[0] + a[3] * v[1]};
}

inline Block2 difference(const Block2& a, const Block2& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}

inline Vector2 difference(const Vector2& a, const Vector2& b) { return {a[0] - b[0], a[1] - b[1]}; }

}  // namespace block_algebra

// Forward elimination leaves the system upper block-bidiagonal with identity pivots:
// x_i + C'_i x_(i+1) = y_i (C'_(n-1) is never needed), y_i kept in `work.x`.
[[gnu::always_inline]] inline void eliminate_block_row(const BlockSystem& sys, std::size_t i, BlockSolveWork& work) {
    using namespace block_algebra;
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

}  // namespace velmora
