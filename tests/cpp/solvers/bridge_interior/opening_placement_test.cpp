// Opening sections placed into hand-built node lists, and a bridge's face node.
#include "solvers/bridge_interior/opening_placement.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "geometry/processor/blending.hpp"
#include "geometry/processor/si.hpp"
#include "reach_fixtures.hpp"

namespace velmora::bridge_interior {
namespace {

using namespace testing_reach;

// Blended beds pass through one product and sum; the weights are quotients.
constexpr double round_off = 1e-12;

// Nodes at 600 (bed 2) and 400 (bed 0).
NodeList two_nodes() { return reach_of({rectangle(600, 2, low_walls), rectangle(400, 0, low_walls)}); }

// Passes the fixtures' shared slice count and no carried value lists, so each table built here can
// be compared with one the test builds from the same slices.
void insert(NodeList& r, std::vector<OpeningSection> openings) {
    insert_opening_sections(r, std::move(openings), slices);
}

// Faces of a bridge at 500 with length 20 and no sections of its own.
TEST(InsertOpeningSections, FacesWithoutSectionsMakeBlendedNodes) {
    // A copy of the untouched list is kept because the expected tables below are blended from the
    // original nodes' tables, not from the list after insertion.
    const NodeList before = two_nodes();
    NodeList r = before;
    // The faces are placed one after another, so the face at 490 is blended between the node just
    // made at 510 and the node at 400, not between 600 and 400.
    insert(r, {{std::nullopt, 510}, {std::nullopt, 490}});
    ASSERT_EQ(node_stations(r), (std::vector<double>{600, 510, 490, 400}));

    // 510: weight (600 - 510) / 200 = 0.45, bed 2 × 0.55 = 1.1.
    const geometry::BlendedTable at_510 =
        geometry::blend_property_tables(before[0].table, 2, before[1].table, 0, 0.45, slices);
    EXPECT_NEAR(r[1].bed, 1.1, round_off);
    EXPECT_EQ(r[1].table, at_510.table);
    // 490: weight 20 / 110 between the new node and 400, bed 1.1 × 90 / 110 = 0.9.
    const geometry::BlendedTable at_490 =
        geometry::blend_property_tables(at_510.table, at_510.thalweg, before[1].table, 0, 20.0 / 110.0, slices);
    EXPECT_NEAR(r[2].bed, 0.9, round_off);
    EXPECT_EQ(r[2].table, at_490.table);

    // Each takes its upstream neighbour's section at its own station.
    ASSERT_TRUE(r[1].section && r[2].section);
    EXPECT_EQ(*r[1].section, rectangle(510, 2, low_walls));
    EXPECT_EQ(*r[2].section, rectangle(490, 2, low_walls));
    // The node at 400 keeps the table it was built with; only new nodes get blended tables.
    EXPECT_EQ(r[3].table, before[1].table);
}

// Without an upstream section the downstream neighbour's serves; with neither, none.
TEST(InsertOpeningSections, SectionOfTheDownstreamNeighbourOrNone) {
    NodeList r = two_nodes();
    // With no section at 600, the new node at 500 must fall back to the section of the node at
    // 400, moved to station 500.
    r[0].section.reset();
    insert(r, {{std::nullopt, 500}});
    EXPECT_EQ(r[1].section, rectangle(500, 0, low_walls));

    // With every section cleared, the node at 450 lands between 500 and 400 and has no neighbour
    // section to take.
    for (reach::ReachNode& node : r) node.section.reset();
    insert(r, {{std::nullopt, 450}});
    EXPECT_EQ(node_stations(r), (std::vector<double>{600, 500, 450, 400}));
    EXPECT_FALSE(r[2].section);
}

// A section of its own gives the new node its SI geometry, table and lowest point.
TEST(InsertOpeningSections, OwnSectionEntersInSI) {
    NodeList r = two_nodes();
    // The section's own station 9999 plays no part in placement; the opening's station 450 decides
    // where it goes, and its bed of 10 ft must become 3.048 m.
    const CrossSection feet = rectangle(9999, 10, low_walls.in(UnitSystem::USCustomary));  // bed 3.048 m
    insert(r, {{feet, 450}});
    ASSERT_EQ(node_stations(r), (std::vector<double>{600, 450, 400}));
    // The expected node section is the SI conversion with its station replaced by the opening's,
    // and the expected table is built from that converted section.
    CrossSection si = geometry::section_to_si(feet);
    si.station = 450;
    EXPECT_EQ(r[1].section, si);
    EXPECT_EQ(r[1].table, geometry::build_property_table(si, slices));
    // Exact equality holds because the lowest point is the converted bed, 10 × 0.3048, with no
    // blending involved.
    EXPECT_EQ(r[1].bed, 10 * 0.3048);
}

// Within 1e-4 of a node: the node takes the section but keeps its station; the SI
// copy keeps the section's own station. Without a section nothing changes.
TEST(InsertOpeningSections, FaceAtANodeReplacesItsSection) {
    const NodeList before = two_nodes();
    NodeList r = before;
    // 400 − 5e-5 is within 1e-4 of the node at 400; having no section, the opening leaves the
    // whole list equal to the copy.
    insert(r, {{std::nullopt, 400 - 5e-5}});
    EXPECT_EQ(r, before);

    // 600 + 5e-5 matches the node at 600; the section at station 123 replaces its section as
    // given, and the table and bed -1 come straight from that section.
    insert(r, {{rectangle(123, -1, low_walls), 600 + 5e-5}});
    EXPECT_EQ(node_stations(r), node_stations(before));
    EXPECT_EQ(r[0].section, rectangle(123, -1, low_walls));
    EXPECT_EQ(r[0].table, geometry::build_property_table(rectangle(123, -1, low_walls), slices));
    EXPECT_EQ(r[0].bed, -1);
}

TEST(InsertOpeningSections, OutsideTheReachIsDropped) {
    const NodeList before = two_nodes();
    NodeList r = before;
    // 600.001 and 399.999 lie 1e-3 outside the end nodes, beyond the 1e-4 tolerance, so both are
    // dropped even though one brings a section.
    insert(r, {{rectangle(0, 0, low_walls), 600.001}, {std::nullopt, 399.999}});
    EXPECT_EQ(r, before);

    // A single node leaves no interval for 500 to fall in, and 500 is far from 600, so nothing is
    // inserted.
    NodeList single = reach_of({rectangle(600, 2, low_walls)});
    insert(single, {{rectangle(0, 0, low_walls), 500}});
    EXPECT_EQ(node_stations(single), std::vector<double>{600});
}

// Placed from upstream whatever the given order; each sees the nodes placed before it.
TEST(InsertOpeningSections, HighestStationFirst) {
    NodeList r = two_nodes();
    // Given as 450, 550, 550, they are placed 550, 550, 450, so the 450 opening blends between the
    // new node at 550 and the node at 400.
    insert(r, {{std::nullopt, 450}, {rectangle(1, 1, low_walls), 550}, {rectangle(2, 2, low_walls), 550}});
    ASSERT_EQ(node_stations(r), (std::vector<double>{600, 550, 450, 400}));
    // The later of two equal stations matches the node the earlier one made.
    EXPECT_EQ(r[1].section, rectangle(2, 2, low_walls));
    // 450 lies between 550 (bed 2) and 400 (bed 0) at weight 100 / 150: bed 2/3.
    EXPECT_NEAR(r[2].bed, 2.0 / 3.0, round_off);
    // The upstream neighbour at 550 now holds the bed-2 section from the second 550 opening, so
    // its copy at 450 is rectangle(450, 2).
    EXPECT_EQ(r[2].section, rectangle(450, 2, low_walls));
}

TEST(InsertOpeningSections, CarriedValuesInterpolatedByPosition) {
    NodeList r = two_nodes();
    // Carried lists hold one value per node in node order; each must gain one entry for every
    // inserted node, at that node's index.
    std::vector<double> wsel{10, 8};
    std::vector<double> q{100, 80};
    const std::array<std::vector<double>*, 2> carried{&wsel, &q};
    // The face at 490 brings its own section, yet its carried values are still interpolated by
    // position like those of the face without one.
    insert_opening_sections(r, {{std::nullopt, 510}, {rectangle(0, 0, low_walls), 490}}, slices, carried);
    // 510 at weight 0.45: 10 - 0.9, 100 - 9; 490 at 20/110 from there: 9.1 - 0.2, 91 - 2.
    ASSERT_EQ(r.size(), 4u);
    ASSERT_EQ(wsel.size(), 4u);
    ASSERT_EQ(q.size(), 4u);
    // End entries keep their values; only entries for the new nodes are computed.
    EXPECT_EQ(wsel[0], 10);
    EXPECT_NEAR(wsel[1], 9.1, round_off);
    EXPECT_NEAR(wsel[2], 8.9, round_off);
    EXPECT_NEAR(q[1], 91, round_off);
    EXPECT_NEAR(q[2], 89, round_off);
    EXPECT_EQ(wsel[3], 8);
    EXPECT_EQ(q[3], 80);
}

TEST(InsertOpeningSections, ACarriedListShorterThanTheNodesEndsTheCall) {
    NodeList r = two_nodes();
    std::vector<double> short_list{10};
    const std::array<std::vector<double>*, 1> carried{&short_list};
    // One value for two nodes breaks the rule that each carried list matches the node count, and
    // the call throws.
    EXPECT_THROW(insert_opening_sections(r, {{std::nullopt, 510}}, slices, carried), BrokenInvariant);
}

TEST(InsertOpeningSections, NaNStationCannotBeOrdered) {
    NodeList r = two_nodes();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With two openings the sort must compare the NaN station, so the call fails with this
    // message.
    EXPECT_EQ(broken_message([&] { insert(r, {{std::nullopt, 500}, {std::nullopt, nan}}); }),
              "bridge opening station is not a number and cannot be ordered");
    // Alone it is never compared, and matches no node and no interval.
    insert(r, {{std::nullopt, nan}});
    // The lone NaN opening is skipped, so the list keeps its two nodes.
    EXPECT_EQ(node_stations(r).size(), 2u);
}

// One search case: node stations, the two face stations, and the index of the expected upstream
// face node, or none.
struct FaceCase {
    const char* name;
    std::vector<double> nodes;
    double upstream;
    double downstream;
    std::optional<std::size_t> node;
};

// Matches are within 1e-4 inclusive: 1e-4 above node 0 still matches it, 2e-4 does not. A node
// between the faces gives none, and a zero-length bridge between two nodes gives the upper one, so
// one at the last node or above the reach gives none.
const FaceCase face_cases[] = {
    {"NeighbouringFaceNodes", {600, 510, 490, 400}, 510, 490, 1},
    {"WithinTolerance", {600, 510, 490, 400}, 510 + 5e-5, 490 - 5e-5, 1},
    {"BoundIncluded", {0, -20}, 1e-4, -20, 0},
    {"JustBeyondBound", {0, -20}, 2e-4, -20, std::nullopt},
    {"FacesNotNeighbours", {600, 510, 500, 490, 400}, 510, 490, std::nullopt},
    {"NoLengthBetweenNodes", {600, 400}, 500, 500, 0},
    {"NoLengthAtUpperNode", {600, 400}, 600, 600, 0},
    {"NoLengthAtSecondNode", {600, 500, 400}, 500, 500, 1},
    {"NoLengthAtLastNode", {600, 400}, 400, 400, std::nullopt},
    {"NoLengthAboveTheReach", {600, 400}, 700, 700, std::nullopt},
    {"OneNode", {600}, 600, 600, std::nullopt},
};

class FindFaceNode : public testing::TestWithParam<FaceCase> {};

TEST_P(FindFaceNode, UpstreamFaceNode) {
    const FaceCase& c = GetParam();
    // find_face_node reads only stations, so nodes_at lists without sections or tables are enough.
    EXPECT_EQ(find_face_node(c.upstream, c.downstream, nodes_at(c.nodes)), c.node);
}

INSTANTIATE_TEST_SUITE_P(All, FindFaceNode, testing::ValuesIn(face_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// One removal case: node stations, the bridges' face pairs, and the stations expected to remain.
struct EnclosedCase {
    const char* name;
    std::vector<double> nodes;
    std::vector<FaceStations> faces;
    std::vector<double> kept;
};

// A NaN face compares false with every station, so its bridge encloses no node.
const double nan_face = std::numeric_limits<double>::quiet_NaN();

// A node goes only when it lies between a bridge's faces by more than 1e-4: 510 − 5e-5 stays, 510
// − 2e-4 goes. A face more than 1e-4 beyond an end node or a zero-length bridge removes nothing,
// and each pair removes its own nodes, as 550 and 450 go here.
const EnclosedCase enclosed_cases[] = {
    {"NodeBetweenTheFaces", {600, 500, 400}, {{510, 490}}, {600, 400}},
    {"SeveralNodesBetween", {600, 505, 500, 495, 400}, {{510, 490}}, {600, 400}},
    {"NodesAtTheFacesStay", {600, 510, 500, 490, 400}, {{510, 490}}, {600, 510, 490, 400}},
    {"WithinToleranceOfAFaceStays", {600, 510 - 5e-5, 500, 490 + 5e-5, 400}, {{510, 490}},
     {600, 510 - 5e-5, 490 + 5e-5, 400}},
    {"JustBeyondToleranceGoes", {600, 510 - 2e-4, 400}, {{510, 490}}, {600, 400}},
    {"NoLengthEnclosesNothing", {600, 500, 400}, {{500, 500}}, {600, 500, 400}},
    {"UpstreamFaceAboveTheReach", {600, 500, 400}, {{700, 490}}, {600, 500, 400}},
    {"DownstreamFaceBelowTheReach", {600, 500, 400}, {{510, 300}}, {600, 500, 400}},
    {"FacesAtTheEndNodesWithinTolerance", {600, 500, 400}, {{600 + 1e-4, 400 - 1e-4}}, {600, 400}},
    {"NaNFaceEnclosesNothing", {600, 500, 400}, {{nan_face, 490}}, {600, 500, 400}},
    {"EachBridgeInTurn", {600, 550, 500, 450, 400}, {{560, 540}, {460, 440}}, {600, 500, 400}},
};

class TakeOutEnclosedNodes : public testing::TestWithParam<EnclosedCase> {};

TEST_P(TakeOutEnclosedNodes, StrictlyBetweenFacesWithinTheReach) {
    const EnclosedCase& c = GetParam();
    NodeList nodes = nodes_at(c.nodes);
    take_out_enclosed_nodes(nodes, c.faces);
    EXPECT_EQ(node_stations(nodes), c.kept);
}

INSTANTIATE_TEST_SUITE_P(All, TakeOutEnclosedNodes, testing::ValuesIn(enclosed_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocateBridgeFaces, OnePerPairInOrder) {
    const NodeList nodes = nodes_at({600, 510, 490, 400});
    // One result per face pair in the given order: 510/490 are nodes 1 and 2, giving 1; 700/650
    // lie above the reach, giving none; the zero-length 450 lies between 490 and 400, giving 2.
    EXPECT_EQ(locate_bridge_faces({{510, 490}, {700, 650}, {450, 450}}, nodes),
              (std::vector<std::optional<std::size_t>>{1, std::nullopt, 2}));
    // No pairs give an empty list.
    EXPECT_TRUE(locate_bridge_faces({}, nodes).empty());
}

}  // namespace
}  // namespace velmora::bridge_interior
