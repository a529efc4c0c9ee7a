// The shared bisection: its two answers, the Done stop, the count of evaluations and
// where a residual that is not a number sends the search.
#include "utils/bisection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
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

// The secant search: the halvings' own midpoints, bracket and answer, bit for bit, for
// a residual that changes sign once, with fewer evaluations.
struct SecantCase {
    const char* name;
    double lower, upper;
    double (*f)(double);  // increasing
    int most_evaluations;
};

const SecantCase secant_cases[] = {
    {"CubeRoot", 0.0, 8.0, [](double x) { return x * x * x - 2.0; }, 12},
    {"SquareRootLike", 100.0, 300.0, [](double x) { return std::sqrt(x - 100.0) - 0.5; }, 20},
    // The answer exactly on a midpoint of the halvings: equality goes below.
    {"RootOnAMidpoint", 0.0, 8.0, [](double x) { return x - 3.0; }, 6},
    // Where interpolation does not pay, the search makes at most secant_slack evaluations
    // more than the halvings: a residual flat below the answer and steep above it, and
    // a jump across the answer.
    {"Hinge", 0.0, 200.0, [](double x) { return x < 3.0 ? x - 3.0 : 1e6 * (x - 3.0); }, 50 + secant_slack},
    {"Jump", 0.0, 1.0, [](double x) { return x < 0.3 ? -1.0 : 5.0; }, 50 + secant_slack},
};

TEST(SecantSearch, TheHalvingsAnswerWithFewerEvaluations) {
    for (const SecantCase& c : secant_cases) {
        const auto step = [&](double m) { return c.f(m) < 0.0 ? Step::Above : Step::Below; };
        const Bisection plain = bisect(c.lower, c.upper, 50, step);
        int evaluations = 0;
        const Bisection b = secant_search(c.lower, c.upper, 50, [&](double m) {
            ++evaluations;
            return Probe{step(m), c.f(m)};
        });
        EXPECT_FALSE(b.stopped) << c.name;
        EXPECT_EQ(b.lower, plain.lower) << c.name;
        EXPECT_EQ(b.upper, plain.upper) << c.name;
        EXPECT_EQ(b.mid, plain.mid) << c.name;
        EXPECT_LE(evaluations, c.most_evaluations) << c.name;
    }
}

// Residuals that are not finite place no point: the search evaluates every midpoint of
// the halvings, as bisect does.
TEST(SecantSearch, WithoutResidualsItIsTheBisection) {
    const auto step = [](double m) { return m < 3.0 ? Step::Above : Step::Below; };
    const Bisection plain = bisect(0.0, 8.0, 20, step);
    std::vector<double> seen;
    const Bisection b = secant_search(0.0, 8.0, 20, [&](double m) {
        seen.push_back(m);
        return Probe{step(m), std::nan("")};
    });
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(b.lower, plain.lower);
    EXPECT_EQ(b.upper, plain.upper);
}

// An inverted or unbounded bracket is bisected exactly as bisect does it.
TEST(SecantSearch, InvertedOrUnboundedBracketsAreBisected) {
    const auto probe = [](double m) { return Probe{m < 3.0 ? Step::Above : Step::Below, m - 3.0}; };
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> brackets[] = {{8.0, 0.0}, {0.0, inf}, {std::nan(""), 1.0}, {2.0, 2.0}};
    for (const auto& [lo, hi] : brackets) {
        const Bisection plain = bisect(lo, hi, 7, [&](double m) { return probe(m).step; });
        const Bisection b = secant_search(lo, hi, 7, probe);
        EXPECT_EQ(std::isnan(b.mid), std::isnan(plain.mid)) << lo << " " << hi;
        if (!std::isnan(plain.mid)) {
            EXPECT_EQ(b.mid, plain.mid) << lo << " " << hi;
        }
    }
}

// A residual known at an end starts the interpolation at once; a NaN residual goes
// where the caller's comparison sends it (here down), and the answer is still the
// halvings'.
TEST(SecantSearch, KnownEndsAndNanResiduals) {
    const auto residual = [](double m) { return m > 9.0 ? std::nan("") : m - 1.0; };
    const auto step = [&](double m) { return residual(m) < 0.0 ? Step::Above : Step::Below; };
    const Bisection plain = bisect(0.0, 10.0, 50, step);
    int evaluations = 0;
    const Bisection b = secant_search(0.0, 10.0, 50, [&](double m) {
        ++evaluations;
        return Probe{step(m), residual(m)};
    }, SecantStart{.lower = -1.0});
    EXPECT_EQ(b.lower, plain.lower);
    EXPECT_EQ(b.upper, plain.upper);
    EXPECT_LE(evaluations, 8);
}

// A residual with two rises through zero (at 0.5, and at 4 after a drop at 2): the
// halvings evaluated first settle which one the search finds, the halvings' own. An
// evaluation that takes a second argument is told that those midpoints settle it.
TEST(SecantSearch, HalvingsEvaluatedFirstSettleTheRoot) {
    const auto residual = [](double x) { return x < 2.0 ? x - 0.5 : x - 4.0; };
    const auto step = [&](double m) { return residual(m) < 0.0 ? Step::Above : Step::Below; };
    const Bisection plain = bisect(0.0, 8.0, 50, step);
    ASSERT_NEAR(plain.bracket_midpoint(), 4.0, 1e-12);
    std::vector<std::pair<double, Point>> seen;
    const Bisection b = secant_search(0.0, 8.0, 50, [&](double m, Point point) {
        seen.emplace_back(m, point);
        return Probe{step(m), residual(m)};
    }, SecantStart{.halvings = 2});
    EXPECT_EQ(b.lower, plain.lower);
    EXPECT_EQ(b.upper, plain.upper);
    ASSERT_GT(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::pair(4.0, Point::Settling));
    EXPECT_EQ(seen[1], std::pair(2.0, Point::Settling));
    bool interpolated = false;
    for (std::size_t k = 2; k < seen.size(); ++k) {
        EXPECT_NE(seen[k].second, Point::Settling) << k;
        interpolated = interpolated || seen[k].second == Point::Interpolated;
    }
    EXPECT_TRUE(interpolated);
}

// A residual found below the one known at the lower end cannot belong to a rising
// residual: the search starts again as bisect and ends where it ends, every midpoint
// of the new start a settling one.
TEST(SecantSearch, AFallingResidualIsBisected) {
    // -0.2 at 0, rising through zero at 0.5, a dip to -1 from 1 to 3, zero again at 3.5.
    const auto residual = [](double x) { return x < 1.0 ? 0.4 * x - 0.2 : (x < 3.0 ? -1.0 : x - 3.5); };
    const auto step = [&](double m) { return residual(m) < 0.0 ? Step::Above : Step::Below; };
    const Bisection plain = bisect(0.0, 4.0, 40, step);
    std::vector<Point> seen;
    const Bisection b = secant_search(0.0, 4.0, 40, [&](double m, Point point) {
        seen.push_back(point);
        return Probe{step(m), residual(m)};
    }, SecantStart{.lower = -0.2, .upper = 0.5});
    EXPECT_EQ(b.lower, plain.lower);
    EXPECT_EQ(b.upper, plain.upper);
    ASSERT_GT(seen.size(), 40u);  // the interpolated point found the dip, then every midpoint
    const std::size_t restart = seen.size() - 40;
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k] == Point::Settling, k >= restart) << k;
}

// Points found by an earlier search start the found bracket: every midpoint beyond
// them is decided without an evaluation, and the answer is still the halvings'. A
// midpoint evaluated first beyond a found point that confirms its side changes
// nothing; one that contradicts it shows a residual that does not rise: bisected.
TEST(SecantSearch, FoundPointsStartTheBracket) {
    const auto residual = [](double x) { return x * x * x - 2.0; };
    const auto step = [&](double m) { return residual(m) < 0.0 ? Step::Above : Step::Below; };
    const Bisection plain = bisect(0.0, 8.0, 50, step);
    const double root = std::cbrt(2.0);
    struct Start {
        const char* name;
        SecantStart start;
        int most_evaluations;
    };
    const Start starts[] = {
        {"Both", SecantStart{.lower = residual(root - 1e-9), .upper = residual(root + 1e-9),
                             .lower_at = root - 1e-9, .upper_at = root + 1e-9}, 6},
        // One far point alone: no more evaluations than the halvings and the slack.
        {"LowerOnly", SecantStart{.lower = residual(1.0), .lower_at = 1.0}, 50 + secant_slack},
        {"SettledFirst", SecantStart{.lower = residual(root - 1e-9), .upper = residual(root + 1e-9),
                                     .halvings = 3, .lower_at = root - 1e-9, .upper_at = root + 1e-9}, 9},
        // A "found" point on the wrong side: the settling midpoint 4 contradicts it.
        {"Contradicted", SecantStart{.lower = -1.0, .halvings = 1, .lower_at = 5.0}, 51},
    };
    for (const Start& s : starts) {
        int evaluations = 0;
        const Bisection b = secant_search(0.0, 8.0, 50, [&](double m) {
            ++evaluations;
            return Probe{step(m), residual(m)};
        }, s.start);
        EXPECT_EQ(b.lower, plain.lower) << s.name;
        EXPECT_EQ(b.upper, plain.upper) << s.name;
        EXPECT_EQ(b.mid, plain.mid) << s.name;
        EXPECT_LE(evaluations, s.most_evaluations) << s.name;
    }
}

TEST(GoldenSection, FindsTheLeastOfAParabola) {
    // (x - 1.25)^2 + 3 over [0, 4]: within about 1.5e-8 of 1.25 the values are 3 to the
    // last bit, and the search can tell no nearer point.
    const GoldenSection least =
        golden_section_least(0.0, 4.0, 60, [](double x) { return (x - 1.25) * (x - 1.25) + 3.0; });
    EXPECT_NEAR(least.x, 1.25, 1e-7);
    EXPECT_DOUBLE_EQ(least.value, 3.0);
}

TEST(GoldenSection, NanValuesMoveTheIntervalUp) {
    // Not a number below 2: the search leaves that part and finds the least above it.
    const GoldenSection least = golden_section_least(0.0, 4.0, 60, [](double x) {
        return x < 2.0 ? std::numeric_limits<double>::quiet_NaN() : (x - 3.0) * (x - 3.0);
    });
    EXPECT_NEAR(least.x, 3.0, 1e-6);
    EXPECT_NEAR(least.value, 0.0, 1e-12);
}

}  // namespace
}  // namespace velmora
