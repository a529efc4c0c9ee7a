// Block Thomas algorithm for a chain of nodes with two unknowns each: the linear
// system of one implicit time step. Knows nothing of hydraulics.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

struct BlockSolveResult {
    BlockSolveStatus status = BlockSolveStatus::Solved;
    std::vector<Vector2> x;       // one vector per node when solved; empty otherwise
    std::size_t pivot_node = 0;   // node of the singular pivot (SingularPivot only)

    bool solved() const { return status == BlockSolveStatus::Solved; }
};

// Solves A_i x_(i-1) + B_i x_i + C_i x_(i+1) = D_i for i = 0 .. n-1, n = diag.size(),
// by block elimination without pivoting; A_0 and C_(n-1) are never read. An empty
// `diag` is solved with no nodes, whatever the other lists hold. The first singular
// pivot in node order ends the solve; a determinant that is not a number does not
// count as singular, and the values it spreads are returned as they are.
BlockSolveResult solve_block_tridiagonal(const std::vector<Block2>& lower, const std::vector<Block2>& diag,
                                         const std::vector<Block2>& upper, const std::vector<Vector2>& rhs);

// The four lists of a system, as solve_block_tridiagonal takes them.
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

// The same solve, with the same arithmetic, into `work`: when solved, `work.x` holds
// one vector per node.
BlockSolveStatus solve_block_tridiagonal(const BlockSystem& sys, BlockSolveWork& work);

// The same solve in its parts, for a caller that completes the block rows in order:
// the forward elimination of row i reads rows 0 .. i only, so it may follow the
// completion of each row at once. begin_block_solve sizes `work` for n nodes, then
// eliminate_block_row runs for i = 0 .. n - 1 in order (a row after a singular pivot
// does nothing), then back_substitute (nothing unless every row was eliminated).
// The lists must hold one entry per node.
void begin_block_solve(std::size_t n, BlockSolveWork& work);
void eliminate_block_row(const BlockSystem& sys, std::size_t i, BlockSolveWork& work);
void back_substitute(BlockSolveWork& work);

}  // namespace velmora
