// One bridge at one discharge: units, tailwater handling, head loss and the regime
// label.
#include "structures/bridge/solve_bridge.hpp"

#include <gtest/gtest.h>

#include <string>

#include "bridge_test_support.hpp"
#include "structures/bridge/high_flow.hpp"
#include "structures/bridge/low_flow.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using testing::ten_metres;
using geometry::UnitSystem;

const geometry::PropertyTable& two_metres() {
    static const geometry::PropertyTable table = testing::rectangle_table(2.0, 0.0);
    return table;
}

using testing::PlainBridge;

struct LabelCase {
    const char* name;
    PlainBridge bridge;
    bool narrow_upstream;  // a 2 m upstream face against the 10 m downstream face
    double q;
    double tw;
    const char* label;
};

PlainBridge with_pier() {
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 1;
    return b;
}

PlainBridge deck_at(double low, double high, std::int32_t high_flow_method = 0) {
    PlainBridge b;
    b.low_chord = low;
    b.high_chord = high;
    b.params.high_flow_method = high_flow_method;
    return b;
}

// The classes of the low-flow tests (subcritical pier contraction, critical depth in
// a narrower upstream face, supercritical tailwater), and high flow from a tailwater
// exactly at the low chord on.
const LabelCase label_cases[] = {
    {"ClassA", with_pier(), false, 20.0, 2.0, "low_a"},
    {"ClassB", PlainBridge{}, true, 20.0, 1.4, "low_b"},
    {"ClassC", PlainBridge{}, false, 20.0, 0.5, "low_c"},
    {"TailwaterAtLowChordUnderDeckTop", deck_at(2.0, 4.0), false, 20.0, 2.0, "pressure"},
    {"OverTheDeckTop", deck_at(2.0, 2.5), false, 60.0, 2.2, "weir"},
    {"EnergyMethodWhateverTheLevel", deck_at(2.0, 4.0, 1), false, 20.0, 2.0, "energy"},
};

class BridgeRegimeLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BridgeRegimeLabel, FollowsTheTailwater) {
    const LabelCase& c = GetParam();
    const BridgeSolveResult r = c.bridge.solve(c.q, c.tw, c.narrow_upstream ? two_metres() : ten_metres());
    EXPECT_EQ(r.flow_regime, c.label);
    EXPECT_EQ(r.wsel_down, c.tw);
    EXPECT_EQ(r.head_loss, r.wsel - c.tw);
}

INSTANTIATE_TEST_SUITE_P(All, BridgeRegimeLabel, ::testing::ValuesIn(label_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveBridge, TailwaterBelowTheInvertIsRaisedOnlyForTheHydraulics) {
    const PlainBridge b;
    const BridgeSolveResult r = b.solve(0.01, -1.0);
    const BridgeSolveResult at_invert = b.solve(0.01, 1e-4);
    EXPECT_EQ(r.wsel, at_invert.wsel);
    EXPECT_EQ(r.wsel_down, -1.0);
    EXPECT_EQ(r.head_loss, r.wsel + 1.0);
}

TEST(SolveBridge, SupercriticalTailwaterAgainstTheDeckHoldsAsCriticalDepth) {
    // Energy high flow, Q = 50 in the 10 m rectangle (critical depth 1.366 m) over a
    // low chord of 0.9: tailwaters of 1.0 and 1.2 are both supercritical and hold the
    // water upstream as a tailwater at critical depth does, above themselves.
    PlainBridge b = deck_at(0.9, 3.0, 1);
    b.bridge_length = 0.002;
    const BridgeSolveResult r = b.solve(50.0, 1.0);
    EXPECT_EQ(r.flow_regime, "energy");
    EXPECT_GT(r.wsel, 1.366);
    EXPECT_EQ(r.wsel, b.solve(50.0, 1.2).wsel);
    EXPECT_EQ(r.head_loss, r.wsel - 1.0);
}

TEST(SolveBridge, UsRunInFeet) {
    // The same bridge in feet and cubic feet per second gives the same elevation.
    const BridgeSolveResult m = with_pier().solve(20.0, 2.0);
    const double tw_ft = 2.0 / 0.3048;
    const BridgeSolveResult us = solve_bridge(20.0 / ft3_to_m3, tw_ft, {.low_chord = 5.0 / 0.3048,
            .high_chord = 6.0 / 0.3048, .pier_width = 1.0 / 0.3048, .num_piers = 1, .pier_shape = 0,
            .weir_coeff = 2.6, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0, .units = UnitSystem::USCustomary,
            .bridge_length = 10.0, .deck = nullptr, .interior = nullptr}, BridgeParams{}, ten_metres(), ten_metres());
    EXPECT_EQ(us.flow_regime, "low_a");
    EXPECT_NEAR(us.wsel, m.wsel / 0.3048, 1e-9);
    EXPECT_EQ(us.wsel_down, tw_ft);
}

TEST(SolveBridge, DeckBelowTheLowChordArgumentIsHighFlowAndLabelledSo) {
    // The deck's underside dips to 1.8 while the low chord argument says 2.5: a
    // tailwater of 2 is high flow, and the label names the flow at the deck the level
    // was computed with (its top at 3.5), not the chord arguments.
    const DeckProfile deck{{0.0, 10.0}, {1.8, 2.2}, {3.5, 3.5}};
    const PlainBridge b = deck_at(2.5, 3.0);
    const BridgeSolveResult r = b.solve(20.0, 2.0, ten_metres(), &deck);
    EXPECT_GE(r.wsel, bridge_high_flow(20.0, b.context(&deck), 2.0, ten_metres(), ten_metres()));
    EXPECT_EQ(r.flow_regime, r.wsel >= 3.5 ? "weir" : "pressure");
}

TEST(SolveBridge, RegimeTexts) {
    EXPECT_EQ(bridge_flow_regime_text(BridgeFlowRegime::LowA), "low_a");
    EXPECT_EQ(bridge_flow_regime_text(BridgeFlowRegime::Pressure), "pressure");
}

}  // namespace
}  // namespace velmora::bridge

namespace velmora::bridge {
namespace {

// Pressure flow stands on the tailwater as given. Low chord 2 and deck top 3 over the
// 10 m rectangle, 60 m³/s: with the outlet free the sluice gate on the upstream depth
// Y = z, Q = A_o C sqrt(2g (Y - Z/2 + h_v)), A_o = 10 × 2, Z = 2, C = 0.27 + 0.23
// min(1, Y/Z) = 0.5, h_v = Q² / (2g (10 z)²): z + h_v = 1 + (60 / 10)² / 2g, the same
// for every tailwater under Z/2 = 1 (the orifice, coefficient 0.5, on each of them
// passes more there). The tailwater is never raised to the critical depth of the
// discharge, 1.54 m, against which the orifice would hold the water 0.54 m higher. The
// energy line stays under the deck top: no weir flow.
double sluice_level_of_60() {
    double lo = 2.0;
    double hi = 4.0;
    for (int i = 0; i < 200; ++i) {
        const double z = 0.5 * (lo + hi);
        (z + testing::head_at(60.0, z) - 1.0 < 36.0 / two_g ? lo : hi) = z;
    }
    return 0.5 * (lo + hi);
}

class FreeOutlet : public ::testing::TestWithParam<double> {};

TEST_P(FreeOutlet, SluiceGateOnTheUpstreamDepth) {
    testing::PlainBridge b;
    b.low_chord = 2.0;
    b.high_chord = 3.0;
    b.orifice_coeff = 0.5;
    const BridgeSolveResult r = b.solve(60.0, GetParam());
    EXPECT_NEAR(r.wsel, sluice_level_of_60(), 1e-6);
    EXPECT_LT(r.wsel + testing::head_at(60.0, r.wsel), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Tailwaters, FreeOutlet, ::testing::Values(0.3, 0.6, 0.9));

}  // namespace
}  // namespace velmora::bridge
