// Deck profiles: validity, and what a deck does to the pressure-flow area and the
// weir length.
#include "structures/bridge/deck.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bridge_test_support.hpp"
#include "structures/bridge/opening_geometry.hpp"

namespace velmora::bridge {
namespace {

using geometry::UnitSystem;
using Values = std::optional<std::vector<double>>;

struct DeckCase {
    const char* name;
    Values stations;
    Values lows;
    Values highs;
};

const double nan = std::numeric_limits<double>::quiet_NaN();

const DeckCase no_deck_cases[] = {
    {"RepeatedStation", std::vector<double>{0, 10, 10}, std::vector<double>{1, 1, 1}, std::vector<double>{2, 2, 2}},
    {"DecreasingStation", std::vector<double>{0, 10, 5}, std::vector<double>{1, 1, 1}, std::vector<double>{2, 2, 2}},
    {"StationNotANumber", std::vector<double>{nan, 10}, std::vector<double>{1, 1}, std::vector<double>{2, 2}},
    {"ShortHighList", std::vector<double>{0, 5, 10}, std::vector<double>{1, 1, 1}, std::vector<double>{2, 2}},
    {"SinglePoint", std::vector<double>{0}, std::vector<double>{1}, std::vector<double>{2}},
    {"MissingLowList", std::vector<double>{0, 10}, std::nullopt, std::vector<double>{2, 2}},
};

class DeckGeometryNone : public ::testing::TestWithParam<DeckCase> {};

TEST_P(DeckGeometryNone, GivesNoDeck) {
    const DeckCase& c = GetParam();
    EXPECT_FALSE(deck_geometry(c.stations, c.lows, c.highs, UnitSystem::Metric));
}

INSTANTIATE_TEST_SUITE_P(All, DeckGeometryNone, ::testing::ValuesIn(no_deck_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeckGeometry, UsListsInMetres) {
    const auto deck = deck_geometry(std::vector<double>{0, 100}, std::vector<double>{10, 12},
                                    std::vector<double>{14, 15}, UnitSystem::USCustomary);
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->stations, (std::vector<double>{0.0, 100 * 0.3048}));
    EXPECT_EQ(deck->low_elevations, (std::vector<double>{10 * 0.3048, 12 * 0.3048}));
    EXPECT_EQ(deck->high_elevations, (std::vector<double>{14 * 0.3048, 15 * 0.3048}));
    EXPECT_TRUE(is_valid_deck(*deck));
}

BridgeContext deck_context(const DeckProfile& deck) {
    return build_bridge_context({.low_chord = 0.0, .high_chord = 0.0, .pier_width = 0.0, .num_piers = 0,
            .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0,
            .units = UnitSystem::Metric, .bridge_length = 10.0, .deck = &deck, .interior = nullptr}, BridgeParams{});
}

TEST(PressureFlowArea, FlatDeckIsTheRectangleUnderIt) {
    // Deck 0..10 at 2 over an invert at 0: 10 × 2 = 20 m², shape ratio 1.
    const BridgeContext ctx = deck_context({{0.0, 10.0}, {2.0, 2.0}, {3.0, 3.0}});
    const auto table = testing::rectangle_table(10.0, 0.0);
    EXPECT_DOUBLE_EQ(pressure_flow_area(ctx, table, table), 20.0);
}

TEST(PressureFlowArea, SlopingUndersideRaisesTheShapeRatio) {
    // Underside from 2 to 3: its area 0.5 × (2 + 3) × 10 = 25 over the 10 × 2 under
    // its lowest point gives r = 1.25 on the base area 20: 25 m².
    const BridgeContext ctx = deck_context({{0.0, 10.0}, {2.0, 3.0}, {4.0, 4.0}});
    const auto table = testing::rectangle_table(10.0, 0.0);
    EXPECT_DOUBLE_EQ(pressure_flow_area(ctx, table, table), 25.0);
}

TEST(PressureFlowArea, WithoutDeckTheSmallerFaceOpening) {
    // Low chord 2, inverts 0 and 0.5: 10 × 2 and 10 × 1.5; the smaller is 15 m².
    testing::PlainBridge b;
    b.low_chord = 2.0;
    b.z_down = 0.5;
    const auto table = testing::rectangle_table(10.0, 0.0);
    EXPECT_DOUBLE_EQ(pressure_flow_area(b.context(), table, table), 15.0);
}

TEST(NetOpeningArea, LowChordBelowTheInvertLeavesTheFloor) {
    testing::PlainBridge b;
    b.low_chord = -1.0;
    const auto table = testing::rectangle_table(10.0, 0.0);
    EXPECT_EQ(net_opening_area(b.context(), table, 0.0, Face::Upstream), 1e-4);
}

TEST(OvertoppedDeckLength, TheDeckWhoseTopLiesBelowTheEnergy) {
    // A V-shaped top: 4 m at the ends, 3 m in the middle, two segments of 5 m. At 3.4
    // each is overtopped over 0.4 of its length, at 3.6 over 0.6, above 4 whole; at the
    // low point nowhere, and the fallback stands.
    const BridgeContext ctx = deck_context({{0.0, 5.0, 10.0}, {2.0, 2.0, 2.0}, {4.0, 3.0, 4.0}});
    EXPECT_DOUBLE_EQ(overtopped_deck_length(ctx, 3.4, 0.0), 4.0);
    EXPECT_DOUBLE_EQ(overtopped_deck_length(ctx, 3.6, 0.0), 6.0);
    EXPECT_EQ(overtopped_deck_length(ctx, 4.5, 0.0), 10.0);
    EXPECT_EQ(overtopped_deck_length(ctx, 3.0, 0.0), 0.001);
    EXPECT_EQ(overtopped_deck_length(ctx, 3.0, 7.0), 7.0);
}

TEST(OvertoppedDeckLength, NeverFallsAsTheEnergyRises) {
    // Lowest at one end, with a short first segment: whole segments counted by their
    // midpoints would give the fallback (here a 100 m valley) up to the first midpoint
    // and 2 m just above it.
    const BridgeContext ctx = deck_context({{0.0, 2.0, 20.0}, {2.0, 2.0, 2.0}, {3.0, 3.2, 4.0}});
    double last = 0.0;
    for (int i = 1; i <= 200; ++i) {
        const double e = 3.0 + 0.006 * i;
        const double l = overtopped_deck_length(ctx, e, 100.0);
        if (l != 100.0) {
            EXPECT_GE(l, last) << "at " << e;
            last = l;
        }
    }
    EXPECT_EQ(last, 20.0);
}

TEST(OvertoppedDeckLength, NoDeckReturnsTheFallbackUnchanged) {
    testing::PlainBridge b;
    EXPECT_EQ(overtopped_deck_length(b.context(), 100.0, 0.0), 0.0);
    EXPECT_EQ(overtopped_deck_length(b.context(), 100.0, 12.5), 12.5);
}

}  // namespace
}  // namespace velmora::bridge
