// The station rules at their bounds: exactly 1e-4 apart, the neighbouring doubles on
// either side, and NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "utils/stations.hpp"

namespace velmora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each station s is tested against a node at 0 (same_place, same_row_station) and
// against the interval between nodes at 100 (upstream) and 0 (downstream).
struct StationCase {
    const char* name;
    double s;
    bool same_place;
    bool same_row;
    bool below;    // in_interval_below(s, 100, 0)
    bool widened;  // in_widened_interval(s, 100, 0)
};

// Built by the same sum the rules use, so the bound is exactly the double they compare against; a
// written literal near 100.0001 could round to a neighbouring double.
const double top = 100.0 + station_tolerance;  // the widened upper bound, as the rules compute it

// Read across: same_place includes the tolerance distance itself, while same_row_station excludes
// it; in_interval_below starts only beyond the tolerance above the downstream node and runs up
// through top; the widened interval spans from the tolerance below the downstream node to top,
// both ends included.
const StationCase station_cases[] = {
    {"OnTheNode", 0.0, true, true, false, true},
    {"ExactlyTolAbove", 1e-4, true, false, false, true},
    {"JustInsideTolAbove", std::nextafter(1e-4, 0.0), true, true, false, true},
    {"JustOutsideTolAbove", std::nextafter(1e-4, inf), false, false, true, true},
    {"ExactlyTolBelow", -1e-4, true, false, false, true},
    {"JustInsideTolBelow", std::nextafter(-1e-4, 0.0), true, true, false, true},
    {"JustOutsideTolBelow", std::nextafter(-1e-4, -inf), false, false, false, false},
    {"MidInterval", 50.0, false, false, true, true},
    {"OnTheUpstreamNode", 100.0, false, false, true, true},
    {"ExactlyTolAboveUpstream", top, false, false, true, true},
    {"JustAboveUpstreamBound", std::nextafter(top, inf), false, false, false, false},
    {"NaN", nan, false, false, false, false},
};

class StationRules : public testing::TestWithParam<StationCase> {};

// The two node rules are checked with the arguments in both orders, so each must give the same
// answer either way round.
TEST_P(StationRules, AtTheirBounds) {
    const StationCase& c = GetParam();
    EXPECT_EQ(same_place(c.s, 0.0), c.same_place);
    EXPECT_EQ(same_place(0.0, c.s), c.same_place);
    EXPECT_EQ(same_row_station(c.s, 0.0), c.same_row);
    EXPECT_EQ(same_row_station(0.0, c.s), c.same_row);
    EXPECT_EQ(in_interval_below(c.s, 100.0, 0.0), c.below);
    EXPECT_EQ(in_widened_interval(c.s, 100.0, 0.0), c.widened);
}

INSTANTIATE_TEST_SUITE_P(All, StationRules, testing::ValuesIn(station_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A NaN node makes every rule false, even for a station lying well between the other bounds.
TEST(StationRules, NanNodesHoldNothing) {
    EXPECT_FALSE(same_place(1.0, nan));
    EXPECT_FALSE(in_interval_below(50.0, nan, 0.0));
    EXPECT_FALSE(in_interval_below(50.0, 100.0, nan));
    EXPECT_FALSE(in_widened_interval(50.0, nan, 0.0));
    EXPECT_FALSE(in_widened_interval(50.0, 100.0, nan));
}

// A station within the tolerance of the junction counts as both at or below it and at or above it;
// infinities fall on their own side, and NaN falls on neither.
TEST(StationRules, JunctionSidesShareTheToleranceBand) {
    const double js = 50.0, high = js + station_tolerance, low = js - station_tolerance;
    EXPECT_TRUE(at_or_below(high, js));
    EXPECT_FALSE(at_or_below(std::nextafter(high, inf), js));
    EXPECT_TRUE(at_or_below(-inf, js));
    EXPECT_TRUE(at_or_above(low, js));
    EXPECT_FALSE(at_or_above(std::nextafter(low, -inf), js));
    EXPECT_TRUE(at_or_above(inf, js));
    EXPECT_TRUE(at_or_below(js, js) && at_or_above(js, js));
    EXPECT_FALSE(at_or_below(nan, js) || at_or_above(nan, js));
}

}  // namespace
}  // namespace velmora
