// Pressure flow (orifice and sluice gate), weir flow over the deck and their
// combination on a rectangular opening.
#include "structures/bridge/high_flow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bridge_test_support.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using testing::head_at;
using testing::ten_metres;
using testing::PlainBridge;
using testing::rectangle_table;

// Low chord 2, deck top 3 over a 10 m rectangle: orifice area 10 × 2 = 20 m².
PlainBridge low_deck() {
    PlainBridge b;
    b.low_chord = 2.0;
    b.high_chord = 3.0;
    return b;
}

struct FactorCase {
    const char* name;
    double percent;
    double factor;
};

const FactorCase factor_cases[] = {
    {"Free", 0.0, 1.0},
    {"Negative", -5.0, 1.0},
    {"Row", 50.0, 0.9},
    {"BetweenRows", 97.0, 0.22 + (0.08 - 0.22) * (2.0 / 3.0)},
    {"LastRow", 98.0, 0.08},
    {"BeyondTable", 120.0, 0.08},
};

class WeirSubmergence : public ::testing::TestWithParam<FactorCase> {};

TEST_P(WeirSubmergence, FactorFromTable) {
    EXPECT_DOUBLE_EQ(weir_submergence_factor(GetParam().percent), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(All, WeirSubmergence, ::testing::ValuesIn(factor_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PressureFlow, OrificeWithTheOutletDrowned) {
    // z = 3, tailwater 2.5 over a low chord of 2: 20 × 0.8 × sqrt(2g (3 + h_v - 2.5)).
    const BridgeContext ctx = low_deck().context();
    const double a_o = pressure_flow_area(ctx, ten_metres(), ten_metres());
    ASSERT_DOUBLE_EQ(a_o, 20.0);
    const double expected = 20.0 * 0.8 * std::sqrt(two_g * (3.0 + head_at(30.0, 3.0) - 2.5));
    EXPECT_NEAR(pressure_flow(3.0, 2.5, 30.0, ctx, ten_metres(), a_o), expected, 1e-9);
}

TEST(PressureFlow, SluiceGateWithTheOutletFree) {
    // Tailwater 1 below the low chord: Y = 3, Z = 2, H = 3 - 1 + h_v, C = 0.27 + 0.23
    // × min(1, 1.5) = 0.5; with a given inlet coefficient 0.6, C = 0.6.
    PlainBridge b = low_deck();
    const double h = 3.0 - 0.5 * 2.0 + head_at(30.0, 3.0);
    EXPECT_NEAR(pressure_flow(3.0, 1.0, 30.0, b.context(), ten_metres(), 20.0), 20.0 * 0.5 * std::sqrt(two_g * h),
                1e-9);
    b.params.pressure_flow_coeff_inlet = 0.6;
    EXPECT_NEAR(pressure_flow(3.0, 1.0, 30.0, b.context(), ten_metres(), 20.0), 20.0 * 0.6 * std::sqrt(two_g * h),
                1e-9);
}

TEST(PressureFlow, NothingUntilTheWaterIsAboveTheLowChord) {
    const BridgeContext ctx = low_deck().context();
    EXPECT_EQ(pressure_flow(2.0 + 1e-6, 1.0, 30.0, ctx, ten_metres(), 20.0), 0.0);
    EXPECT_GT(pressure_flow(2.0 + 1e-5, 1.0, 30.0, ctx, ten_metres(), 20.0), 0.0);
}

TEST(WeirFlow, FreeAndSubmerged) {
    // z = 3.5 over a deck top of 3, Q = 10, L = 10, C = 1.44: H = 0.5 + h_v.
    const BridgeContext ctx = low_deck().context();
    const double h = 3.5 + head_at(10.0, 3.5) - 3.0;
    const double free = 10.0 * 1.44 * std::pow(h, 1.5);
    EXPECT_NEAR(weir_flow(3.5, 3.0, 10.0, ctx, ten_metres(), 10.0), free, 1e-9);
    // Tailwater half the head above the deck: 50 % submergence, factor 0.9.
    EXPECT_NEAR(weir_flow(3.5, 3.0 + 0.5 * h, 10.0, ctx, ten_metres(), 10.0), 0.9 * free, 1e-9);
    // Tailwater above the upstream energy: ratio 1.5 at most, factor 0.08.
    EXPECT_NEAR(weir_flow(3.5, 5.0, 10.0, ctx, ten_metres(), 10.0), 0.08 * free, 1e-9);
    EXPECT_EQ(weir_flow(2.9, 2.0, 0.0, ctx, ten_metres(), 10.0), 0.0);
}

TEST(HighFlow, PressureAloneBelowTheDeckTop) {
    // Tailwater 2.2 over the low chord 2, deck top 4: the orifice passes Q = 20 at z
    // with 20 × 0.8 × sqrt(2g (z + h_v(z) - 2.2)) = 20.
    PlainBridge b = low_deck();
    b.high_chord = 4.0;
    const double z = bridge_high_flow(20.0, b.context(), 2.2, ten_metres(), ten_metres());
    EXPECT_LT(z, 4.0);
    EXPECT_NEAR(16.0 * std::sqrt(two_g * (z + head_at(20.0, z) - 2.2)), 20.0, 1e-6);
}

// Tailwater 2.2 over the low chord 2, deck top 2.5: orifice flow 16 sqrt(2g (E - 2.2))
// and weir flow 10 × 1.44 (E - 2.5)^1.5 on the energy head E = z + h_v(z). The weir
// starts when E passes the deck top, below the water surface's own arrival there.
// Q = 40: the orifice alone closes at about 2.37 with E about 2.515, so the weir
// already flows and the two together close a little lower. Q = 52: the orifice alone
// needs about 2.51, yet the two pass more than 52 at the deck top. Q = 60: above the
// deck top.
struct DeckTopCase {
    const char* name;
    double q;
    bool below_deck_top;
};

const DeckTopCase deck_top_cases[] = {
    {"WeirFlowsBeforeTheOrificeAloneCloses", 40.0, true},
    {"BothPassMoreAtTheDeckTop", 52.0, true},
    {"AboveTheDeckTop", 60.0, false},
};

class PressurePlusWeir : public ::testing::TestWithParam<DeckTopCase> {};

TEST_P(PressurePlusWeir, ClosesOnTheEnergyHead) {
    PlainBridge b = low_deck();
    b.high_chord = 2.5;
    const double q = GetParam().q;
    const double z = bridge_high_flow(q, b.context(), 2.2, ten_metres(), ten_metres());
    const double e = z + head_at(q, z);
    const double orifice = 16.0 * std::sqrt(two_g * (e - 2.2));
    const double weir = 10.0 * 1.44 * std::pow(e - 2.5, 1.5);  // tailwater below the deck top
    EXPECT_GT(e, 2.5);
    EXPECT_EQ(z < 2.5, GetParam().below_deck_top);
    EXPECT_NEAR(orifice + weir, q, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(All, PressurePlusWeir, ::testing::ValuesIn(deck_top_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PressureFlow, AboveTheChordIsTheFullSluiceFlow) {
    // Free outlet under the chord at 2, Q = 30: the first level above 2 + 1e-6 passes
    // the sluice flow of an opening just filled, 20 × 0.5 × sqrt(2g (1 + h_v(2))).
    const BridgeContext ctx = low_deck().context();
    EXPECT_EQ(pressure_flow(2.0 + 1e-6, 1.0, 30.0, ctx, ten_metres(), 20.0), 0.0);
    EXPECT_NEAR(pressure_flow_above_chord(1.0, 30.0, ctx, ten_metres(), 20.0),
                10.0 * std::sqrt(two_g * (1.0 + head_at(30.0, 2.0))), 1e-4);
}

TEST(PressureRelation, ReadOnBelowTheChord) {
    // Above the chord the relation is pressure flow itself. At 1.8, under the chord at
    // 2 with the tailwater at 1.5, it is the lesser of the sluice gate (Y = 1.8, Z = 2,
    // C = 0.27 + 0.23 × 0.9) and the orifice on the head across the bridge; the level
    // at which it passes 20 m³/s through an orifice of 10 m² lies under the chord, where
    // pressure flow passes none.
    const BridgeContext ctx = low_deck().context();
    EXPECT_EQ(pressure_relation(3.0, 2.5, 30.0, ctx, ten_metres(), 20.0),
              pressure_flow(3.0, 2.5, 30.0, ctx, ten_metres(), 20.0));
    const double h_v = head_at(30.0, 1.8);
    const double sluice = 20.0 * (0.27 + 0.23 * 0.9) * std::sqrt(two_g * (1.8 - 1.0 + h_v));
    const double orifice = 20.0 * 0.8 * std::sqrt(two_g * (1.8 + h_v - 1.5));
    EXPECT_NEAR(pressure_relation(1.8, 1.5, 30.0, ctx, ten_metres(), 20.0), std::fmin(sluice, orifice), 1e-9);
    const double level = pressure_relation_wsel(20.0, 1.5, ctx, ten_metres(), 10.0);
    EXPECT_GT(level, 1.5);
    EXPECT_LT(level, 2.0);
    EXPECT_NEAR(pressure_relation(level, 1.5, 20.0, ctx, ten_metres(), 10.0), 20.0, 1e-6);
    EXPECT_EQ(pressure_flow(level, 1.5, 20.0, ctx, ten_metres(), 10.0), 0.0);
}

// The deck weir's level for a share of the flow while Q = 30 approaches through the
// 10 m rectangle, deck top 3: the share passes 10 × 1.44 (E(z) - 3)^1.5 on the energy
// head, E(z) = z + h_v(z). No share leaves the level at which the weir starts, E = 3.
struct WeirShareCase {
    const char* name;
    double share;
};

const WeirShareCase weir_share_cases[] = {
    {"NoShare", 0.0},
    {"TenOfThirty", 10.0},
};

class DeckWeirLevel : public ::testing::TestWithParam<WeirShareCase> {};

TEST_P(DeckWeirLevel, PassesItsShareOnTheEnergyHead) {
    const double share = GetParam().share;
    const double z = deck_weir_wsel(share, 30.0, 1.0, 2.0, low_deck().context(), ten_metres());
    const double head = z + head_at(30.0, z) - 3.0;
    EXPECT_GT(head, 0.0);
    EXPECT_NEAR(10.0 * 1.44 * std::pow(head, 1.5), share, 1e-6);
    if (share == 0) EXPECT_LT(head, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(All, DeckWeirLevel, ::testing::ValuesIn(weir_share_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeckWeirLevel, SharesSearchedInTurnAsEachAlone) {
    // Shares in the order a halving of the discharge asks them, one again and out of
    // order last: each level is the one its own search finds, to the bit.
    const BridgeContext ctx = low_deck().context();
    DeckWeirShares shares({30.0, 1.0, ctx, ten_metres()}, 2.0);
    for (const double share : {15.0, 7.5, 11.25, 13.125, 13.125, 0.0, 30.0, 3.0}) {
        EXPECT_EQ(shares.wsel(share), deck_weir_wsel(share, 30.0, 1.0, 2.0, ctx, ten_metres())) << share;
    }
}

TEST(HighFlow, DrownedWeirBecomesEnergyBalance) {
    // A maximum submergence of 0 drowns every weir: the energy method decides.
    PlainBridge b = low_deck();
    b.high_chord = 2.5;
    b.params.max_weir_submergence = 0.0;
    const BridgeContext ctx = b.context();
    EXPECT_EQ(bridge_high_flow(60.0, ctx, 2.2, ten_metres(), ten_metres()),
              bridge_energy_wsel(60.0, 2.2, ctx, {ten_metres(), ten_metres()}, false));
}

// A deck lying under the upstream bed: the 10 m rectangle upstream on a bed at 1, the
// low chord 0.6 and the deck top 0.9 under it, the tailwater 0.3. The weir over the
// deck passes 10 × 1.44 (E - 0.9)^1.5 on the energy E = z + Q² / (2g (10 (z - 1))²),
// which is least at critical depth upstream, (Q² / (100 g))^(1/3). The pool the weir
// holds stands above it; below it the same energy is met again on a rush towards the
// bed. The chord under the bed leaves no gate beside the weir.
TEST(HighFlow, DeckUnderTheUpstreamBedHoldsASubcriticalPool) {
    PlainBridge b;
    b.low_chord = 0.6;
    b.high_chord = 0.9;
    b.z_up = 1.0;
    const BridgeContext ctx = b.context();
    const auto up = rectangle_table(10.0, 1.0);
    const double a_o = pressure_flow_area(ctx, up, ten_metres());
    EXPECT_LT(a_o, 0.001);
    for (const double q : {20.0, 30.0, 60.0}) {
        const double z = bridge_high_flow(q, ctx, 0.3, up, ten_metres());
        const double d = z - 1.0;
        EXPECT_GT(d, std::cbrt(q * q / (100.0 * gravity))) << q;
        const double e = z + q * q / (two_g * (10.0 * d) * (10.0 * d));
        EXPECT_NEAR(10.0 * 1.44 * std::pow(e - 0.9, 1.5) + pressure_flow(z, 0.3, q, ctx, up, a_o), q, 1e-6) << q;
    }
}

TEST(HighFlow, EnergyMethodIgnoresPressureAndWeir) {
    PlainBridge b = low_deck();
    b.params.high_flow_method = 1;
    b.params.low_flow_method = 4;
    const BridgeContext ctx = b.context();
    EXPECT_EQ(bridge_high_flow(60.0, ctx, 2.2, ten_metres(), ten_metres()),
              bridge_energy_wsel(60.0, 2.2, ctx, {ten_metres(), ten_metres()}, true));
}

}  // namespace
}  // namespace velmora::bridge

namespace velmora::bridge {
namespace {

// A deck drowned past the weir's submergence limit (0.98): tailwater 2.8 over a deck
// top of 2.5, low chord 2. The energy balance through the opening takes the flow, and
// with next to no flow the water above stands at the tailwater, not where the weir's
// submergence would sit at its limit (2.5 + 0.3 / 0.98 = 2.806).
class DrownedDeck : public ::testing::TestWithParam<double> {};

TEST_P(DrownedDeck, EnergyBalanceFromTheTailwater) {
    testing::PlainBridge b;
    b.low_chord = 2.0;
    b.high_chord = 2.5;
    const BridgeContext ctx = b.context();
    const double q = GetParam();
    const double w = bridge_high_flow(q, ctx, 2.8, testing::ten_metres(), testing::ten_metres());
    EXPECT_EQ(w, bridge_energy_wsel(q, 2.8, ctx, {testing::ten_metres(), testing::ten_metres()}, false));
    EXPECT_LT(w - 2.8, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(NextToNoFlow, DrownedDeck, ::testing::Values(0.001, 0.01, 0.1));

}  // namespace
}  // namespace velmora::bridge

namespace velmora::bridge {
namespace {

// Past the tailwater that drowns the weir the water above the deck stands at the weir's
// level at its limit (0.98) until the energy balance rises through it. Low chord 2, deck
// top 2.5 on the 10 m rectangle, Q = 30: at the limit the tailwater is 2.5 + 0.98 H for
// the energy head H = E - 2.5 over the deck, and the orifice and the weir (factor 0.08)
// pass 16 sqrt(2g 0.02 H) + 10 x 0.08 x 1.44 H^1.5 = 30 at H = 4.1243, a tailwater of
// 6.5418 and a level of 6.6138. Tailwaters from there up to that level give it.
TEST(DrownedDeck, HoldsTheWeirLevelAtItsLimit) {
    testing::PlainBridge b;
    b.low_chord = 2.0;
    b.high_chord = 2.5;
    const BridgeContext ctx = b.context();
    const double q = 30.0;
    const double held = bridge_high_flow(q, ctx, 6.55, ten_metres(), ten_metres());
    const double e = held + head_at(q, held);
    const double h = e - 2.5;
    EXPECT_NEAR(16.0 * std::sqrt(two_g * 0.02 * h) + 10.0 * 0.08 * 1.44 * std::pow(h, 1.5), q, 1e-6);
    EXPECT_NEAR(held, 6.6138, 1e-4);
    for (const double tw : {6.55, 6.58, 6.61}) {
        EXPECT_EQ(bridge_high_flow(q, ctx, tw, ten_metres(), ten_metres()), held) << tw;
        EXPECT_LT(bridge_energy_wsel(q, tw, ctx, {ten_metres(), ten_metres()}, false), held) << tw;
    }
    // Just under the drowning tailwater the weir's own level, a hair lower.
    const double below = bridge_high_flow(q, ctx, 6.54, ten_metres(), ten_metres());
    EXPECT_LT(below, held);
    EXPECT_GT(below, held - 2e-3);
}

}  // namespace
}  // namespace velmora::bridge
