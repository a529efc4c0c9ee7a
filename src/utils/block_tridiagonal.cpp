// Block Thomas algorithm with explicit 2×2 inverses.
#include "utils/block_tridiagonal.hpp"

namespace velmora {

using namespace block_algebra;

void begin_block_solve(std::size_t n, BlockSolveWork& work) {
    work.c_mod.resize(n);
    work.x.resize(n);
    work.status = BlockSolveStatus::Solved;
    work.pivot_node = 0;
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

}  // namespace velmora
