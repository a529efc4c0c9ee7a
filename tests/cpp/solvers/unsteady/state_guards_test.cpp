#include "solvers/unsteady/state_guards.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "grid_fixtures.hpp"

namespace velmora::unsteady {
namespace {

using testing_grid::Grid;
using testing_grid::grid_of;

constexpr double round_off = 1e-9;

// A 50 m rectangle 0.06 m deep: area 3 m², f = 0.06 / 0.1 = 0.6, so the cap is
// 15 × 3 × 0.6 = 27 m³/s either way.
TEST(StateGuards, StartFormCapsDischargeInShallowWater) {
    Grid g = grid_of({{100.0, 0.0, 50.0, 0.06, 50.0}, {0.0, 0.0, 50.0, 0.06, -50.0}});
    apply_start_guards(g.nodes, g.state);
    EXPECT_NEAR(g.state.q[0], 27.0, round_off);  // node 0 is capped like any other
    EXPECT_NEAR(g.state.q[1], -27.0, round_off);
}

// Below bed + 0.05 m the surface is raised first; the cap then uses 0.05 m: area 2.5,
// f = 0.5, cap 15 × 2.5 × 0.5 = 18.75. Deep water caps at 15 m/s over the full area.
TEST(StateGuards, StartFormRaisesDryNodesBeforeTheCap) {
    Grid g = grid_of({{100.0, 1.0, 50.0, 0.2, 50.0}, {0.0, 0.0, 10.0, 2.0, 400.0}});
    apply_start_guards(g.nodes, g.state);
    EXPECT_EQ(g.state.wsel[0], 1.0 + 0.05);
    EXPECT_NEAR(g.state.q[0], 18.75, round_off);
    EXPECT_NEAR(g.state.q[1], 15.0 * 20.0, round_off);
}

TEST(StateGuards, CapNeverFallsBelowATenth) {
    // 0.001 m above the bed reads as the table's lowest level + 0.05 m: area 2.5 m² in
    // this 50 m rectangle; the depth 0.001 m scales the cap by the floor 0.1.
    const reach::ReachNode node = testing_grid::rectangular_node(0.0, 0.0, 50.0);
    const double area = geometry::lookup_properties(node.table, 0.001).area;
    EXPECT_NEAR(discharge_cap(node, 0.001, area), 15.0 * 2.5 * 0.1, round_off);
}

TEST(StateGuards, StartFormKeepsANanSurface) {
    Grid g = grid_of({{0.0, 0.0, 10.0, std::nan(""), 1.0}});
    apply_start_guards(g.nodes, g.state);
    EXPECT_TRUE(std::isnan(g.state.wsel[0]));
}

// The step form: a NaN surface becomes the floor, node 0 takes the upstream discharge,
// the last node ends at the downstream target; a surface below the floor stays there
// and no discharge is clipped, whatever its cap: either would add or take water no
// cell balanced.
TEST(StateGuards, StepFormImposesTheBoundariesAndMovesNoWater) {
    Grid g = grid_of({{300.0, 0.0, 10.0, 2.0, 5.0},
                      {200.0, 0.0, 10.0, std::nan(""), 5.0},
                      {100.0, 0.0, 10.0, -0.3, 500.0},
                      {0.0, 0.0, 10.0, 1.0, 5.0}});
    apply_step_guards(g.nodes, g.state, 1000.0, 1.5);
    EXPECT_EQ(g.state.q[0], 1000.0);
    EXPECT_EQ(g.state.wsel[1], 0.05);
    EXPECT_EQ(g.state.q[1], 5.0);
    EXPECT_EQ(g.state.wsel[2], -0.3);
    EXPECT_EQ(g.state.q[2], 500.0);  // 15 × 0.5 × 0.5 = 3.75 m³/s was its cap at the floor
    EXPECT_EQ(g.state.wsel[3], 1.5);
}

}  // namespace
}  // namespace velmora::unsteady
