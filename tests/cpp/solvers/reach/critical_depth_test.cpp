// Critical depth: a rectangle against (q²/g)^(1/3), the tables of surveyed rectangles
// and trapezoids against their hand values from the wetting floor to full depth, and
// the ends of the search.
#include "solvers/reach/critical_depth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/processor/property_table.hpp"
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

// A trapezoid from its surveyed points: a flat bed `bed_width` wide at 0, banks
// rising `side_slope` m across per m up to `depth`; side slope 0 is a rectangle.
struct Trapezoid {
    double bed_width;   // m
    double side_slope;  // m across per m up
    double depth;       // m
};

geometry::CrossSection surveyed(const Trapezoid& t) {
    geometry::CrossSection s;
    const double spread = t.side_slope * t.depth;
    s.x = {0.0, spread, spread + t.bed_width, 2.0 * spread + t.bed_width};
    s.y = {t.depth, 0.0, 0.0, t.depth};
    s.n_stations = {0.0};
    s.n_values = {0.035};
    s.unit_system = geometry::UnitSystem::Metric;
    return s;
}

// The discharge whose critical depth is y: Q² T = g A³ with A = (b + m y) y and
// T = b + 2 m y (for a rectangle Q = b √(g y³), so y = (q² / g)^(1/3)).
double discharge_critical_at(const Trapezoid& t, double y) {
    const double a = (t.bed_width + t.side_slope * y) * y;
    return std::sqrt(9.80665 * a * a * a / (t.bed_width + 2.0 * t.side_slope * y));
}

// The table interpolates the area linearly between levels dz apart, which overstates
// a trapezoid's by at most m dz² / 4 and a rectangle's not at all; the critical depth
// it gives lies at most that area over the bed width below the hand value. The top
// width agrees at every level, in the lowest slice too, where the dry bed row has none.
double interpolation_error(const Trapezoid& t, int slices) {
    const double dz = t.depth / (slices - 1);
    return t.side_slope * dz * dz / 4.0 / t.bed_width;
}

struct SurveyedCase {
    const char* name;
    Trapezoid shape;
};

// 40 ft wide and 20 ft deep; a 20-ft bed with 2:1 banks, 20 ft deep.
const SurveyedCase surveyed_cases[] = {
    {"Rectangle", {12.192, 0.0, 6.096}},
    {"Trapezoid", {6.096, 2.0, 6.096}},
};

class CriticalDepthOfSurveyedSection : public ::testing::TestWithParam<SurveyedCase> {};

TEST_P(CriticalDepthOfSurveyedSection, HandValueFromTheWettingFloorToFullDepth) {
    // Below 5 cm the lookup answers the floor's row: the shallowest case lies a
    // millimetre above it, and above the interpolation error that may take the answer
    // down to the floor.
    const Trapezoid& t = GetParam().shape;
    for (const int slices : {20, 100, 400}) {
        const geometry::PropertyTable table = geometry::build_property_table(surveyed(t), slices);
        const double shallowest = 0.051 + interpolation_error(t, slices);
        for (const double y : {shallowest, 0.08, 0.15, 0.3, 0.6, 1.5, 3.0, 6.0}) {
            const double depth = critical_depth_of_table(table, discharge_critical_at(t, y));
            EXPECT_NEAR(depth, y, interpolation_error(t, slices) + froude_stop * y)
                << slices << " slices, critical depth " << y << " m";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, CriticalDepthOfSurveyedSection, ::testing::ValuesIn(surveyed_cases),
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
