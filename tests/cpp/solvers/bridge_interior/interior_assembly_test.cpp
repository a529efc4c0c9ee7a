// Assembling a bridge interior from its own sections and the nodes around it.
#include "solvers/bridge_interior/interior_assembly.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/processor/si.hpp"
#include "reach_fixtures.hpp"

namespace velmora::bridge_interior {
namespace {

using namespace testing_reach;
using geometry::IneffectiveFlowAreas;

// The two nodes a bridge lies between, SI: 600 (bed 2) and 580 (bed 1).
struct FaceNodes {
    std::optional<CrossSection> up_section = rectangle(600, 2, low_walls);
    std::optional<CrossSection> down_section = rectangle(580, 1, low_walls);
    PropertyTable up_table = geometry::build_property_table(rectangle(600, 2, low_walls), slices);
    PropertyTable down_table = geometry::build_property_table(rectangle(580, 1, low_walls), slices);
};

const IneffectiveFlowAreas relative_blocks{{{2.0, 101.0}, {8.0, 101.5}}, {}};

bridge::BridgeInterior assemble(const BridgeInteriorInput& input, const FaceNodes& n, double up_bed,
                                double down_bed, UnitSystem units,
                                std::optional<IneffectiveFlowAreas> blocks = relative_blocks) {
    const BridgeSite site{{n.up_section, n.up_table, up_bed}, {n.down_section, n.down_table, down_bed}, 20};
    return assemble_bridge_interior({input, blocks, blocks, 15, std::vector<double>{3, 7}, 50}, site, units, slices);
}

TEST(AssembleBridgeInterior, NoSectionsAnywhereTakesTheNodes) {
    FaceNodes n;
    n.up_section.reset();
    n.down_section.reset();
    const bridge::BridgeInterior b = assemble({}, n, 2, 1, UnitSystem::Metric);
    EXPECT_FALSE(b.upstream_section);
    EXPECT_FALSE(b.downstream_section);
    EXPECT_EQ(b.upstream_table, n.up_table);
    EXPECT_EQ(b.downstream_table, n.down_table);
    EXPECT_EQ(b.upstream_invert, 2);
    EXPECT_EQ(b.downstream_invert, 1);
    // Without an origin the relative blocks have no place.
    EXPECT_FALSE(b.origin);
    EXPECT_FALSE(b.upstream_ineffective);
    EXPECT_FALSE(b.downstream_ineffective);
    EXPECT_EQ(b.interior_length, 20);  // the node distance
    EXPECT_EQ(b.skew_deg, 15);
    EXPECT_EQ(b.pier_stations, (std::vector<double>{3, 7}));
}

TEST(AssembleBridgeInterior, GivenOriginOffsetsTheBlocks) {
    FaceNodes n;
    n.up_section.reset();
    BridgeInteriorInput input;
    input.origin = 40;
    input.internal_sections = {rectangle(590, 0, low_walls)};
    const bridge::BridgeInterior b = assemble(input, n, 2, 1, UnitSystem::Metric);
    EXPECT_EQ(b.origin, 40);
    const IneffectiveFlowAreas shifted{{{42.0, 101.0}, {48.0, 101.5}}, {}};
    EXPECT_EQ(b.upstream_ineffective, shifted);
    EXPECT_EQ(b.downstream_ineffective, shifted);
    EXPECT_EQ(b.internal_sections, input.internal_sections);
}

// The nodes' SI sections serve as faces: tables rebuilt from them, inverts their
// lowest points, the origin their left end, in the run's units.
TEST(AssembleBridgeInterior, NodeSectionsServeAsFacesInRunUnits) {
    FaceNodes n;
    n.up_section->x = {30.48, 30.48, 60.96, 60.96};
    const bridge::BridgeInterior b = assemble({}, n, 2 / 0.3048, 1 / 0.3048, UnitSystem::USCustomary);
    EXPECT_EQ(b.upstream_section, n.up_section);
    EXPECT_EQ(b.upstream_table, geometry::build_property_table(*n.up_section, slices));
    EXPECT_DOUBLE_EQ(*b.origin, 100);
    EXPECT_DOUBLE_EQ(b.upstream_invert, 2 / 0.3048);
    EXPECT_DOUBLE_EQ(b.downstream_invert, 1 / 0.3048);
    EXPECT_EQ(b.upstream_ineffective, (IneffectiveFlowAreas{{{2.0 + b.origin.value(), 101.0},
                                                             {8.0 + b.origin.value(), 101.5}},
                                                            {}}));
}

// Points from x 10 to 80 ft, lowest y 95 ft.
CrossSection feet_face() {
    CrossSection s = rectangle(1000, 95, low_walls.in(UnitSystem::USCustomary));
    s.x = {10, 10, 80, 80};
    return s;
}

TEST(AssembleBridgeInterior, OwnFaceSectionInEitherRun) {
    BridgeInteriorInput input;
    input.upstream_section = feet_face();
    const FaceNodes n;

    const bridge::BridgeInterior metric = assemble(input, n, 2, 1, UnitSystem::Metric);
    EXPECT_EQ(metric.upstream_section, feet_face());  // not converted
    EXPECT_EQ(metric.upstream_table,
              geometry::build_property_table(geometry::section_to_si(feet_face()), slices));
    EXPECT_DOUBLE_EQ(*metric.origin, 3.048);
    EXPECT_DOUBLE_EQ(metric.upstream_invert, 28.956);
    // The downstream face is the node's.
    EXPECT_EQ(metric.downstream_section, n.down_section);
    EXPECT_EQ(metric.downstream_invert, 1);
    // One face section and no internal one: the node distance.
    EXPECT_EQ(metric.interior_length, 20);

    const bridge::BridgeInterior feet = assemble(input, n, 2 / 0.3048, 1 / 0.3048, UnitSystem::USCustomary);
    EXPECT_EQ(feet.origin, 10);
    EXPECT_EQ(feet.upstream_invert, 95);
    EXPECT_DOUBLE_EQ(feet.downstream_invert, 1 / 0.3048);  // the node section's bed, in feet
}

TEST(AssembleBridgeInterior, LengthFromTheBridgesOwnSections) {
    BridgeInteriorInput input;
    input.upstream_section = rectangle(100, 0, low_walls);
    input.internal_sections = {rectangle(98, 0, low_walls), rectangle(92, 0, low_walls)};
    input.downstream_section = rectangle(90, 0, low_walls);
    EXPECT_EQ(assemble(input, FaceNodes{}, 2, 1, UnitSystem::Metric).interior_length, 10);

    // Neither sections nor a node distance: the bridge length, 50 ft.
    const std::optional<CrossSection> none;
    const PropertyTable empty;
    const BridgeSite nowhere{{none, empty, 0}, {none, empty, 0}, 0};
    InteriorInputs own;
    own.bridge_length = 50;
    const bridge::BridgeInterior b = assemble_bridge_interior(own, nowhere, UnitSystem::USCustomary, slices);
    EXPECT_EQ(b.interior_length, 50 * 0.3048);
    EXPECT_FALSE(b.pier_stations);
    EXPECT_TRUE(b.upstream_table.empty());
}

TEST(AssembleBridgeReach, NodeBedsInTheRunsUnits) {
    // Nodes without sections: each face takes the node's table and its bed, which
    // reaches the interior in feet in a US run: 0.3048 m is 1 ft.
    reach::NodeList nodes(2);
    nodes[0].station = 20.0;
    nodes[0].bed = 0.6096;
    nodes[1].station = 10.0;
    nodes[1].bed = 0.3048;
    inputs::BridgeLists lists;
    lists.bridge_stations = std::vector<double>{15.0};
    const InteriorInputs own = interior_inputs_at(lists, 0, inputs::bridge_list_defaults.bridge_lengths.number());
    const bridge::BridgeInterior us = assemble_bridge_reach(own, nodes[0], nodes[1], UnitSystem::USCustomary, 10);
    EXPECT_EQ(us.upstream_invert, 2.0);
    EXPECT_EQ(us.downstream_invert, 1.0);
    EXPECT_EQ(us.interior_length, 10.0);  // the node distance
    const bridge::BridgeInterior si = assemble_bridge_reach(own, nodes[0], nodes[1], UnitSystem::Metric, 10);
    EXPECT_EQ(si.downstream_invert, 0.3048);
}

// Skew and pier stations come from entry i of their lists, else the skew's default
// and no pier stations; the length is the one the caller read.
TEST(InteriorInputsAt, SkewAndPierStationsByEntryLengthAsGiven) {
    inputs::BridgeLists lists;
    lists.bridge_stations = std::vector<double>{15.0, 25.0};
    lists.bridge_skew_angles = std::vector<double>{30.0};
    lists.bridge_pier_stations = std::vector<std::vector<double>>{{2.0, 4.0}};
    const InteriorInputs first = interior_inputs_at(lists, 0, 12.0);
    EXPECT_EQ(first.skew_deg, 30.0);
    EXPECT_EQ(first.pier_stations, (std::vector<double>{2.0, 4.0}));
    EXPECT_EQ(first.bridge_length, 12.0);
    const InteriorInputs second = interior_inputs_at(lists, 1, 0.0);
    EXPECT_EQ(second.skew_deg, inputs::bridge_list_defaults.bridge_skew_angles.number());
    EXPECT_FALSE(second.pier_stations.has_value());
    EXPECT_EQ(second.bridge_length, 0.0);
}

}  // namespace
}  // namespace velmora::bridge_interior
