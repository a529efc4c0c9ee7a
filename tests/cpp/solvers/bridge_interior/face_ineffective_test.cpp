// Face ineffective areas and the choice of a bridge's block lists.
#include "solvers/bridge_interior/face_ineffective.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/processor/si.hpp"
#include "reach_fixtures.hpp"

namespace velmora::bridge_interior {
namespace {

using namespace testing_reach;
using geometry::IneffectiveFlowAreas;
using geometry::PerBridgeValues;

// Ineffective blocks as (station, elevation) pairs with stations relative to a bridge's origin:
// two blocks on the left side and one on the right.
const IneffectiveFlowAreas relative_blocks{{{2.0, 101.0}, {8.0, 101.5}}, {{60.0, 102.0}}};

// Only the stations move by the origin: 2, 8 and 60 plus 40 give 42, 48 and 100, and the
// elevations stay as they are.
TEST(OffsetIneffectiveBlocks, StationsMoveByTheOrigin) {
    EXPECT_EQ(offset_ineffective_blocks(relative_blocks, 40.0),
              (IneffectiveFlowAreas{{{42.0, 101.0}, {48.0, 101.5}}, {{100.0, 102.0}}}));
    EXPECT_EQ(offset_ineffective_blocks(relative_blocks, std::nullopt), std::nullopt);
    EXPECT_EQ(offset_ineffective_blocks(std::nullopt, 40.0), std::nullopt);
    // A block set with both sides empty comes out as no areas at all, just like a missing origin
    // or missing blocks.
    EXPECT_EQ(offset_ineffective_blocks(IneffectiveFlowAreas{}, 40.0), std::nullopt);
}

// A face section with ineffective areas of its own keeps them, and the per-bridge blocks and
// origin are ignored.
TEST(FaceIneffectiveAreas, SectionAreasOutrankTheBlocks) {
    CrossSection face = rectangle(0, 0, low_walls);
    face.ineffective_flow_areas = IneffectiveFlowAreas{{}, {{3.0, 4.0}}};
    // In a Metric run the section's areas come back untouched, with no offset and no conversion.
    EXPECT_EQ(face_ineffective_areas(face, relative_blocks, 40.0, UnitSystem::Metric), face.ineffective_flow_areas);
    // Metric areas into a US run multiply by the rounded inverse factor.
    EXPECT_EQ(face_ineffective_areas(face, relative_blocks, 40.0, UnitSystem::USCustomary),
              (IneffectiveFlowAreas{{}, {{3.0 * m_to_ft, 4.0 * m_to_ft}}}));

    // Two empty sides say nothing: the per-bridge blocks decide.
    face.ineffective_flow_areas = IneffectiveFlowAreas{};
    // Once both sides of the section's areas are empty, the result is the same as having no face
    // section.
    EXPECT_EQ(face_ineffective_areas(face, relative_blocks, 40.0, UnitSystem::Metric),
              offset_ineffective_blocks(relative_blocks, 40.0));
    EXPECT_EQ(face_ineffective_areas(std::nullopt, relative_blocks, 40.0, UnitSystem::Metric),
              offset_ineffective_blocks(relative_blocks, 40.0));
}

// Each case feeds in the face's own station and elevation lists, the shared lists, and a bridge
// index; picked is the expected (stations, elevations) entry for that bridge.
struct PairCase {
    const char* name;
    std::optional<PerBridgeValues> primary_stations;
    std::optional<PerBridgeValues> primary_elevations;
    std::optional<PerBridgeValues> generic_stations;
    std::optional<PerBridgeValues> generic_elevations;
    std::size_t bridge;
    BlockValues picked;
};

// Stations and elevations are chosen separately. The face entry counts only if it exists and is
// not empty; otherwise the shared entry counts, even an empty one. For example,
// ShortFaceListFallsBack asks for bridge 1, which is past the single face entry, so it gets the
// shared {6} and {60}. BeyondEveryList asks for bridge 3, which no list reaches, so both come back
// empty.
const PairCase pair_cases[] = {
    {"FaceListsFirst", PerBridgeValues{{1, 2}}, PerBridgeValues{{10, 20}}, PerBridgeValues{{5}}, PerBridgeValues{{50}},
     0, {{1, 2}, {10, 20}}},
    {"EmptyFaceEntryYields", PerBridgeValues{{}}, PerBridgeValues{{}}, PerBridgeValues{{5}}, PerBridgeValues{{50}}, 0,
     {{5}, {50}}},
    {"EmptyGenericEntryIsTheAnswer", PerBridgeValues{{}}, std::nullopt, PerBridgeValues{{}}, PerBridgeValues{{}}, 0,
     {{}, {}}},
    {"StationsFromFaceElevationsGeneric", PerBridgeValues{{1}}, PerBridgeValues{{}}, PerBridgeValues{{5}},
     PerBridgeValues{{50}}, 0, {{1}, {50}}},
    {"ShortFaceListFallsBack", PerBridgeValues{{1}}, PerBridgeValues{{10}}, PerBridgeValues{{5}, {6}},
     PerBridgeValues{{50}, {60}}, 1, {{6}, {60}}},
    {"BeyondEveryList", PerBridgeValues{{1}}, PerBridgeValues{{10}}, PerBridgeValues{{5}}, PerBridgeValues{{50}}, 3,
     {{}, {}}},
    {"NoListsAtAll", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, {{}, {}}},
};

class BridgeIneffectivePair : public testing::TestWithParam<PairCase> {};

TEST_P(BridgeIneffectivePair, EachListChosenOnItsOwn) {
    const PairCase& c = GetParam();
    EXPECT_EQ(bridge_ineffective_pair(c.primary_stations, c.primary_elevations, c.generic_stations,
                                      c.generic_elevations, c.bridge),
              c.picked);
}

// Each instance is named after its case's name field, so those names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(All, BridgeIneffectivePair, testing::ValuesIn(pair_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using Blocks = std::optional<geometry::PerBridgeValues>;

// Bridge 0's empty upstream station entry gives way to the shared {2.0}, which pairs with the
// shared elevation 7.0 to make one left block.
TEST(BridgeIneffective, FaceListFallsBackOnTheSharedOne) {
    inputs::BridgeLists lists;
    // Bridge 0's own upstream left stations are empty: the shared entry counts.
    lists.bridge_ineffective_left_stations_upstream = Blocks{geometry::PerBridgeValues{std::vector<double>{}}};
    lists.bridge_ineffective_left_stations = Blocks{geometry::PerBridgeValues{{2.0}}};
    lists.bridge_ineffective_left_elevations = Blocks{geometry::PerBridgeValues{{7.0}}};
    const std::optional<geometry::IneffectiveFlowAreas> up = bridge_ineffective_upstream(lists, 0);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->left_blocks, (std::vector<geometry::IneffectiveBlock>{{2.0, 7.0}}));
    EXPECT_TRUE(up->right_blocks.empty());
    // The downstream face has no lists of its own: the shared ones again.
    EXPECT_EQ(bridge_ineffective_downstream(lists, 0), up);
    // The face's own entry, when not empty, wins.
    lists.bridge_ineffective_left_stations_downstream = Blocks{geometry::PerBridgeValues{{3.0}}};
    // The downstream face's own station 3.0 pairs with the shared elevation 7.0, since that face
    // has no elevation list of its own.
    EXPECT_EQ(bridge_ineffective_downstream(lists, 0)->left_blocks,
              (std::vector<geometry::IneffectiveBlock>{{3.0, 7.0}}));
}

// Empty left stations give no left block, and right stations without right elevations give no
// right block. With neither side holding a block, the result is none.
TEST(BridgeIneffective, SharedEntryEmptyOrUnpairedGivesNone) {
    inputs::BridgeLists lists;
    // A present but empty shared entry is taken as it is: no fallback further.
    lists.bridge_ineffective_left_stations = Blocks{geometry::PerBridgeValues{std::vector<double>{}}};
    lists.bridge_ineffective_left_elevations = Blocks{geometry::PerBridgeValues{{7.0}}};
    EXPECT_FALSE(bridge_ineffective_upstream(lists, 0).has_value());
    // Stations without elevations make no block either.
    lists.bridge_ineffective_right_stations_upstream = Blocks{geometry::PerBridgeValues{{9.0}}};
    EXPECT_FALSE(bridge_ineffective_upstream(lists, 0).has_value());
}

}  // namespace
}  // namespace velmora::bridge_interior
