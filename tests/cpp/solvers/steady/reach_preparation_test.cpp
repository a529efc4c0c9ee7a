// Run settings and the prepared reach: order, densification, bridge faces,
// re-location of the input sections, critical elevations.
#include "solvers/steady/reach_preparation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/processor/si.hpp"
#include "solvers/reach/sections.hpp"
#include "solvers/reach/critical_depth.hpp"
#include "test_support.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/memory_plan.hpp"

namespace velmora::steady {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using test_support::rectangle;

// A rectangle 10 wide with walls 5 high, roughness 0.03.
constexpr test_support::Rectangle box{.wall = 5.0};

// Per node, the bridge that starts there.
std::vector<std::optional<std::size_t>> bridges_at_nodes(const SteadyReach& r) {
    std::vector<std::optional<std::size_t>> out;
    for (const SteadyNode& n : r.nodes) out.push_back(n.bridge);
    return out;
}

TEST(RunSettings, DefaultsAndUnitsOfTheFirstSection) {
    inputs::SteadyInputs in;
    in.flow_rate = 100;
    in.regime = 7;
    const RunSettings empty = run_settings(in);
    EXPECT_EQ(empty.units, UnitSystem::Metric);
    EXPECT_EQ(empty.q_si, 100);
    EXPECT_EQ(empty.scheme, reach::SchemeSettings{});
    EXPECT_FALSE(empty.max_spacing);
    EXPECT_EQ(empty.regime, profile_regime(7));  // a code without a member is kept

    // The first section in input order decides, even when it is not the upstream one.
    in.cross_sections = {rectangle(0, 0, box.in(UnitSystem::USCustomary)), rectangle(100, 0, box)};
    in.max_spacing = 40;
    in.num_slices = 12;
    in.coeff_contraction = -1;
    const RunSettings us = run_settings(in);
    EXPECT_EQ(us.units, UnitSystem::USCustomary);
    EXPECT_EQ(us.q_si, 100 * 0.028316846592);
    EXPECT_EQ(us.q_run, 100);
    EXPECT_EQ(us.max_spacing, 40 * 0.3048);
    EXPECT_EQ(us.scheme, (reach::SchemeSettings{12, -1, 0.3}));  // used unchecked

    for (double spacing : {0.0, -3.0, nan}) {
        in.max_spacing = spacing;
        EXPECT_FALSE(run_settings(in).max_spacing) << spacing;
    }
}

SteadyReach prepared(const inputs::SteadyInputs& in) {
    return prepare_reach(in.bridges, run_settings(in), reach::sort_sections(in.cross_sections).sections);
}

// 100 m with max_spacing 40: ceil(2.5) = 3 intervals, nodes at 100/3 m spacing.
TEST(PrepareReach, InterpolatedNodesHoldNoSection) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(0, 0, box), rectangle(100, 1, box)};
    in.max_spacing = 40;
    in.num_slices = 8;
    const SteadyReach r = prepared(in);
    ASSERT_EQ(r.nodes.size(), 4u);
    EXPECT_EQ(node_stations(r), (std::vector<double>{100, 100 - 100.0 / 3, 100 - 2 * (100.0 / 3), 0}));
    EXPECT_EQ(r.section_nodes, (std::vector<std::size_t>{0, 3}));
    EXPECT_TRUE(r.nodes[0].node.section && r.nodes[3].node.section);
    EXPECT_FALSE(r.nodes[1].node.section || r.nodes[2].node.section);
    EXPECT_EQ(r.nodes[0].node.bed, 1);
    EXPECT_TRUE(r.bridge_face_nodes.empty());
    EXPECT_EQ(bridges_at_nodes(r), (std::vector<std::optional<std::size_t>>(4)));
}

// The same 100 ft apart with max_spacing 40 ft: the same count of nodes.
TEST(PrepareReach, SpacingInFeet) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(100, 1, box.in(UnitSystem::USCustomary)), rectangle(0, 0, box.in(UnitSystem::USCustomary))};
    in.max_spacing = 40;
    EXPECT_EQ(prepared(in).nodes.size(), 4u);
}

// Bridge faces at 510 and 490 shift the downstream section's node; the re-location
// finds it again, and the bridge starts at node 1.
TEST(PrepareReach, BridgeFacesShiftTheSectionNodes) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(600, 2, box), rectangle(400, 0, box)};
    in.bridges.bridge_stations = {{500, 900}};
    in.bridges.bridge_lengths = {{20}};
    const SteadyReach r = prepared(in);
    EXPECT_EQ(node_stations(r), (std::vector<double>{600, 510, 490, 400}));
    EXPECT_EQ(r.section_nodes, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(r.bridge_face_nodes, (std::vector<std::optional<std::size_t>>{1, std::nullopt}));
    EXPECT_EQ(bridges_at_nodes(r), (std::vector<std::optional<std::size_t>>{std::nullopt, 0, std::nullopt, std::nullopt}));
}

// A section at the bridge's station lies between its faces: taken out, it reports
// the upstream face node.
TEST(PrepareReach, SectionBetweenTheFacesReportsTheUpstreamFace) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(600, 2, box), rectangle(500, 1, box), rectangle(400, 0, box)};
    in.bridges.bridge_stations = {{500}};
    in.bridges.bridge_lengths = {{20}};
    const SteadyReach r = prepared(in);
    EXPECT_EQ(node_stations(r), (std::vector<double>{600, 510, 490, 400}));
    EXPECT_EQ(r.section_nodes, (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(r.bridge_face_nodes, (std::vector<std::optional<std::size_t>>{1}));
}

// A later bridge with the same face node replaces the earlier one.
TEST(PrepareReach, LaterBridgeAtTheSameNodeWins) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(600, 2, box), rectangle(400, 0, box)};
    in.bridges.bridge_stations = {{500, 450}};
    const SteadyReach r = prepared(in);
    EXPECT_EQ(r.bridge_face_nodes, (std::vector<std::optional<std::size_t>>{0, 0}));
    EXPECT_EQ(bridges_at_nodes(r), (std::vector<std::optional<std::size_t>>{1, std::nullopt}));
}

// Two sections at one station both map to the first node there.
TEST(PrepareReach, EqualStationsShareTheFirstNode) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(100, 1, box), rectangle(100, 2, box), rectangle(0, 0, box)};
    const SteadyReach r = prepared(in);
    EXPECT_EQ(r.nodes.size(), 3u);
    EXPECT_EQ(r.section_nodes, (std::vector<std::size_t>{0, 0, 2}));
}

// Critical elevation = bed + critical depth of the node's table.
TEST(PrepareReach, CriticalElevationsAboveEachBed) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(100, 1, box), rectangle(0, 0, box)};
    in.flow_rate = 10;
    const SteadyReach r = prepared(in);
    ASSERT_EQ(r.nodes.size(), 2u);
    for (const SteadyNode& n : r.nodes) {
        EXPECT_EQ(n.critical_depth, reach::critical_depth_of_table(n.node.table, 10));
        EXPECT_EQ(n.critical_wsel, n.node.bed + n.critical_depth);
    }
    // q = 1 m²/s per metre of width: yc = (1 / 9.80665)^(1/3) within the table's
    // interpolation and the bisection tolerance.
    EXPECT_NEAR(r.nodes[1].critical_depth, std::cbrt(1 / 9.80665), 1e-3);
}

// Slices that make the rows of one table a third of the machine's memory: the tables and
// nodes of two sections fit; a third section, or a bridge with its four nodes, does not,
// though each table alone would. The plan allocates nothing.
TEST(ReachPlan, TablesNodesAndBridgesArePlannedTogether) {
    inputs::SteadyInputs in;
    in.cross_sections = {rectangle(100, 1, box), rectangle(0, 0, box)};
    in.num_slices = physical_memory_bytes() / 3 / sizeof(geometry::PropertyRow);
    const auto fits = [&in] {
        const std::vector<CrossSection> sorted = reach::sort_sections(in.cross_sections).sections;
        return fits_in_memory(reach::planned_reach_bytes(sorted, reach_plan(in.bridges, run_settings(in))), 1,
                              physical_memory_bytes());
    };
    EXPECT_TRUE(fits());
    in.bridges.bridge_stations = std::vector<double>{50};
    EXPECT_FALSE(fits());
    in.bridges.bridge_stations.reset();
    in.cross_sections.push_back(rectangle(200, 2, box));
    EXPECT_FALSE(fits());
}

}  // namespace
}  // namespace velmora::steady
