// Bridges placed into hand-built steady reaches and unsteady grids.
#include "solvers/bridge_interior/reach_setup.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "geometry/processor/si.hpp"
#include "reach_fixtures.hpp"

namespace velmora::bridge_interior {
namespace {

using namespace testing_reach;

using Nodes = std::vector<std::optional<std::size_t>>;

// Face stations in feet become metres by one product and one sum.
constexpr double round_off = 1e-9;  // m
const double nan = std::numeric_limits<double>::quiet_NaN();

struct FaceCase {
    const char* name;
    std::optional<double> upstream;    // station of the upstream face section, m
    std::optional<double> downstream;  // station of the downstream face section, m
    double length;                     // m
    FaceStations faces;
};

const FaceCase face_cases[] = {
    {"CentredOnTheStation", std::nullopt, std::nullopt, 20, {510, 490}},
    {"NoLengthAtTheStation", std::nullopt, std::nullopt, 0, {500, 500}},
    {"UpstreamSectionThenLength", 530.0, std::nullopt, 20, {530, 510}},
    {"UpstreamSectionOnly", 530.0, std::nullopt, 0, {530, 530}},
    {"DownstreamSectionThenLength", std::nullopt, 470.0, 20, {490, 470}},
    {"DownstreamSectionOnly", std::nullopt, 470.0, -5, {470, 470}},
    {"BothSectionsOutrankTheLength", 530.0, 470.0, 20, {530, 470}},
    {"BothSectionsReversed", 470.0, 530.0, 20, {530, 470}},
    {"NaNFaceTakesTheOther", nan, 470.0, 20, {470, 470}},
};

class BridgeFaceStations : public testing::TestWithParam<FaceCase> {};

TEST_P(BridgeFaceStations, FromSectionsElseStationAndLength) {
    const FaceCase& c = GetParam();
    BridgeInteriorInput input;
    if (c.upstream) input.upstream_section = rectangle(*c.upstream, 0, low_walls);
    if (c.downstream) input.downstream_section = rectangle(*c.downstream, 0, low_walls);
    EXPECT_EQ(bridge_face_stations(input, 500, c.length), c.faces);
}

INSTANTIATE_TEST_SUITE_P(All, BridgeFaceStations, testing::ValuesIn(face_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nodes at 600 (bed 2) and 400 (bed 0).
NodeList two_nodes() { return reach_of({rectangle(600, 2, low_walls), rectangle(400, 0, low_walls)}); }

Nodes setup(const inputs::BridgeLists& bridges, NodeList& r, UnitSystem units = UnitSystem::Metric) {
    return setup_bridge_interiors(bridges, units, slices, r);
}

TEST(SetupBridgeInteriors, BridgeWithLengthGetsTwoFaceNodes) {
    inputs::BridgeLists in;
    in.bridge_stations = {{500}};
    in.bridge_lengths = {{20}};
    NodeList r = two_nodes();
    EXPECT_EQ(setup(in, r), Nodes{1});
    EXPECT_EQ(node_stations(r), (std::vector<double>{600, 510, 490, 400}));
    EXPECT_EQ(r[2].section, rectangle(490, 2, low_walls));
}

TEST(SetupBridgeInteriors, BridgeWithoutLengthLiesBetweenExistingNodes) {
    inputs::BridgeLists in;
    in.bridge_stations = {{500, 800, 600}};
    const NodeList before = two_nodes();
    NodeList r = before;
    // The second lies above the reach; the third's faces are the first node.
    EXPECT_EQ(setup(in, r), (Nodes{0, std::nullopt, 0}));
    EXPECT_EQ(r, before);
}

TEST(SetupBridgeInteriors, NoBridgesChangeNothing) {
    const NodeList before = two_nodes();
    for (const std::optional<std::vector<double>>& stations :
         {std::optional<std::vector<double>>{}, std::optional<std::vector<double>>{std::vector<double>{}}}) {
        inputs::BridgeLists in;
        in.bridge_stations = stations;
        in.bridge_lengths = {{20}};
        NodeList r = before;
        EXPECT_TRUE(setup(in, r).empty());
        EXPECT_EQ(node_stations(r), node_stations(before));
    }
}

// Station 1000 ft and length 40 ft: faces 304.8 ± 6.096 m.
TEST(SetupBridgeInteriors, StationAndLengthInFeet) {
    inputs::BridgeLists in;
    in.bridge_stations = {{1000}};
    in.bridge_lengths = {{40}};
    NodeList r = reach_of({rectangle(320, 1, low_walls), rectangle(290, 0, low_walls)});
    EXPECT_EQ(setup(in, r, UnitSystem::USCustomary), Nodes{1});
    ASSERT_EQ(node_stations(r).size(), 4u);
    EXPECT_NEAR(r[1].station, 310.896, round_off);
    EXPECT_NEAR(r[2].station, 298.704, round_off);
}

// Given the wrong way round, the upstream face entry carries the upstream section at
// the higher station, and both sections enter in SI at the face stations.
TEST(SetupBridgeInteriors, FaceSectionsGivenTheWrongWayRound) {
    inputs::BridgeLists in;
    in.bridge_stations = {{500}};
    const CrossSection up = rectangle(480, 1, low_walls);
    const CrossSection down = rectangle(520 / 0.3048, 1, low_walls.in(UnitSystem::USCustomary));
    in.bridge_upstream_cross_sections = {{up}};
    in.bridge_downstream_cross_sections = {{down}};
    NodeList r = two_nodes();
    EXPECT_EQ(setup(in, r), Nodes{1});
    ASSERT_EQ(node_stations(r).size(), 4u);
    EXPECT_NEAR(r[1].station, 520, round_off);
    EXPECT_EQ(r[2].station, 480);
    CrossSection up_at = up;
    up_at.station = r[1].station;
    CrossSection down_at = geometry::section_to_si(down);
    down_at.station = 480;
    EXPECT_EQ(r[1].section, up_at);
    EXPECT_EQ(r[2].section, down_at);
    EXPECT_EQ(r[1].bed, 1);
    EXPECT_EQ(r[2].bed, 0.3048);
}

// Internal sections shape the interior but never become nodes: the faces stay
// neighbours, so the bridge is located like one without them.
TEST(SetupBridgeInteriors, InternalSectionsDoNotPartTheFaces) {
    inputs::BridgeLists in;
    in.bridge_stations = {{500, 300}};
    in.bridge_lengths = {{20}};
    in.bridge_internal_cross_sections = {{{rectangle(500, 1, low_walls)}, {rectangle(300, 1, low_walls)}}};
    // The second bridge has no length and no face sections: it lies between the
    // existing nodes however many internal sections it has.
    NodeList r = two_nodes();
    r.push_back(reach_of({rectangle(200, -1, low_walls)})[0]);
    EXPECT_EQ(setup(in, r), (Nodes{1, 3}));
    EXPECT_EQ(node_stations(r), (std::vector<double>{600, 510, 490, 400, 200}));

    // With face sections of its own, likewise.
    in.bridge_upstream_cross_sections = {{rectangle(505, 0.5, low_walls)}};
    in.bridge_downstream_cross_sections = {{rectangle(495, 0.5, low_walls)}};
    r = two_nodes();
    EXPECT_EQ(setup(in, r), (Nodes{1, std::nullopt}));
    EXPECT_EQ(node_stations(r), (std::vector<double>{600, 505, 495, 400}));
    EXPECT_EQ(r[1].section, rectangle(505, 0.5, low_walls));
}

// A section between the faces (here at the bridge's own station) is taken out before
// the faces are placed, its carried values with it: the faces are blended between the
// nodes outside them, just as in the reach without that section, and the bridge is
// located.
TEST(SetupBridgeInteriors, NodesBetweenTheFacesAreTakenOutFirst) {
    inputs::BridgeLists in;
    in.bridge_stations = {{500}};
    in.bridge_lengths = {{20}};
    NodeList with = reach_of({rectangle(600, 2, low_walls), rectangle(500, 1.5, low_walls), rectangle(400, 0, low_walls)});
    NodeList without = two_nodes();
    std::vector<double> wsel_with{10, 99, 8};
    std::vector<double> wsel_without{10, 8};
    const std::array<std::vector<double>*, 1> carried_with{&wsel_with};
    const std::array<std::vector<double>*, 1> carried_without{&wsel_without};
    EXPECT_EQ(setup_bridge_interiors(in, UnitSystem::Metric, slices, with, carried_with), Nodes{1});
    EXPECT_EQ(setup_bridge_interiors(in, UnitSystem::Metric, slices, without, carried_without), Nodes{1});
    EXPECT_EQ(with, without);
    EXPECT_EQ(wsel_with, wsel_without);
}

// In an unsteady grid the inserted nodes take the state at their place, and the
// aligned sections the stations of their nodes.
TEST(SetupBridgeInteriors, InsertedGridNodesCarryStateAndSections) {
    inputs::BridgeLists in;
    in.bridge_stations = {{500}};
    // The upstream face is matched at node 600, whose station its section takes.
    in.bridge_upstream_cross_sections = {{rectangle(600 + 5e-5, 3, low_walls)}};
    in.bridge_downstream_cross_sections = {{rectangle(580, 1, low_walls)}};
    NodeList r = two_nodes();
    std::vector<double> wsel{10, 8};
    std::vector<double> q{100, 80};
    const std::array<std::vector<double>*, 2> carried{&wsel, &q};
    EXPECT_EQ(setup_bridge_interiors(in, UnitSystem::Metric, slices, r, carried), Nodes{0});
    align_grid_sections(r);
    // The downstream face at 580 lies at weight 0.1 between 600 and 400.
    ASSERT_EQ(node_stations(r), (std::vector<double>{600, 580, 400}));
    EXPECT_EQ(r[0].section, rectangle(600, 3, low_walls));
    EXPECT_EQ(r[1].section, rectangle(580, 1, low_walls));
    EXPECT_EQ(r[2].section, rectangle(400, 0, low_walls));
    EXPECT_EQ(r[0].bed, 3);
    EXPECT_EQ(wsel, (std::vector<double>{10, 10 + 0.1 * (8 - 10), 8}));
    EXPECT_EQ(q, (std::vector<double>{100, 100 + 0.1 * (80 - 100), 80}));
}

TEST(AlignGridSections, EveryNodeNeedsASection) {
    NodeList r = reach_of({rectangle(7, 0, low_walls), rectangle(8, 0, low_walls)});
    r[0].station = 600;
    r[1].station = 400;
    align_grid_sections(r);
    EXPECT_EQ(r[0].section, rectangle(600, 0, low_walls));
    EXPECT_EQ(r[1].section, rectangle(400, 0, low_walls));

    r[1].section.reset();
    EXPECT_EQ(broken_message([&] { align_grid_sections(r); }),
              "unsteady reach grid requires a cross-section at every node");
}

}  // namespace
}  // namespace velmora::bridge_interior
