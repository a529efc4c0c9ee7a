// Low flow on rectangular openings: the class, Yarnell for each pier shape, the
// momentum balances of classes A, B and C, the energy method and the hand-over.
#include "structures/bridge/low_flow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bridge_test_support.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/high_flow.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using testing::ten_metres;
using testing::PlainBridge;
using testing::rectangle_table;

// Areas of a rectangle interpolate exactly between rows: only round-off remains.
constexpr double round_off = 1e-9;

struct YarnellCase {
    const char* name;
    std::int32_t shape;
    double k;
};

const YarnellCase yarnell_cases[] = {
    {"SquareNoseTail", 0, 1.25},
    {"SemicircularNoseTail", 1, 0.9},
    {"TwinCylinderDiaphragm", 2, 0.95},
    {"TwinCylinderNoDiaphragm", 3, 1.05},
};

class Yarnell : public ::testing::TestWithParam<YarnellCase> {};

TEST_P(Yarnell, PierEquationOnARectangle) {
    // One pier 1 m wide in a 10 m rectangle, 2 m deep downstream, Q = 20:
    // A_n = 20 - 2 = 18, gross A_g = 18 + 1 × 2 = 20, V = 1, h_v = 1 / 19.6133,
    // pier area 2, alpha = 2 / 18, omega = h_v / 2;
    // W = 2 + 2K (K + 10 omega - 0.6)(alpha + 15 alpha⁴) h_v.
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 1;
    b.pier_shape = GetParam().shape;
    b.params.low_flow_method = 1;
    const BridgeContext ctx = b.context();
    ASSERT_EQ(bridge_flow_class(20.0, 2.0, ctx, ten_metres(), ten_metres()), LowFlowClass::A);
    const double k = GetParam().k;
    const double h_v = 1.0 / 19.6133;
    const double alpha = 2.0 / 18.0;
    const double omega = h_v / 2.0;
    const double expected =
        2.0 + 2 * k * (k + 10 * omega - 0.6) * (alpha + 15 * std::pow(alpha, 4)) * h_v;
    EXPECT_NEAR(bridge_low_flow(20.0, 2.0, ctx, ten_metres(), ten_metres()), expected, round_off);
    // The automatic method takes Yarnell wherever there are piers.
    b.params.low_flow_method = 0;
    EXPECT_NEAR(bridge_low_flow(20.0, 2.0, b.context(), ten_metres(), ten_metres()), expected, round_off);
}

INSTANTIATE_TEST_SUITE_P(All, Yarnell, ::testing::ValuesIn(yarnell_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YarnellLimits, ContractionRatioCappedAtNineTenths) {
    // Ten pier stations, one inside the 0..10 span: the opening loses one pier (P = 1,
    // A_n = 18, A_g = 20) while the pier area counts all ten, 10 × 1 × 2 = 20. The
    // unobstructed area max(20 - 20, 1e-5) leaves alpha at its cap 0.9.
    BridgeInterior interior;
    interior.pier_stations = std::vector<double>{5, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    BridgeParams params;
    params.low_flow_method = 1;
    const BridgeContext ctx = build_bridge_context({.low_chord = 5.0, .high_chord = 6.0, .pier_width = 1.0,
            .num_piers = 0, .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0,
            .units = geometry::UnitSystem::Metric, .bridge_length = 10.0, .deck = nullptr, .interior = &interior},
            params);
    ASSERT_EQ(bridge_flow_class(20.0, 2.0, ctx, ten_metres(), ten_metres()), LowFlowClass::A);
    const double k = 1.25;
    const double h_v = 1.0 / 19.6133;
    const double alpha = 0.9;
    const double expected = 2.0 + 2 * k * (k + 10 * (h_v / 2.0) - 0.6) * (alpha + 15 * std::pow(alpha, 4)) * h_v;
    EXPECT_NEAR(bridge_low_flow(20.0, 2.0, ctx, ten_metres(), ten_metres()), expected, round_off);
}

TEST(Momentum, ClassABalancesDownstreamForcePlusPierDrag) {
    // Two piers 0.5 wide (P = 1): A_n(z) = 9z, M_n(z) = 9z / 10z × 5z² = 4.5 z².
    // Downstream at 2: M = 400 / (9.80665 × 18) + 18; drag of the square piers
    // (C_D = 1) on 1 × 2 m² at V = 20 / 18: (20/18)² × 2 / 9.80665 + 0.5 × 2 × 2.
    PlainBridge b;
    b.pier_width = 0.5;
    b.num_piers = 2;
    b.params.low_flow_method = 2;
    const double target = 400.0 / (gravity * 18.0) + 18.0 + (20.0 / 18.0) * (20.0 / 18.0) * 2.0 / gravity + 2.0;
    const double w = bridge_low_flow(20.0, 2.0, b.context(), ten_metres(), ten_metres());
    EXPECT_GT(w, 2.0);
    EXPECT_NEAR(400.0 / (gravity * 9.0 * w) + 4.5 * w * w, target, 1e-6);
}

TEST(Momentum, YarnellWithoutPiersBalancesForcesAlone) {
    // Same faces, no piers: the upstream force equals the downstream force at the
    // same depth.
    PlainBridge b;
    b.params.low_flow_method = 1;
    EXPECT_NEAR(bridge_low_flow(20.0, 2.0, b.context(), ten_metres(), ten_metres()), 2.0, 1e-6);
}

TEST(ClassB, CriticalDepthInTheNarrowerUpstreamFace) {
    // Upstream face 2 m wide, downstream 10 m at 1.4 m, Q = 20. Critical force of the
    // upstream face: d_c = (10² / 9.80665)^(1/3) = 2.168, Mc = 1.5 × 2 × d_c² = 14.1,
    // above the downstream force 400 / (9.80665 × 14) + 5 × 1.4² = 12.7 while the
    // downstream Froude number is 0.39. The balance M_up(z) = Mc holds only at d_c,
    // the minimum of M_up; the search stops within 1e-5 of that minimum, which its
    // flatness (M'' about 6 m) allows up to about 3 mm above d_c.
    const auto narrow = rectangle_table(2.0, 0.0);
    const BridgeContext ctx = PlainBridge{}.context();
    ASSERT_EQ(bridge_flow_class(20.0, 1.4, ctx, narrow, ten_metres()), LowFlowClass::B);
    const double d_c = std::cbrt(100.0 / gravity);
    const double w = bridge_low_flow(20.0, 1.4, ctx, narrow, ten_metres());
    EXPECT_GT(w, d_c);
    EXPECT_NEAR(w, d_c, 3e-3);
}

TEST(ClassC, SequentDepthOfTheHydraulicJump) {
    // 0.5 m deep at Q = 20 in 10 m: V = 4, Fr² = 16 / (9.80665 × 0.5) > 1, class C.
    // Equal forces in equal rectangles: the conjugate depth 0.25 (sqrt(1 + 8 Fr²) - 1).
    const BridgeContext ctx = PlainBridge{}.context();
    ASSERT_EQ(bridge_flow_class(20.0, 0.5, ctx, ten_metres(), ten_metres()), LowFlowClass::C);
    const double fr2 = 16.0 / (gravity * 0.5);
    const double y2 = 0.25 * (std::sqrt(1 + 8 * fr2) - 1);
    EXPECT_NEAR(bridge_low_flow(20.0, 0.5, ctx, ten_metres(), ten_metres()), y2, 1e-5);
}

TEST(ClassC, NotAtOrAboveTheLowChord) {
    PlainBridge b;
    b.low_chord = 0.5;
    EXPECT_NE(bridge_flow_class(20.0, 0.5, b.context(), ten_metres(), ten_metres()), LowFlowClass::C);
}

// Energy balance of the 10 m rectangle, n = 0.03, length 10, downstream at 2 m with
// Q = 20, worked from Manning's conveyance K = A R^(2/3) / n with P = 10 + 2z.
double manning_k(double z) {
    const double a = 10.0 * z;
    return a * std::pow(a / (10.0 + 2.0 * z), 2.0 / 3.0) / 0.03;
}

double balance(double x, bool wspro, double c) {
    const double q = 20.0;
    const double h_vd = q * q / (two_g * 400.0);
    const double h_vu = q * q / (two_g * (100.0 * x * x));
    const double k_mean = 0.5 * (manning_k(x) + manning_k(2.0));
    const double friction = 10.0 * (q / k_mean) * (q / k_mean);
    double loss = 0.0;
    if (wspro) {
        if (c > 0) loss = std::pow(1 - (10.0 * x / 20.0) / c, 2) * h_vu;  // A_b = 20 at the tailwater
    } else {
        loss = h_vu > h_vd ? (h_vu - h_vd) * 0.1 : (h_vd - h_vu) * 0.3;
    }
    return x + h_vu - (2.0 + h_vd) - friction - loss;
}

struct EnergyCase {
    const char* name;
    std::int32_t method;
    double wspro_coeff;
    bool wspro;
};

const EnergyCase energy_cases[] = {
    {"AutomaticWithoutPiersOrAbutments", 0, 0.8, false},
    {"ContractionAndExpansion", 3, 0.8, false},
    {"Wspro", 4, 0.8, true},
    {"WsproCoefficientZeroLeavesFriction", 4, 0.0, true},
};

class EnergyMethod : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(EnergyMethod, ClosesTheBalanceOnManningConveyance) {
    // The search stops within 1e-6 of a balance on the table's conveyance, which
    // lies within 1e-6 (relative) of Manning's: the residual is below 1e-5.
    PlainBridge b;
    b.params.low_flow_method = GetParam().method;
    b.params.wspro_coeff = GetParam().wspro_coeff;
    const double w = bridge_low_flow(20.0, 2.0, b.context(), ten_metres(), ten_metres());
    EXPECT_GT(w, 2.0);
    EXPECT_NEAR(balance(w, GetParam().wspro, GetParam().wspro_coeff), 0.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(All, EnergyMethod, ::testing::ValuesIn(energy_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnergyBracket, SameSignAtBothEndsSearchesTwentyMetresAboveTheLowChord) {
    // A bridge 1e9 m long: friction of at least 1e9 (20 / (0.5 × 8300))² m, over
    // 20 000 m even with the conveyance of the full 10 m walls, so F < 0 at ws_down,
    // at the low chord 5 and at 25. Every midpoint raises the lower bound and the last
    // one lies (25 - 2) / 2^50 below the extended upper bound 5 + 20.
    PlainBridge b;
    b.bridge_length = 1e9;
    const BridgeContext ctx = b.context();
    EXPECT_NEAR(bridge_energy_wsel(20.0, 2.0, ctx, ten_metres(), ten_metres(), false), 25.0, 1e-12);
}

TEST(HandOver, ResultAtTheDeckBecomesHighFlow) {
    // Yarnell gives about 2.013 with the low chord at 2.005: high flow decides.
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 1;
    b.low_chord = 2.005;
    b.high_chord = 3.0;
    const BridgeContext ctx = b.context();
    EXPECT_EQ(bridge_low_flow(20.0, 2.0, ctx, ten_metres(), ten_metres()),
              bridge_high_flow(20.0, ctx, 2.0, ten_metres(), ten_metres()));
}

TEST(HandOver, EnergyLineAboveTheLowChordBecomesPressureFlow) {
    // Q = 40 at 2 m: the energy method gives about 2.03, whose energy line (about
    // 2.23) passes the low chord at 2.2. Sluice-gate flow under the deck jumps from 0
    // to about 55 m³/s as the water passes 2.2 + 1e-6, so the pressure search closes
    // on that level, above the low-flow result.
    PlainBridge b;
    b.low_chord = 2.2;
    b.high_chord = 3.0;
    b.params.low_flow_method = 3;
    EXPECT_NEAR(bridge_low_flow(40.0, 2.0, b.context(), ten_metres(), ten_metres()), 2.2 + 1e-6, 1e-9);
}

TEST(HandOver, EnergyLineAboveTheLowChordWithEnergyHighFlow) {
    PlainBridge b;
    b.low_chord = 2.2;
    b.high_chord = 3.0;
    b.params.low_flow_method = 3;
    b.params.high_flow_method = 1;
    const BridgeContext ctx = b.context();
    EXPECT_EQ(bridge_low_flow(40.0, 2.0, ctx, ten_metres(), ten_metres()),
              bridge_energy_wsel(40.0, 2.0, ctx, ten_metres(), ten_metres(), false));
}

}  // namespace
}  // namespace velmora::bridge
