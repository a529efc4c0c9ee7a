// Culverts placed into the intervals between nodes at the bounds of the station
// rule, their nodes left without blocks, and bridge faces given their blocks in metres.
#include "solvers/steady/structure_setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reach_state.hpp"

namespace velmora::steady {
namespace {

using testing_reach::groups;
using testing_reach::locate_bridge;
using testing_reach::reach_state;

// Nodes at 100, 50 and 0 m: step 0 runs from 100 to 50, step 1 from 50 to 0.
SteadyWorkingState three_nodes(geometry::UnitSystem units = geometry::UnitSystem::Metric) {
    return reach_state({{100.0, 10.0, 1.0}, {50.0, 10.0, 0.5}, {0.0, 10.0, 0.0}}, 10.0, units);
}

// Which nodes carry face blocks.
std::vector<bool> blocked_nodes(const StructureSetup& s) {
    std::vector<bool> flags;
    for (const StructureNode& n : s.nodes) flags.push_back(n.ineffective_areas.has_value());
    return flags;
}

struct PlacementCase {
    const char* name;
    double station;                   // m
    std::optional<std::size_t> step;  // interval that holds it
};

const PlacementCase placement_cases[] = {
    {"OnANodeGoesDownstream", 50.0, 1},
    {"OnTheFirstNode", 100.0, 0},
    {"WithinToleranceAboveTheFirstNode", 100.0 + 0.5e-4, 0},
    {"BeyondToleranceAboveTheFirstNode", 100.0 + 2e-4, std::nullopt},
    {"WithinToleranceAboveTheLastNode", 0.5e-4, std::nullopt},
    {"JustBeyondToleranceAboveTheLastNode", 2e-4, 1},
    {"BetweenNodes", 75.0, 0},
    {"BelowTheReach", -5.0, std::nullopt},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
};

class CulvertPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CulvertPlacement, IntervalAndNodesWithoutBlocks) {
    const PlacementCase& c = GetParam();
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{c.station};
    const StructureSetup s = setup_structures(groups(in), three_nodes());
    ASSERT_EQ(s.culvert_at_step.size(), 2u);
    for (std::size_t a = 0; a < 2; ++a) {
        EXPECT_EQ(s.culvert_at_step[a].has_value(), c.step == a) << "step " << a;
    }
    EXPECT_EQ(blocked_nodes(s), std::vector<bool>(3, false));
}

INSTANTIATE_TEST_SUITE_P(All, CulvertPlacement, ::testing::ValuesIn(placement_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CulvertPlacement, FirstCulvertOfAnIntervalIsTheOneComputed) {
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{30.0, 10.0, 60.0};
    const StructureSetup s = setup_structures(groups(in), three_nodes());
    EXPECT_EQ(s.culvert_at_step[0], std::optional<std::size_t>(2));
    EXPECT_EQ(s.culvert_at_step[1], std::optional<std::size_t>(0));
}

TEST(CulvertPlacement, UsStationsInFeet) {
    // 80 ft = 24.384 m lies between 50 m and 0 m; in a metric run 80 m would lie
    // between 100 m and 50 m.
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{80.0};
    EXPECT_EQ(setup_structures(groups(in), three_nodes(geometry::UnitSystem::USCustomary)).culvert_at_step[1],
              std::optional<std::size_t>(0));
    EXPECT_EQ(setup_structures(groups(in), three_nodes()).culvert_at_step[0], std::optional<std::size_t>(0));
}

TEST(CulvertPlacement, SingleNodeReachPlacesNothing) {
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{0.0};
    const StructureSetup s = setup_structures(groups(in), reach_state({{0.0, 10.0, 0.0}}, 10.0));
    EXPECT_TRUE(s.culvert_at_step.empty());
    EXPECT_EQ(blocked_nodes(s), std::vector<bool>{false});
}

TEST(BridgeFaces, MarkedWithTheirBlocksInMetres) {
    // A US run: block stations and elevations in feet become metres.
    SteadyWorkingState state = three_nodes(geometry::UnitSystem::USCustomary);
    locate_bridge(state, 0, 1);
    inputs::SteadyInputs in;
    in.bridges.bridge_stations = std::vector<double>{25.0};
    in.bridges.bridge_ineffective_left_stations_upstream = geometry::PerBridgeValues{{10.0}};
    in.bridges.bridge_ineffective_left_elevations_upstream = geometry::PerBridgeValues{{5.0}};
    const StructureSetup s = setup_structures(groups(in), state);
    EXPECT_EQ(blocked_nodes(s), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(s.nodes[1].ineffective_areas.has_value());
    EXPECT_EQ(s.nodes[1].ineffective_areas->left_blocks,
              (std::vector<geometry::IneffectiveBlock>{{10.0 * 0.3048, 5.0 * 0.3048}}));
    // The downstream face's lists fall back on the shared ones, which are absent.
    EXPECT_FALSE(s.nodes[2].ineffective_areas.has_value());
    EXPECT_FALSE(s.nodes[0].ineffective_areas.has_value());
}

TEST(BridgeFaces, UnlocatedBridgeMarksNothing) {
    SteadyWorkingState state = three_nodes();
    state.reach.bridge_face_nodes = {std::nullopt};
    inputs::SteadyInputs in;
    in.bridges.bridge_stations = std::vector<double>{500.0};
    in.bridges.bridge_ineffective_left_stations = geometry::PerBridgeValues{{10.0}};
    in.bridges.bridge_ineffective_left_elevations = geometry::PerBridgeValues{{5.0}};
    const StructureSetup s = setup_structures(groups(in), state);
    EXPECT_EQ(blocked_nodes(s), std::vector<bool>(3, false));
}

}  // namespace
}  // namespace velmora::steady
