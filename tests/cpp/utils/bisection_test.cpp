// The shared bisection: its two answers, the Done stop, the count of evaluations and
// where a residual that is not a number sends the search.
#include "utils/bisection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora {
namespace {

// Bracket [0, 8], answer 3: midpoints 4 (below), 2 (above), 3 (below), 2.5 (above).
// After four evaluations the bracket is [2.5, 3]: the last midpoint is 2.5, the
// final bracket's midpoint 2.75.
TEST(Bisection, BothAnswersAfterAFixedCount) {
    std::vector<double> seen;
    const Bisection b = bisect(0.0, 8.0, 4, [&](double m) {
        seen.push_back(m);
        return m < 3.0 ? Step::Above : Step::Below;
    });
    EXPECT_EQ(seen, (std::vector<double>{4.0, 2.0, 3.0, 2.5}));
    EXPECT_FALSE(b.stopped);
    EXPECT_EQ(b.mid, 2.5);
    EXPECT_EQ(b.lower, 2.5);
    EXPECT_EQ(b.upper, 3.0);
    EXPECT_EQ(b.bracket_midpoint(), 2.75);
}

TEST(Bisection, DoneStopsAtTheMidpoint) {
    int evaluations = 0;
    const Bisection b = bisect(0.0, 8.0, 50, [&](double m) {
        ++evaluations;
        return std::abs(m - 3.0) < 0.6 ? Step::Done : (m < 3.0 ? Step::Above : Step::Below);
    });
    // 4 (below), 2 (above), 3: within 0.6, done.
    EXPECT_EQ(evaluations, 3);
    EXPECT_TRUE(b.stopped);
    EXPECT_EQ(b.mid, 3.0);
}

TEST(Bisection, NoEvaluationsLeaveTheLowerBound) {
    const Bisection b = bisect(1.0, 5.0, 0, [](double) { return Step::Done; });
    EXPECT_EQ(b.mid, 1.0);
    EXPECT_EQ(b.bracket_midpoint(), 3.0);
    EXPECT_FALSE(b.stopped);
}

// Fifty halvings of [0, 1] toward the root of x² - 2 on [1, 2]: both answers lie
// within 2^-50 of √2.
TEST(Bisection, FiftyHalvingsReachTheDoubleScale) {
    const Bisection b = bisect(1.0, 2.0, 50, [](double m) { return m * m < 2.0 ? Step::Above : Step::Below; });
    EXPECT_NEAR(b.mid, std::sqrt(2.0), std::ldexp(1.0, -49));
    EXPECT_NEAR(b.bracket_midpoint(), std::sqrt(2.0), std::ldexp(1.0, -50));
}

// A NaN residual goes where the caller's own comparison sends it: here `r < 0`
// is false for NaN, so the top comes down every time.
TEST(Bisection, NanResidualFollowsTheCallersComparison) {
    const Bisection b = bisect(0.0, 8.0, 3, [](double) {
        const double r = std::nan("");
        return r < 0.0 ? Step::Above : Step::Below;
    });
    EXPECT_EQ(b.lower, 0.0);
    EXPECT_EQ(b.upper, 1.0);
    EXPECT_EQ(b.mid, 1.0);
}

TEST(Bisection, InvertedBracketStillYieldsMidpoints) {
    const Bisection b = bisect(8.0, 0.0, 2, [](double) { return Step::Above; });
    // 4, then (4 + 0) / 2 = 2: the "lower" bound walks down toward the given upper.
    EXPECT_EQ(b.mid, 2.0);
    EXPECT_EQ(b.lower, 2.0);
    EXPECT_EQ(b.upper, 0.0);
}

}  // namespace
}  // namespace velmora
