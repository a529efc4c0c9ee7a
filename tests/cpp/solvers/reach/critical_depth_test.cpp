// Critical depth: a rectangle against (q²/g)^(1/3), and the ends of the search.
#include "solvers/reach/critical_depth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solvers/steady/step_tables.hpp"

namespace velmora::reach {
namespace {

using steady::testing_tables::rectangle_rows;

// The search stops where |1 − Q² T / (g A³)| < 1e-6; in a rectangle that is
// |1 − (yc / d)³| < 1e-6, so d lies within about 3.4e-7 × yc of yc.
constexpr double froude_stop = 4e-7;

struct RectangleCase {
    const char* name;
    double width;  // m
    double bed;    // m
    int height;    // m of rows above the bed
    double q;      // m³/s
};

// yc = (q² / g)^(1/3) with q the discharge per metre of width.
const RectangleCase rectangle_cases[] = {
    // q = 2 m²/s: yc = (4 / 9.80665)^(1/3) = 0.7418 m.
    {"TenMetresTwentyCumecs", 10.0, 0.0, 5, 20.0},
    // The depth is measured from the lowest row, whatever the datum.
    {"HighDatum", 10.0, 250.0, 5, 20.0},
    // q = 0.5 m²/s: yc = 0.2942 m.
    {"NarrowLowFlow", 2.0, 3.0, 5, 1.0},
    // Rows only 2 m high, yc = 5 m: the search still reaches 10 m because the
    // lookup extends the top row.
    {"AboveAShallowTable", 10.0, 0.0, 2, 10.0 * std::sqrt(9.80665 * 125.0)},
};

class CriticalDepthOfRectangle : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(CriticalDepthOfRectangle, MatchesTheClosedForm) {
    const RectangleCase& c = GetParam();
    const double per_width = c.q / c.width;
    const double expected = std::cbrt(per_width * per_width / 9.80665);
    const double depth = critical_depth_of_table(rectangle_rows(c.width, c.bed, c.height), c.q);
    EXPECT_NEAR(depth, expected, froude_stop * expected);
}

INSTANTIATE_TEST_SUITE_P(All, CriticalDepthOfRectangle, ::testing::ValuesIn(rectangle_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CriticalDepth, EmptyTableGivesZero) { EXPECT_EQ(critical_depth_of_table({}, 20.0), 0.0); }

TEST(CriticalDepth, NoDischargeHalvesTheRangeFiftyTimes) {
    // f = 1 at every depth: hi moves down 50 times from the 10 m range (the 5 m
    // table is searched 10 m deep), and halving is exact.
    EXPECT_EQ(critical_depth_of_table(rectangle_rows(10.0, 0.0, 5), 0.0), 10.0 / std::ldexp(1.0, 50));
    // A 40 m table is searched over its own span.
    EXPECT_EQ(critical_depth_of_table(rectangle_rows(10.0, 0.0, 40), 0.0), 40.0 / std::ldexp(1.0, 50));
}

TEST(CriticalDepth, TableWithoutFlowAreaGivesZero) {
    // Every midpoint lacks a flow area, so lo climbs 50 times and none had one.
    const geometry::PropertyTable dry = {{0.0, 0, 0, 0, 0, 0, 0, 0}, {3.0, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(critical_depth_of_table(dry, 5.0), 0.0);
}

TEST(CriticalDepth, SpanThatIsNotANumberSearchesTenMetres) {
    // The top row's elevation is not a number: the range falls to 10 m; with no
    // discharge the answer is 10 / 2^50 as for any 10 m search.
    geometry::PropertyTable t = rectangle_rows(10.0, 0.0, 5);
    t.back().wsel = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(critical_depth_of_table(t, 0.0), 10.0 / std::ldexp(1.0, 50));
}

}  // namespace
}  // namespace velmora::reach
