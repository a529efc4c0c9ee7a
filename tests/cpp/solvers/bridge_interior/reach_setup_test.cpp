// Bridges placed into hand-built steady reaches and unsteady grids.
#include "solvers/bridge_interior/reach_setup.hpp"

#include <gtest/gtest.h>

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
    if (c.upstream) input.upstream_section = rectangle_at(*c.upstream, 0);
    if (c.downstream) input.downstream_section = rectangle_at(*c.downstream, 0);
    EXPECT_EQ(bridge_face_stations(input, 500, c.length), c.faces);
}

INSTANTIATE_TEST_SUITE_P(All, BridgeFaceStations, testing::ValuesIn(face_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nodes at 600 (bed 2) and 400 (bed 0).
Reach two_nodes() { return reach_of({rectangle_at(600, 2), rectangle_at(400, 0)}); }

Nodes setup(const inputs::SteadyInputs& in, Reach& r, UnitSystem units = UnitSystem::Metric) {
    return setup_bridge_interiors(in, units, slices, r.stations, r.tables, r.beds, r.sections);
}

TEST(SetupBridgeInteriors, BridgeWithLengthGetsTwoFaceNodes) {
    inputs::SteadyInputs in;
    in.bridge_stations = {{500}};
    in.bridge_lengths = {{20}};
    Reach r = two_nodes();
    EXPECT_EQ(setup(in, r), Nodes{1});
    EXPECT_EQ(r.stations, (std::vector<double>{600, 510, 490, 400}));
    EXPECT_EQ(r.sections[2], rectangle_at(490, 2));
}

TEST(SetupBridgeInteriors, BridgeWithoutLengthLiesBetweenExistingNodes) {
    inputs::SteadyInputs in;
    in.bridge_stations = {{500, 800, 600}};
    const Reach before = two_nodes();
    Reach r = before;
    // The second lies above the reach; the third's faces are the first node.
    EXPECT_EQ(setup(in, r), (Nodes{0, std::nullopt, 0}));
    EXPECT_EQ(r.stations, before.stations);
    EXPECT_EQ(r.tables, before.tables);
}

TEST(SetupBridgeInteriors, NoBridgesChangeNothing) {
    const Reach before = two_nodes();
    for (const std::optional<std::vector<double>>& stations :
         {std::optional<std::vector<double>>{}, std::optional<std::vector<double>>{std::vector<double>{}}}) {
        inputs::SteadyInputs in;
        in.bridge_stations = stations;
        in.bridge_lengths = {{20}};
        Reach r = before;
        EXPECT_TRUE(setup(in, r).empty());
        EXPECT_EQ(r.stations, before.stations);
    }
}

// Station 1000 ft and length 40 ft: faces 304.8 ± 6.096 m.
TEST(SetupBridgeInteriors, StationAndLengthInFeet) {
    inputs::SteadyInputs in;
    in.bridge_stations = {{1000}};
    in.bridge_lengths = {{40}};
    Reach r = reach_of({rectangle_at(320, 1), rectangle_at(290, 0)});
    EXPECT_EQ(setup(in, r, UnitSystem::USCustomary), Nodes{1});
    ASSERT_EQ(r.stations.size(), 4u);
    EXPECT_NEAR(r.stations[1], 310.896, round_off);
    EXPECT_NEAR(r.stations[2], 298.704, round_off);
}

// Given the wrong way round, the upstream face entry carries the upstream section at
// the higher station, and both sections enter in SI at the face stations.
TEST(SetupBridgeInteriors, FaceSectionsGivenTheWrongWayRound) {
    inputs::SteadyInputs in;
    in.bridge_stations = {{500}};
    const CrossSection up = rectangle_at(480, 1);
    const CrossSection down = rectangle_at(520 / 0.3048, 1, UnitSystem::USCustomary);
    in.bridge_upstream_cross_sections = {{up}};
    in.bridge_downstream_cross_sections = {{down}};
    Reach r = two_nodes();
    EXPECT_EQ(setup(in, r), Nodes{1});
    ASSERT_EQ(r.stations.size(), 4u);
    EXPECT_NEAR(r.stations[1], 520, round_off);
    EXPECT_EQ(r.stations[2], 480);
    CrossSection up_at = up;
    up_at.station = r.stations[1];
    CrossSection down_at = geometry::section_to_si(down);
    down_at.station = 480;
    EXPECT_EQ(r.sections[1], up_at);
    EXPECT_EQ(r.sections[2], down_at);
    EXPECT_EQ(r.beds[1], 1);
    EXPECT_EQ(r.beds[2], 0.3048);
}

// The internal node parts the faces, so no node pair spans the bridge.
TEST(SetupBridgeInteriors, InternalSectionBetweenTheFacesLeavesTheBridgeUnlocated) {
    inputs::SteadyInputs in;
    in.bridge_stations = {{500}};
    in.bridge_lengths = {{20}};
    in.bridge_internal_cross_sections = {{{rectangle_at(500, 1)}}};
    Reach r = two_nodes();
    EXPECT_EQ(setup(in, r), Nodes{std::nullopt});
    EXPECT_EQ(r.stations, (std::vector<double>{600, 510, 500, 490, 400}));
}

TEST(SetupUnsteadyBridgeInteriors, InsertedNodesCarryStateAndSections) {
    inputs::UnsteadyInputs in;
    in.bridges.bridge_stations = {{500}};
    // The upstream face is matched at node 600, whose station its section takes.
    in.bridges.bridge_upstream_cross_sections = {{rectangle_at(600 + 5e-5, 3)}};
    in.bridges.bridge_downstream_cross_sections = {{rectangle_at(580, 1)}};
    Reach r = two_nodes();
    std::vector<CrossSection> sections{*r.sections[0], *r.sections[1]};
    std::vector<double> wsel{10, 8};
    std::vector<double> q{100, 80};
    EXPECT_EQ(setup_unsteady_bridge_interiors(in, UnitSystem::Metric, slices, r.stations, r.tables, r.beds, sections,
                                              wsel, q),
              Nodes{0});
    // The downstream face at 580 lies at weight 0.1 between 600 and 400.
    ASSERT_EQ(r.stations, (std::vector<double>{600, 580, 400}));
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0], rectangle_at(600, 3));
    EXPECT_EQ(sections[1], rectangle_at(580, 1));
    EXPECT_EQ(sections[2], rectangle_at(400, 0));
    EXPECT_EQ(r.beds[0], 3);
    EXPECT_EQ(wsel, (std::vector<double>{10, 10 + 0.1 * (8 - 10), 8}));
    EXPECT_EQ(q, (std::vector<double>{100, 100 + 0.1 * (80 - 100), 80}));
}

TEST(CollectGridSections, EveryNodeNeedsASection) {
    std::vector<CrossSection> sections{rectangle_at(1, 0)};
    collect_grid_sections(clone_node_sections({rectangle_at(7, 0), rectangle_at(8, 0)}), {600, 400}, sections);
    EXPECT_EQ(sections, (std::vector<CrossSection>{rectangle_at(600, 0), rectangle_at(400, 0)}));

    EXPECT_EQ(broken_message([&] { collect_grid_sections({rectangle_at(7, 0), std::nullopt}, {600, 400}, sections); }),
              "unsteady reach grid requires a cross-section at every node");
    EXPECT_EQ(broken_message([&] { collect_grid_sections({rectangle_at(7, 0)}, {}, sections); }),
              "index out of bounds: the len is 0 but the index is 0");
}

}  // namespace
}  // namespace velmora::bridge_interior
