// Abutment records from their raw values, and what they take from the opening.
#include "structures/bridge/abutment.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "utils/broken_invariant.hpp"

namespace velmora::bridge {
namespace {

using geometry::UnitSystem;

TEST(BuildAbutments, SideWidthsIgnoreTheBlockWidth) {
    AbutmentInputs in;
    in.left.width = 3.0;
    in.block_width = 8.0;
    const Abutments a = build_abutments(in, 0.0, 10.0, 1.0, UnitSystem::Metric);
    ASSERT_TRUE(a.left);
    EXPECT_EQ(a.left->width, 3.0);
    EXPECT_EQ(a.left->station, 0.0);
    EXPECT_FALSE(a.right);
}

TEST(BuildAbutments, ZeroLeftWidthGivesOnlyTheRight) {
    AbutmentInputs in;
    in.left.width = 0.0;
    in.right.width = 5.0;
    in.right.station = 9.0;
    const Abutments a = build_abutments(in, 0.0, 10.0, 1.0, UnitSystem::Metric);
    EXPECT_FALSE(a.left);
    ASSERT_TRUE(a.right);
    EXPECT_EQ(a.right->station, 9.0);
}

TEST(BuildAbutments, BlockWidthSplitsBetweenDefaultStations) {
    AbutmentInputs in;
    in.block_width = 4.0;
    const Abutments a = build_abutments(in, 1.0, 9.0, 1.0, UnitSystem::Metric);
    ASSERT_TRUE(a.left && a.right);
    EXPECT_EQ(a.left->width, 2.0);
    EXPECT_EQ(a.left->station, 1.0);
    EXPECT_EQ(a.right->width, 2.0);
    EXPECT_EQ(a.right->station, 9.0);
    EXPECT_FALSE(a.left->top_elevation);
    in.block_width = 0.0;
    const Abutments none = build_abutments(in, 1.0, 9.0, 1.0, UnitSystem::Metric);
    EXPECT_FALSE(none.left || none.right);
}

TEST(BuildAbutments, UsBlockWidthOverSkewFloor) {
    AbutmentInputs in;
    in.block_width = 10.0;
    const Abutments a = build_abutments(in, 0.0, 10.0, 0.52, UnitSystem::USCustomary);
    ASSERT_TRUE(a.left);
    EXPECT_EQ(a.left->width, 10.0 * 0.3048 / 0.52 / 2);
}

TEST(BuildAbutment, UsValuesConvertedDefaultStationNot) {
    const auto a = build_abutment({10.0, std::nullopt, 20.0, std::vector<double>{0.0, 10.0},
                                   std::vector<double>{20.0, 22.0}},
                                  3.0, UnitSystem::USCustomary, 1.0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->station, 3.0);
    EXPECT_EQ(a->width, 10.0 * 0.3048);
    EXPECT_EQ(a->top_elevation, 20.0 * 0.3048);
    EXPECT_EQ(a->top_profile_elevations, (std::vector<double>{20.0 * 0.3048, 22.0 * 0.3048}));
}

TEST(BuildAbutment, WidthAtOrBelowOneMillionthInInputUnits) {
    EXPECT_FALSE(build_abutment({1e-6, 0.0, std::nullopt, std::nullopt, std::nullopt}, 0.0, UnitSystem::Metric, 1.0));
    EXPECT_TRUE(build_abutment({2e-6, 0.0, std::nullopt, std::nullopt, std::nullopt}, 0.0, UnitSystem::Metric, 1.0));
}

TEST(BuildAbutment, SinglePointProfileIsDropped) {
    const auto a = build_abutment({10.0, 0.0, 4.0, std::vector<double>{5.0}, std::vector<double>{1.0}}, 0.0,
                                  UnitSystem::Metric, 1.0);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->top_profile_stations.empty());
    // The single top elevation applies: 1 m of water over a top at 4 on 10 m.
    EXPECT_DOUBLE_EQ(abutment_overtopped_area(*a, 5.0, 0.0, true), 10.0);
}

TEST(BuildAbutment, ProfilesOfDifferentLengthsAreKeptButUnused) {
    const auto a = build_abutment({10.0, 0.0, std::nullopt, std::vector<double>{0.0, 5.0, 10.0},
                                   std::vector<double>{1.0, 2.0}},
                                  0.0, UnitSystem::Metric, 1.0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->top_profile_stations.size(), 3u);
    EXPECT_EQ(a->top_profile_elevations.size(), 2u);
    EXPECT_EQ(abutment_top_at(*a, 5.0, -1.0), -1.0);  // falls back to the face invert
}

TEST(GatherAbutmentInputs, ElementIOrAbsent) {
    inputs::BridgeLists lists;
    lists.bridge_abutment_left_widths = std::vector<double>{1.0, 2.0};
    lists.bridge_abutment_left_stations = std::vector<double>{1.0, 2.0};
    lists.bridge_abutment_left_top_profile_stations = std::vector<std::vector<double>>{{0.0, 1.0}, {2.0, 3.0}};
    const AbutmentInputs in = gather_abutment_inputs(lists, 1);
    EXPECT_EQ(in.left.width, 2.0);
    EXPECT_FALSE(in.right.width);
    EXPECT_EQ(in.left.station, 2.0);
    EXPECT_EQ(in.left.top_profile_stations, (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(in.block_width, 0.0);
    lists.bridge_abutment_block_widths = std::vector<double>{5.0, 6.0, 7.0};
    const AbutmentInputs beyond = gather_abutment_inputs(lists, 2);
    EXPECT_FALSE(beyond.left.width);
    EXPECT_FALSE(beyond.left.top_profile_stations);
    EXPECT_EQ(beyond.block_width, 7.0);
}

Abutment plain(double station, double width) {
    Abutment a;
    a.station = station;
    a.width = width;
    return a;
}

TEST(AbutmentOvertopping, WithoutTopTheFullDepthAboveTheInvert) {
    // Left abutment 0..5, no top elevation, water 3 above the invert: 3 × 5 = 15 m².
    const Abutment a = plain(0.0, 5.0);
    EXPECT_DOUBLE_EQ(abutment_overtopped_area(a, 3.0, 0.0, true), 15.0);
    EXPECT_DOUBLE_EQ(abutment_overtopped_width(a, 3.0, 0.0, true), 5.0);
}

// An abutment without a top profile: a station that is not a number ends the call
// as a profiled one does.
TEST(AbutmentOvertopping, EndsOfAPlainFootprint) {
    const Abutment nan_station = plain(std::numeric_limits<double>::quiet_NaN(), 5.0);
    try {
        abutment_overtopped_area(nan_station, 3.0, 0.0, true);
        ADD_FAILURE() << "a station that is not a number was summed";
    } catch (const BrokenInvariant& e) {
        EXPECT_EQ(e.message, "abutment breakpoint is not a number");
    }
    // Right abutment at 10, 4 wide: footprint 6..10, 2 m of water, 8 m².
    EXPECT_EQ(abutment_overtopped_area(plain(10.0, 4.0), 2.0, 0.0, false), 8.0);
}

TEST(AbutmentOvertopping, TopAboveTheWaterTakesNothing) {
    Abutment a = plain(0.0, 5.0);
    a.top_elevation = 4.0;
    EXPECT_EQ(abutment_overtopped_area(a, 3.0, 0.0, true), 0.0);
    EXPECT_EQ(abutment_overtopped_width(a, 3.0, 0.0, true), 0.0);
}

TEST(AbutmentOvertopping, RightFootprintAndSlopingProfile) {
    // Right abutment 10 - 4 .. 10, top rising from 1 at station 6 to 3 at 10; water
    // at 2 stands 1 deep at 6 and 0 from 8 on: a triangle of 0.5 × 1 × 2 = 1 m²,
    // 2 m wide (the segment 8..10 is dry at both ends).
    Abutment a = plain(10.0, 4.0);
    a.top_profile_stations = {6.0, 10.0};
    a.top_profile_elevations = {1.0, 3.0};
    EXPECT_EQ(abutment_breakpoints(a, 6.0, 10.0), (std::vector<double>{6.0, 10.0}));
    a.top_profile_stations = {6.0, 8.0, 10.0};
    a.top_profile_elevations = {1.0, 2.0, 3.0};
    EXPECT_DOUBLE_EQ(abutment_overtopped_area(a, 2.0, 0.0, false), 1.0);
    EXPECT_DOUBLE_EQ(abutment_overtopped_width(a, 2.0, 0.0, false), 2.0);
}

TEST(AbutmentBreakpoints, NearDuplicatesAndOutsidersDropped) {
    Abutment a = plain(0.0, 5.0);
    a.top_profile_stations = {5e-7, 2.0, 7.0};
    a.top_profile_elevations = {1.0, 1.0, 1.0};
    EXPECT_EQ(abutment_breakpoints(a, 0.0, 5.0), (std::vector<double>{0.0, 2.0, 5.0}));
}

TEST(AbutmentBreakpoints, NotANumberEndsTheCall) {
    Abutment a = plain(0.0, 5.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(abutment_breakpoints(a, 0.0, nan), BrokenInvariant);
}

TEST(AbutmentTop, ProfileHeldBeyondItsEnds) {
    Abutment a = plain(0.0, 5.0);
    a.top_profile_stations = {1.0, 3.0};
    a.top_profile_elevations = {2.0, 4.0};
    EXPECT_EQ(abutment_top_at(a, 0.0, -1.0), 2.0);
    EXPECT_EQ(abutment_top_at(a, 2.5, -1.0), 3.5);
    EXPECT_EQ(abutment_top_at(a, 9.0, -1.0), 4.0);
}

// A profiled abutment built for a bridge carries its footprint; it must sum exactly
// as the same abutment assembled field by field, which works the footprint out at
// every level.
TEST(ProfiledFootprint, SumsAsTheFieldsDoOnBothSides) {
    AbutmentInputs in;
    in.left.width = 5.0;
    in.left.station = 0.0;
    in.left.top_profile_stations = std::vector<double>{-1.0, 2.0, 3.0, 7.0};
    in.left.top_profile_elevations = std::vector<double>{2.0, 1.0, 3.0, 0.5};
    in.right.width = 4.0;
    in.right.station = 10.0;
    in.right.top_profile_stations = std::vector<double>{6.0, 8.0, 10.0};
    in.right.top_profile_elevations = std::vector<double>{1.0, 2.0, 3.0};
    const Abutments built = build_abutments(in, 0.0, 10.0, 1.0, UnitSystem::Metric);
    ASSERT_TRUE(built.left && built.left->footprint && built.right && built.right->footprint);
    // Left 0..5: breakpoints 0, 2, 3, 5; right 6..10: 6, 8, 10.
    EXPECT_EQ(built.left->footprint->stations, (std::vector<double>{0.0, 2.0, 3.0, 5.0}));
    EXPECT_EQ(built.right->footprint->stations, (std::vector<double>{6.0, 8.0, 10.0}));
    for (const bool is_left : {true, false}) {
        Abutment by_hand = is_left ? *built.left : *built.right;
        by_hand.footprint.reset();
        const Abutment& a = is_left ? *built.left : *built.right;
        for (const double level : {-1.0, 0.5, 1.0, 1.7, 2.0, 2.5, 3.0, 4.0}) {
            EXPECT_EQ(abutment_overtopped_area(a, level, 0.0, is_left),
                      abutment_overtopped_area(by_hand, level, 0.0, is_left)) << level;
            EXPECT_EQ(abutment_overtopped_width(a, level, 0.0, is_left),
                      abutment_overtopped_width(by_hand, level, 0.0, is_left)) << level;
        }
    }
    // The hand-worked right case above: water at 2 over the top rising from 1 to 3.
    EXPECT_DOUBLE_EQ(abutment_overtopped_area(*built.right, 2.0, 0.0, false), 1.0);
    EXPECT_DOUBLE_EQ(abutment_overtopped_width(*built.right, 2.0, 0.0, false), 2.0);
}

// A footprint is worked out only where the sums would take the profile: never for
// a plain top, a one-point profile or an end that is not a number (which ends the
// call when the area is asked for, as before).
TEST(ProfiledFootprint, OnlyForAUsableProfileWithOrderableEnds) {
    Abutment a = plain(0.0, 5.0);
    EXPECT_FALSE(profiled_footprint(a, true));
    a.top_profile_stations = {1.0, 2.0};
    a.top_profile_elevations = {1.0};
    EXPECT_FALSE(profiled_footprint(a, true));
    a.top_profile_elevations = {1.0, 1.0};
    ASSERT_TRUE(profiled_footprint(a, true));
    EXPECT_EQ(profiled_footprint(a, true)->tops, (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    a.station = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(profiled_footprint(a, true));
}

}  // namespace
}  // namespace velmora::bridge
