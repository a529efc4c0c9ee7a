// Block-tridiagonal solver against a dense Gaussian elimination of the same system,
// and its failure cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "utils/block_tridiagonal.hpp"

namespace velmora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr Block2 identity{1.0, 0.0, 0.0, 1.0};
constexpr Block2 zero{0.0, 0.0, 0.0, 0.0};

// One solve into a fresh work, as the tests read it: the status, the node of a
// singular pivot, and the solution only when the system is solved.
struct Solution {
    BlockSolveStatus status = BlockSolveStatus::Solved;
    std::vector<Vector2> x;
    std::size_t pivot_node = 0;
    bool solved() const { return status == BlockSolveStatus::Solved; }
};

Solution solve(const BlockSystem& s) {
    BlockSolveWork work;
    Solution r;
    r.status = solve_block_tridiagonal(s, work);
    r.pivot_node = work.pivot_node;
    if (r.solved()) r.x = std::move(work.x);
    return r;
}

// The same system written out as a dense 2n × 2n matrix and solved by Gaussian
// elimination with partial pivoting: an independent route to the answer.
std::vector<double> dense_solve(const BlockSystem& s) {
    const std::size_t n = s.diag.size(), m = 2 * n;
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    auto place = [&](std::size_t row_node, std::size_t col_node, const Block2& b) {
        for (std::size_t r = 0; r < 2; ++r)
            for (std::size_t c = 0; c < 2; ++c) a[2 * row_node + r][2 * col_node + c] = b[2 * r + c];
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) place(i, i - 1, s.lower[i]);
        place(i, i, s.diag[i]);
        if (i + 1 < n) place(i, i + 1, s.upper[i]);
        a[2 * i][m] = s.rhs[i][0];
        a[2 * i + 1][m] = s.rhs[i][1];
    }
    for (std::size_t k = 0; k < m; ++k) {
        std::size_t p = k;
        for (std::size_t r = k + 1; r < m; ++r)
            if (std::fabs(a[r][k]) > std::fabs(a[p][k])) p = r;
        std::swap(a[k], a[p]);
        for (std::size_t r = k + 1; r < m; ++r) {
            const double f = a[r][k] / a[k][k];
            for (std::size_t c = k; c <= m; ++c) a[r][c] -= f * a[k][c];
        }
    }
    std::vector<double> x(m);
    for (std::size_t k = m; k-- > 0;) {
        double sum = a[k][m];
        for (std::size_t c = k + 1; c < m; ++c) sum -= a[k][c] * x[c];
        x[k] = sum / a[k][k];
    }
    return x;
}

// Every row strictly diagonally dominant (off-diagonal entries in [-1, 1], five per
// row, diagonal at least 6 in magnitude): elimination without pivoting is stable and
// the condition number stays small, so both routes must agree to round-off.
BlockSystem random_dominant_system(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto block = [&] { return Block2{unit(rng), unit(rng), unit(rng), unit(rng)}; };
    BlockSystem s;
    for (std::size_t i = 0; i < n; ++i) {
        s.lower.push_back(i == 0 ? zero : block());
        Block2 b = block();
        b[0] += b[0] < 0 ? -6.0 : 6.0;
        b[3] += b[3] < 0 ? -6.0 : 6.0;
        s.diag.push_back(b);
        s.upper.push_back(i + 1 == n ? zero : block());
        s.rhs.push_back({10.0 * unit(rng), 10.0 * unit(rng)});
    }
    return s;
}

void expect_matches_dense(const BlockSystem& s) {
    const Solution r = solve(s);
    ASSERT_TRUE(r.solved());
    ASSERT_EQ(r.x.size(), s.diag.size());
    const std::vector<double> expected = dense_solve(s);
    // Both eliminations round differently; with a condition number near 1 their
    // answers (of order 1) agree far better than this.
    constexpr double round_off = 1e-12;
    for (std::size_t i = 0; i < s.diag.size(); ++i) {
        EXPECT_NEAR(r.x[i][0], expected[2 * i], round_off) << "node " << i;
        EXPECT_NEAR(r.x[i][1], expected[2 * i + 1], round_off) << "node " << i;
    }
}

struct RandomCase {
    const char* name;
    std::size_t n;
    std::uint64_t seed;
};
const RandomCase random_cases[] = {
    {"OneNode", 1, 11}, {"TwoNodes", 2, 12}, {"ThreeNodes", 3, 13},
    {"TenNodes", 10, 14}, {"FiftyNodes", 50, 15}, {"ThreeHundredNodes", 300, 16},
};

class BlockTridiagonalRandom : public testing::TestWithParam<RandomCase> {};

TEST_P(BlockTridiagonalRandom, AgreesWithDenseElimination) {
    expect_matches_dense(random_dominant_system(GetParam().n, GetParam().seed));
}

INSTANTIATE_TEST_SUITE_P(All, BlockTridiagonalRandom, testing::ValuesIn(random_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two nodes, worked by hand. With x_0 = (1, 2) and x_1 = (3, 4):
//   B_0 x_0 + C_0 x_1 = (2·1 + 1·2, 0·1 + 1·2) + (3, 4)     = (7, 6)
//   A_1 x_0 + B_1 x_1 = (1, 2) + (3·3 + 0·4, 1·3 + 2·4)    = (10, 13)
TEST(BlockTridiagonal, TwoNodesWorkedByHand) {
    const BlockSystem s{{zero, identity}, {{2, 1, 0, 1}, {3, 0, 1, 2}}, {identity, zero}, {{7, 6}, {10, 13}}};
    const Solution r = solve(s);
    ASSERT_TRUE(r.solved());
    ASSERT_EQ(r.x.size(), 2u);
    EXPECT_DOUBLE_EQ(r.x[0][0], 1.0);
    EXPECT_DOUBLE_EQ(r.x[0][1], 2.0);
    EXPECT_DOUBLE_EQ(r.x[1][0], 3.0);
    EXPECT_DOUBLE_EQ(r.x[1][1], 4.0);
    expect_matches_dense(s);
}

// One node is B_0⁻¹ D_0; B_0 = (2, 1, 1, 1) has determinant 1 and inverse
// (1, -1, -1, 2), so D_0 = (3, 5) gives (-2, 7) exactly.
TEST(BlockTridiagonal, OneNodeIsTheInverseOfItsDiagonal) {
    const Solution r = solve({{{nan, nan, nan, nan}}, {{2, 1, 1, 1}}, {{inf, inf, inf, inf}}, {{3, 5}}});
    ASSERT_TRUE(r.solved());
    ASSERT_EQ(r.x.size(), 1u);
    EXPECT_EQ(r.x[0][0], -2.0);
    EXPECT_EQ(r.x[0][1], 7.0);
}

TEST(BlockTridiagonal, IdentityDiagonalWithoutCouplingReturnsTheRightHandSide) {
    BlockSystem s;
    for (int i = 0; i < 4; ++i) {
        s.lower.push_back(zero);
        s.diag.push_back(identity);
        s.upper.push_back(zero);
        s.rhs.push_back({1.5 * i, -2.0 * i + 0.25});
    }
    const Solution r = solve(s);
    ASSERT_TRUE(r.solved());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.x[i][0], s.rhs[i][0]);
        EXPECT_EQ(r.x[i][1], s.rhs[i][1]);
    }
}

TEST(BlockTridiagonal, FirstLowerAndLastUpperBlocksAreNeverRead) {
    BlockSystem s = random_dominant_system(5, 21);
    const Solution plain = solve(s);
    s.lower.front() = {nan, inf, -inf, 1e300};
    s.upper.back() = {nan, inf, -inf, 1e300};
    const Solution changed = solve(s);
    ASSERT_TRUE(plain.solved());
    ASSERT_TRUE(changed.solved());
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(changed.x[i][0], plain.x[i][0]);
        EXPECT_EQ(changed.x[i][1], plain.x[i][1]);
    }
}

TEST(BlockTridiagonal, EmptyDiagonalIsSolvedWithNoNodes) {
    const Solution r = solve({{identity, identity}, {}, {identity}, {{1, 2}}});
    EXPECT_TRUE(r.solved());
    EXPECT_TRUE(r.x.empty());
}

struct LengthCase {
    const char* name;
    std::size_t lower, upper, rhs;
};
const LengthCase length_cases[] = {
    {"ShortLower", 2, 3, 3}, {"ShortUpper", 3, 2, 3}, {"ShortRhs", 3, 3, 2}, {"LongRhs", 3, 3, 4},
};

class BlockTridiagonalLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(BlockTridiagonalLengths, UnequalListsAreNotSolved) {
    const LengthCase& c = GetParam();
    const Solution r = solve({std::vector<Block2>(c.lower, identity), std::vector<Block2>(3, identity),
                                      std::vector<Block2>(c.upper, zero), std::vector<Vector2>(c.rhs, {1, 1})});
    EXPECT_EQ(r.status, BlockSolveStatus::LengthMismatch);
    EXPECT_TRUE(r.x.empty());
}

INSTANTIATE_TEST_SUITE_P(All, BlockTridiagonalLengths, testing::ValuesIn(length_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The singular threshold on one node: |det| < 1e-12 fails, exactly 1e-12 does not.
struct PivotCase {
    const char* name;
    Block2 diag;
    bool solved;
};
const PivotCase pivot_cases[] = {
    {"DeterminantZero", {1, 2, 2, 4}, false},
    {"DeterminantAbout1e-13", {1e-7, 0, 0, 1e-6}, false},
    {"DeterminantExactly1e-12", {1e-6, 0, 0, 1e-6}, true},
    {"DeterminantTwice1e-12", {2e-6, 0, 0, 1e-6}, true},
    {"NegativeDeterminantBelow", {0, 1e-7, 1e-6, 0}, false},
    {"NegativeDeterminantAtThreshold", {0, 1e-6, 1e-6, 0}, true},
};

class BlockTridiagonalPivot : public testing::TestWithParam<PivotCase> {};

TEST_P(BlockTridiagonalPivot, SingularBelowThreshold) {
    const PivotCase& c = GetParam();
    const Solution r = solve({{zero}, {c.diag}, {zero}, {{1e-6, 1e-6}}});
    EXPECT_EQ(r.solved(), c.solved);
    if (c.solved) {
        ASSERT_EQ(r.x.size(), 1u);
    } else {
        EXPECT_EQ(r.status, BlockSolveStatus::SingularPivot);
        EXPECT_EQ(r.pivot_node, 0u);
        EXPECT_TRUE(r.x.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(All, BlockTridiagonalPivot, testing::ValuesIn(pivot_cases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST(BlockTridiagonal, DeterminantOfExactly1e12SolvesToTheInverse) {
    const Solution r = solve({{zero}, {{2e-6, 0, 0, 1e-6}}, {zero}, {{4e-6, 3e-6}}});
    ASSERT_TRUE(r.solved());
    EXPECT_DOUBLE_EQ(r.x[0][0], 2.0);
    EXPECT_DOUBLE_EQ(r.x[0][1], 3.0);
}

// Regular diagonal blocks whose elimination cancels later: B_1 − A_1 B_0⁻¹ C_0 is
// I − I·I = 0 at node 1, so the solve stops there and reports that node.
TEST(BlockTridiagonal, SingularPivotMetDuringElimination) {
    const BlockSystem at_one{{zero, identity, identity}, {identity, identity, identity},
                        {identity, identity, zero}, {{1, 2}, {3, 4}, {5, 6}}};
    Solution r = solve(at_one);
    EXPECT_EQ(r.status, BlockSolveStatus::SingularPivot);
    EXPECT_EQ(r.pivot_node, 1u);
    EXPECT_TRUE(r.x.empty());

    // Node 1 regular (2I − I = I), node 2 again cancels (I − I·I = 0).
    BlockSystem at_two = at_one;
    at_two.diag[1] = {2, 0, 0, 2};
    r = solve(at_two);
    EXPECT_EQ(r.status, BlockSolveStatus::SingularPivot);
    EXPECT_EQ(r.pivot_node, 2u);
}

// One work serves systems of any size in turn, and a caller that eliminates row by
// row gets the whole solve's answer to the bit.
TEST(BlockTridiagonal, KeptWorkAndRowByRowEliminationGiveTheSameBits) {
    const BlockSystem large = random_dominant_system(50, 31);
    const BlockSystem small = random_dominant_system(3, 32);
    BlockSolveWork work;
    for (const BlockSystem* s : {&large, &small, &large}) {
        const Solution fresh = solve(*s);
        const BlockSystem& sys = *s;
        ASSERT_EQ(solve_block_tridiagonal(sys, work), BlockSolveStatus::Solved);
        EXPECT_EQ(work.x, fresh.x);

        BlockSolveWork by_rows;
        begin_block_solve(sys.diag.size(), by_rows);
        for (std::size_t i = 0; i < sys.diag.size(); ++i) eliminate_block_row(sys, i, by_rows);
        back_substitute(by_rows);
        EXPECT_EQ(by_rows.status, BlockSolveStatus::Solved);
        EXPECT_EQ(by_rows.x, fresh.x);
    }
}

// Row by row, the first singular pivot is reported, and later rows and the back
// substitution leave the work as that pivot left it.
TEST(BlockTridiagonal, RowByRowEliminationStopsAtTheFirstSingularPivot) {
    const BlockSystem sys{{zero, identity, identity},
                          {identity, identity, {4, 0, 0, 4}},
                          {identity, identity, zero},
                          {{1, 2}, {3, 4}, {5, 6}}};
    BlockSolveWork work;
    begin_block_solve(3, work);
    for (std::size_t i = 0; i < 3; ++i) eliminate_block_row(sys, i, work);
    const std::vector<Vector2> left = work.x;
    back_substitute(work);
    EXPECT_EQ(work.status, BlockSolveStatus::SingularPivot);
    EXPECT_EQ(work.pivot_node, 1u);
    EXPECT_EQ(work.x, left);
}

TEST(BlockTridiagonal, NanDeterminantIsNotSingular) {
    const Solution r = solve({{zero, zero}, {{nan, 0, 0, 1}, identity}, {zero, zero}, {{1, 1}, {2, 3}}});
    ASSERT_TRUE(r.solved());
    // B_0's NaN inverse times a zero upper block is NaN, so the NaN reaches node 1's
    // pivot too: every value comes back NaN, and nothing reports a failure.
    for (const Vector2& x : r.x) {
        EXPECT_TRUE(std::isnan(x[0]));
        EXPECT_TRUE(std::isnan(x[1]));
    }
}

}  // namespace
}  // namespace velmora
