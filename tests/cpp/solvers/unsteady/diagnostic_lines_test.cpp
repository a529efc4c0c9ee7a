/*
 * Tests the per-step diagnostic lines of the unsteady run: each line prints a step's densified
 * water surfaces or discharges, converted to feet or cubic feet per second, as a bracketed list,
 * and print_step_lines passes both lines of a step to a sink.
 */
#include "solvers/unsteady/diagnostic_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velmora::unsteady {
namespace {

// Always feet and cubic feet per second: 10 m is 32.808398950131235 ft, 0.3048 m is
// 1 ft, 0.028316846592 m³/s is 1 cfs.
TEST(DiagnosticLines, FeetAndCubicFeetPerSecond) {
    const GridState state{{10.0, 0.3048}, {0.028316846592, 0.0}};
    EXPECT_EQ(wsel_line(0, state), "Step 0: densified WSEL (ft) = [32.808398950131235, 1.0]\n");
    EXPECT_EQ(discharge_line(3, state), "Step 3: densified Q (cfs)    = [1.0, 0.0]\n");
}

TEST(DiagnosticLines, EmptyGridAndSpecialValues) {
    EXPECT_EQ(wsel_line(2, {}), "Step 2: densified WSEL (ft) = []\n");
    const double inf = std::numeric_limits<double>::infinity();
    const GridState state{{std::nan(""), inf, -inf, -0.0}, {1e-5 * 0.3048, 0, 0, 0}};
    // NaN prints as "NaN", infinities as inf and -inf, and negative zero keeps its sign.
    EXPECT_EQ(wsel_line(1, state), "Step 1: densified WSEL (ft) = [NaN, inf, -inf, -0.0]\n");
}

TEST(DiagnosticLines, OnlyTheFirstFiveSteps) {
    const GridState state{{0.3048}, {0.0}};
    std::vector<std::string> lines;
    const LineSink sink = [&lines](std::string_view l) { lines.emplace_back(l); };
    for (std::size_t s = 0; s < 8; ++s) print_step_lines(s, state, sink);
    // Eight steps are given, but only steps 0 to 4 write, two lines each: 5 × 2 = 10.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Step 0: densified WSEL (ft) = [1.0]\n");
    // Within a step the WSEL line comes before the Q line.
    EXPECT_EQ(lines[1], "Step 0: densified Q (cfs)    = [0.0]\n");
    EXPECT_EQ(lines[9], "Step 4: densified Q (cfs)    = [0.0]\n");
}

}  // namespace
}  // namespace velmora::unsteady
