// Passage in the supercritical direction: the tailwater whose forward computation
// gives the known upstream elevation.
#include "structures/bridge/supercritical.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "bridge_test_support.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/high_flow.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using testing::ten_metres;
using geometry::UnitSystem;

// Low chord and deck top as given, the method values in `params`.
double tailwater(double q, double low_chord, double high_chord, double ws_up, const BridgeParams& params,
                 double pier_width = 0.0, std::int32_t num_piers = 0) {
    testing::PlainBridge b;
    b.low_chord = low_chord;
    b.high_chord = high_chord;
    b.params = params;
    b.pier_width = pier_width;
    b.num_piers = num_piers;
    return b.tailwater(q, ws_up);
}

TEST(Supercritical, BelowTheLowChordInvertsLowFlow) {
    // Yarnell turns a tailwater of 2 into 2 + 2K (K + 10 omega - 0.6)(alpha + 15
    // alpha⁴) h_v (the pier case of the low-flow tests); the search finds 2 back to
    // within the 1e-4 it allows on the upstream elevation.
    const double k = 1.25;
    const double h_v = 1.0 / 19.6133;
    const double alpha = 2.0 / 18.0;
    const double ws_up = 2.0 + 2 * k * (k + 10 * (h_v / 2) - 0.6) * (alpha + 15 * std::pow(alpha, 4)) * h_v;
    BridgeParams params;
    params.low_flow_method = 1;
    EXPECT_NEAR(tailwater(20.0, 5.0, 6.0, ws_up, params, 1.0, 1), 2.0, 2e-4);
}

TEST(Supercritical, EnergyMethodAtTheDeck) {
    BridgeParams params;
    params.high_flow_method = 1;
    const double tw = tailwater(20.0, 2.0, 3.0, 2.5, params);
    const BridgeContext ctx = build_bridge_context({.low_chord = 2.0, .high_chord = 3.0, .pier_width = 0.0,
            .num_piers = 0, .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0,
            .units = UnitSystem::Metric, .bridge_length = 10.0, .deck = nullptr, .interior = nullptr}, params);
    EXPECT_LT(tw, 2.5);
    EXPECT_NEAR(bridge_energy_wsel(20.0, tw, ctx, {ten_metres(), ten_metres()}, false), 2.5, 1e-4);
}

TEST(Supercritical, PressureFlowUnderTheDeckTop) {
    // Upstream at 3 under a deck from 2 to 4: the orifice of 20 m² with C = 0.8 passes
    // 20 m³/s where 3 + h_v(3) - tw = (20 / 16)² / 2g.
    const double expected = 3.0 + 400.0 / (two_g * 900.0) - 1.5625 / two_g;
    EXPECT_NEAR(tailwater(20.0, 2.0, 4.0, 3.0, BridgeParams{}), expected, 1e-7);
}

TEST(Supercritical, UsResultInFeet) {
    const double metric = tailwater(20.0, 2.0, 4.0, 3.0, BridgeParams{});
    const double feet = bridge_supercritical(20.0 / ft3_to_m3, 3.0 / 0.3048, {.low_chord = 2.0 / 0.3048,
            .high_chord = 4.0 / 0.3048, .pier_width = 0.0, .num_piers = 0, .pier_shape = 0, .weir_coeff = 2.6,
            .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0, .units = UnitSystem::USCustomary,
            .bridge_length = 10.0, .deck = nullptr, .interior = nullptr}, BridgeParams{}, ten_metres(), ten_metres());
    EXPECT_NEAR(feet, metric / 0.3048, 1e-6);
}

TEST(Supercritical, DrownedWeirContinuesWithTheEnergyInverse) {
    // Upstream on the deck with a maximum submergence of 0: the first trial tailwater
    // drowns the weir and the energy inverse answers, as for the energy method.
    BridgeParams drowned;
    drowned.max_weir_submergence = 0.0;
    BridgeParams energy;
    energy.high_flow_method = 1;
    EXPECT_EQ(tailwater(60.0, 2.0, 2.5, 3.0, drowned), tailwater(60.0, 2.0, 2.5, 3.0, energy));
}

TEST(Supercritical, UnderTheDrownedWeirsHeldLevelInvertsTheWeir) {
    // Deck 2 to 2.5, Q = 30: past a tailwater of 6.5418 the forward level stands at the
    // weir's level at its limit, 6.6138. An upstream level of 6.60 lies under it: the
    // tailwater that gives it leaves the weir undrowned.
    testing::PlainBridge b;
    b.low_chord = 2.0;
    b.high_chord = 2.5;
    const double tw = b.tailwater(30.0, 6.60);
    EXPECT_LT(tw, 6.5418);
    EXPECT_NEAR(bridge_high_flow(30.0, b.context(), tw, ten_metres(), ten_metres()), 6.60, 1e-4);
}

}  // namespace
}  // namespace velmora::bridge
