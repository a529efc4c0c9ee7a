#include "solvers/unsteady/node_levels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid_fixtures.hpp"

namespace velmora::unsteady {
namespace {

// A 10 m rectangle with walls 10 m high: levels below the table's floor, inside it, on
// its rows, above its top and NaN, visited in this order by one kept level, which
// must answer each as a fresh lookup does, to the bit.
TEST(NodeLevels, AKeptLevelAnswersEveryLevelAsAFreshLookup) {
    const reach::ReachNode node = testing_grid::rectangular_node(0.0, 0.0, 10.0);
    const double levels[] = {2.0, 2.0,  2.3, -0.0, 0.0, 0.02, 9.99, 12.0, 3.0,
                             std::numeric_limits<double>::quiet_NaN(), 2.3, 5.123456789};
    NodeLevel kept;
    for (const double wsel : levels) {
        const geometry::PropertyRow row = geometry::lookup_properties(node.table, wsel);
        const NodeLevel& at = level_with_slope(node, wsel, kept);
        EXPECT_EQ(at.area, row.area) << wsel;
        EXPECT_EQ(at.top_width, row.top_width) << wsel;
        EXPECT_EQ(at.conveyance, row.conveyance) << wsel;
        // The central difference over ±0.01 m.
        const double k_up = geometry::lookup_properties(node.table, wsel + 0.01).conveyance;
        const double k_down = geometry::lookup_properties(node.table, wsel - 0.01).conveyance;
        EXPECT_EQ(at.conveyance_slope, (k_up - k_down) / 0.02) << wsel;
    }
}

// A level read without its slope and then with it has the slope of that level, not
// of the one before.
TEST(NodeLevels, ANewLevelForgetsTheSlopeOfTheLastOne) {
    const reach::ReachNode node = testing_grid::rectangular_node(0.0, 0.0, 10.0);
    NodeLevel kept;
    const double deep = level_with_slope(node, 9.995, kept).conveyance_slope;  // reaches above the top row
    level_at(node, 4.0, kept);
    EXPECT_FALSE(kept.has_slope);
    const double slope = level_with_slope(node, 4.0, kept).conveyance_slope;
    NodeLevel fresh;
    EXPECT_EQ(slope, level_with_slope(node, 4.0, fresh).conveyance_slope);
    EXPECT_NE(slope, deep);
}

}  // namespace
}  // namespace velmora::unsteady
