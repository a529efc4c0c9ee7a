#include "solvers/unsteady/reach_grid.hpp"

#include <gtest/gtest.h>

#include <string>

#include "grid_fixtures.hpp"
#include "solvers/reach/sections.hpp"

namespace velmora::unsteady {
namespace {

using geometry::UnitSystem;
using test_support::rectangle;
using testing_grid::rectangular_node;

// The nodes of the input sections, upstream first.
reach::NodeList sections_of(const inputs::UnsteadyInputs& in) {
    return reach::nodes_of_sections(reach::sort_sections(in.cross_sections).sections, 20);
}

// Nodes at 300, 200, 100 and 0 m.
reach::NodeList four_nodes() {
    reach::NodeList nodes;
    for (double s : {300.0, 200.0, 100.0, 0.0}) nodes.push_back(rectangular_node(s, 0.0, 10.0));
    return nodes;
}

struct LinkCase {
    const char* name;
    double station;
    std::optional<std::size_t> node;  // none: not linked
};

// A station on a node belongs to the interval below it; the bounds are lifted by 1e-4.
const LinkCase link_cases[] = {
    {"InsideFirstInterval", 250.0, 0},
    {"OnFirstNode", 300.0, 0},
    {"JustAboveFirstNodeWithinTolerance", 300.0 + 0.5e-4, 0},
    {"AboveFirstNode", 300.0 + 2e-4, std::nullopt},
    {"OnInnerNode", 200.0, 1},
    {"JustAboveInnerNodeWithinTolerance", 200.0 + 0.5e-4, 1},
    {"OnLastNode", 0.0, std::nullopt},
    {"BelowLastNode", -5.0, std::nullopt},
};

class CulvertLink : public testing::TestWithParam<LinkCase> {};

TEST_P(CulvertLink, IntervalBelowTheNode) {
    inputs::UnsteadyCulvertInputs c;
    c.culvert_stations = std::vector<double>{GetParam().station};
    const std::vector<StructureLink> links = link_culverts(c, UnitSystem::Metric, four_nodes());
    if (!GetParam().node) {
        EXPECT_TRUE(links.empty());
    } else {
        EXPECT_EQ(links, (std::vector<StructureLink>{{*GetParam().node, 0}}));
    }
}

INSTANTIATE_TEST_SUITE_P(All, CulvertLink, testing::ValuesIn(link_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CulvertLinks, UsStationsInFeetAndListOrder) {
    inputs::UnsteadyCulvertInputs c;
    c.culvert_stations = std::vector<double>{500.0, 1000.0, 5000.0};  // 152.4 m, 304.8 m, outside
    const std::vector<StructureLink> links = link_culverts(c, UnitSystem::USCustomary, four_nodes());
    EXPECT_EQ(links, (std::vector<StructureLink>{{1, 0}}));
}

TEST(CulvertLinks, NoneWithoutStationsOrWithOneNode) {
    EXPECT_TRUE(link_culverts({}, UnitSystem::Metric, four_nodes()).empty());
    inputs::UnsteadyCulvertInputs c;
    c.culvert_stations = std::vector<double>{0.0};
    EXPECT_TRUE(link_culverts(c, UnitSystem::Metric, {rectangular_node(0.0, 0.0, 10.0)}).empty());
}

// Sections at 200 and 0 m with a spacing limit of 100 m get one interpolated node at
// 100 m; a bridge at 150 m of length 20 adds face nodes at 160 and 140 m between the
// first two. The downstream section still reports its own node, now node 4.
TEST(ReachGrid, DensifiedGridWithABridgeKeepsSectionNodes) {
    inputs::UnsteadyInputs in;
    in.cross_sections = {rectangle(200.0, 0.2), rectangle(0.0, 0.0)};
    in.bridges.bridge_stations = std::vector<double>{150.0};
    in.bridges.bridge_lengths = std::vector<double>{20.0};
    in.max_spacing = 100.0;
    const RunSettings run = run_settings(in);
    GridState state{{2.2, 2.0}, {5.0, 5.0}};
    const ReachGrid grid = build_reach_grid({in.culverts, in.bridges}, run, sections_of(in), state);
    ASSERT_EQ(grid.nodes.size(), 5u);
    EXPECT_EQ(grid.section_nodes, (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(grid.nodes[3].station, 100.0);
    EXPECT_EQ(grid.bridge_links, (std::vector<StructureLink>{{1, 0}}));
    EXPECT_EQ(grid.nodes[1].station, 160.0);
    EXPECT_EQ(grid.nodes[2].station, 140.0);
    // The inserted faces take the state at their place: 160 m lies 0.2 of the way from 200 to 0 m.
    ASSERT_EQ(state.wsel.size(), 5u);
    EXPECT_NEAR(state.wsel[1], 2.2 - 0.2 * 0.2, 1e-12);
    EXPECT_EQ(state.wsel[3], 2.2 * 0.5 + 2.0 * 0.5);  // the interpolated node at 100 m
    EXPECT_EQ(state.q, (std::vector<double>{5.0, 5.0, 5.0, 5.0, 5.0}));
    for (const reach::ReachNode& n : grid.nodes) {
        ASSERT_TRUE(n.section);
        EXPECT_EQ(n.section->station, n.station);
    }
}

// With a spacing limit of 100 m the sections at 200 and 50 m get a node at 125 m,
// which a bridge from 135 to 115 m encloses; a second bridge from 60 to 40 m encloses
// the section at 50 m. Both are taken out, and the section at 50 m reports the second
// bridge's upstream face.
TEST(ReachGrid, NodesBetweenBridgeFacesAreTakenOut) {
    inputs::UnsteadyInputs in;
    in.cross_sections = {rectangle(200.0, 0.2), rectangle(50.0, 0.05),
                         rectangle(0.0, 0.0)};
    in.bridges.bridge_stations = std::vector<double>{125.0, 50.0};
    in.bridges.bridge_lengths = std::vector<double>{20.0, 20.0};
    in.max_spacing = 100.0;
    GridState state{{2.2, 2.05, 2.0}, {5.0, 5.0, 5.0}};
    const ReachGrid grid = build_reach_grid({in.culverts, in.bridges}, run_settings(in), sections_of(in), state);
    EXPECT_EQ(reach::node_stations(grid.nodes), (std::vector<double>{200.0, 135.0, 115.0, 60.0, 40.0, 0.0}));
    EXPECT_EQ(state.wsel.size(), 6u);
    EXPECT_EQ(grid.section_nodes, (std::vector<std::size_t>{0, 3, 5}));
    EXPECT_EQ(grid.bridge_links, (std::vector<StructureLink>{{1, 0}, {3, 1}}));
}

// Internal sections shape the bridge but are no nodes: the faces stay neighbours and
// the bridge is linked.
TEST(ReachGrid, BridgeWithInternalSectionsIsLinkedByItsFaces) {
    inputs::UnsteadyInputs in;
    in.cross_sections = {rectangle(100.0, 0.1), rectangle(0.0, 0.0)};
    in.max_spacing = 0.0;
    in.bridges.bridge_stations = std::vector<double>{50.0};
    in.bridges.bridge_upstream_cross_sections = std::vector<geometry::CrossSection>{rectangle(60.0, 0.06)};
    in.bridges.bridge_downstream_cross_sections = std::vector<geometry::CrossSection>{rectangle(40.0, 0.04)};
    in.bridges.bridge_internal_cross_sections =
        std::vector<std::vector<geometry::CrossSection>>{{rectangle(50.0, 0.05)}};
    const RunSettings run = run_settings(in);
    GridState state{{1.0, 1.0}, {1.0, 1.0}};
    const ReachGrid grid = build_reach_grid({in.culverts, in.bridges}, run, sections_of(in), state);
    ASSERT_EQ(grid.nodes.size(), 4u);
    EXPECT_EQ(grid.bridge_links, (std::vector<StructureLink>{{1, 0}}));
    EXPECT_EQ(grid.section_nodes, (std::vector<std::size_t>{0, 3}));
}

}  // namespace
}  // namespace velmora::unsteady
