// Low flow on rectangular openings: the class, Yarnell for each pier shape, the
// momentum balances of classes A, B and C (also with their root above the chord, and
// held up by the class A answer), the energy method and the hand-over (also sharing
// the discharge with the weir over the deck).
#include "structures/bridge/low_flow.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge_test_support.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/high_flow.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using testing::head_at;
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
    const double h_v = head_at(20.0, 2.0);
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
    PlainBridge b;
    b.pier_width = 1.0;
    b.interior = &interior;
    b.params.low_flow_method = 1;
    const BridgeContext ctx = b.context();
    ASSERT_EQ(bridge_flow_class(20.0, 2.0, ctx, ten_metres(), ten_metres()), LowFlowClass::A);
    const double k = 1.25;
    const double h_v = head_at(20.0, 2.0);
    const double alpha = 0.9;
    const double expected = 2.0 + 2 * k * (k + 10 * (h_v / 2.0) - 0.6) * (alpha + 15 * std::pow(alpha, 4)) * h_v;
    EXPECT_NEAR(bridge_low_flow(20.0, 2.0, ctx, ten_metres(), ten_metres()), expected, round_off);
}

// Friction on the water between the faces of class A's balance (m³): over the 10 m
// bridge, on the mean net area and the mean net conveyance of the two faces of the
// 10 m rectangle (n 0.03), each the share `open` of the rectangle's A R^(2/3) / n.
double class_a_friction(double q, double z_up, double z_down, double open) {
    auto conveyance = [&](double z) { return open * 10.0 * z * std::pow(10.0 * z / (10.0 + 2.0 * z), 2.0 / 3.0) / 0.03; };
    const double k = 0.5 * (conveyance(z_up) + conveyance(z_down));
    return 0.5 * open * (10.0 * z_up + 10.0 * z_down) * 10.0 * (q / k) * (q / k);
}

TEST(Momentum, ClassABalancesDownstreamForcePlusPierDragAndFriction) {
    // Two piers 0.5 wide (P = 1): A_n(z) = 9z, M_n(z) = 9z / 10z × 5z² = 4.5 z².
    // Downstream at 2: M = 400 / (9.80665 × 18) + 18; drag of the square piers
    // (C_D = 1) on 1 × 2 m² at V = 20 / 18: (20/18)² × 2 / 9.80665. The hydrostatic
    // force on the piers' faces (0.5 × 2 × 2) is the same in still water at 2 m, where
    // the piers carry it: it raises nothing. The faces share their invert: no weight
    // along the bed.
    PlainBridge b;
    b.pier_width = 0.5;
    b.num_piers = 2;
    b.params.low_flow_method = 2;
    const double target = 400.0 / (gravity * 18.0) + 18.0 + (20.0 / 18.0) * (20.0 / 18.0) * 2.0 / gravity;
    const double w = bridge_low_flow(20.0, 2.0, b.context(), ten_metres(), ten_metres());
    EXPECT_GT(w, 2.0);
    EXPECT_NEAR(400.0 / (gravity * 9.0 * w) + 4.5 * w * w - class_a_friction(20.0, w, 2.0, 0.9), target, 1e-4);
}

TEST(Momentum, YarnellWithoutPiersBalancesForcesAndFriction) {
    // Same faces, no piers: the upstream force less the friction between the faces
    // equals the downstream force; without the friction the two would stand at the same
    // depth.
    PlainBridge b;
    b.params.low_flow_method = 1;
    const double w = bridge_low_flow(20.0, 2.0, b.context(), ten_metres(), ten_metres());
    EXPECT_GT(w, 2.0);
    EXPECT_NEAR(400.0 / (gravity * 10.0 * w) + 5.0 * w * w - class_a_friction(20.0, w, 2.0, 1.0),
                400.0 / (gravity * 20.0) + 20.0, 1e-4);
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
    const double h_vd = head_at(q, 2.0);
    const double h_vu = head_at(q, x);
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
    EXPECT_NEAR(bridge_energy_wsel(20.0, 2.0, ctx, {ten_metres(), ten_metres()}, false), 25.0, 1e-12);
}

// Class C on the 10 m rectangle, 0.4 m deep at discharge q: V = q / 4, Fr² = V² /
// (9.80665 × 0.4). The sequent depth of the jump, 0.2 (sqrt(1 + 8 Fr²) - 1) (1.2424 m
// at Q = 20), is the subcritical root of the balance of equal forces.
double sequent_at_0_4(double q) {
    const double fr2 = (q / 4.0) * (q / 4.0) / (gravity * 0.4);
    return 0.2 * (std::sqrt(1 + 8 * fr2) - 1);
}

// Class B on the 2 m upstream face behind a 0.2 m square pier (net width 1.8 m) with
// the 10 m face downstream at 1.4 m, Q = 20: the upstream face controls with
// d_c = (400 / (9.80665 × 1.8²))^(1/3) = 2.326 m and Mc = 400 / (9.80665 × 1.8 d_c) +
// 0.9 d_c² = 14.61 (the net first moment is 1.8 / 2 of the face's z²). Less the pier
// drag (20 / 1.8z)² 0.2z × 1.0 / 9.80665 + 0.1 z², the upstream force meets Mc again
// on the subcritical side at about 3.24 m.
double class_b_residual(double z) {
    const double a_n = 1.8 * z;
    const double force = 400.0 / (gravity * a_n) + 0.9 * z * z;
    const double v = 20.0 / a_n;
    const double drag = v * v * 0.2 * z * 1.0 / gravity + 0.5 * z * 0.2 * z;
    const double d_c = std::cbrt(400.0 / (gravity * 1.8 * 1.8));
    const double mc = 400.0 / (gravity * 1.8 * d_c) + 0.9 * d_c * d_c;
    return force - drag - mc;
}

PlainBridge pier_behind_narrow_face(double low_chord, double high_chord) {
    PlainBridge b;
    b.pier_width = 0.2;
    b.num_piers = 1;  // laid out at station 5 of the 0 to 10 m span
    b.low_chord = low_chord;
    b.high_chord = high_chord;
    return b;
}

// A balance whose subcritical root lies above the lowest low chord is searched above
// it instead of ending pinned to the chord; below the chord the root is kept where the
// free sluice flow at the chord (over 20 m³/s in every case here) would pin the
// pressure search. The deck top lies high enough for the weir over it to stay dry.
struct ChordCase {
    const char* name;
    bool class_b;
    double low_chord;
    double high_chord;
};

const ChordCase chord_cases[] = {
    {"ClassCRootAboveTheChord", false, 1.2, 3.0},
    {"ClassCRootJustBelowTheChord", false, 1.25, 3.0},
    {"ClassBRootAboveTheChord", true, 3.0, 6.0},
    {"ClassBRootBelowTheChord", true, 3.5, 6.0},
};

class RootNearTheChord : public ::testing::TestWithParam<ChordCase> {};

TEST_P(RootNearTheChord, IsNotPinnedToIt) {
    const ChordCase& c = GetParam();
    if (c.class_b) {
        const auto narrow = rectangle_table(2.0, 0.0);
        const BridgeContext ctx = pier_behind_narrow_face(c.low_chord, c.high_chord).context();
        ASSERT_EQ(bridge_flow_class(20.0, 1.4, ctx, narrow, ten_metres()), LowFlowClass::B);
        const double w = bridge_low_flow(20.0, 1.4, ctx, narrow, ten_metres());
        EXPECT_GT(w, 3.2);
        EXPECT_NEAR(class_b_residual(w), 0.0, 1e-4);
    } else {
        PlainBridge b;
        b.low_chord = c.low_chord;
        b.high_chord = c.high_chord;
        const BridgeContext ctx = b.context();
        ASSERT_EQ(bridge_flow_class(20.0, 0.4, ctx, ten_metres(), ten_metres()), LowFlowClass::C);
        EXPECT_NEAR(bridge_low_flow(20.0, 0.4, ctx, ten_metres(), ten_metres()), sequent_at_0_4(20.0), 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(All, RootNearTheChord, ::testing::ValuesIn(chord_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// One square pier of the given width at station 20, outside the 0 to 10 m span: it
// blocks none of the opening (no drag; the momentum balances see the bare faces),
// while Yarnell's equation counts it at its full width.
BridgeContext pier_beside_the_span(double pier_width, std::int32_t method, double low_chord, double high_chord) {
    BridgeInterior interior;
    interior.pier_stations = std::vector<double>{20.0};
    PlainBridge b;
    b.low_chord = low_chord;
    b.high_chord = high_chord;
    b.pier_width = pier_width;
    b.interior = &interior;
    b.params.low_flow_method = method;
    return b.context();
}

// Yarnell's level for Q = 20 through the 10 m rectangle y deep, one square pier
// (K = 1.25) of width w counted whole: A_g = 10 y, alpha = w / (10 - w), at most 0.9.
double yarnell_of_20(double y, double w) {
    const double h_v = head_at(20.0, y);
    const double alpha = min_ignoring_nan(w * y, 0.9 * (10.0 - w) * y) / ((10.0 - w) * y);
    const double k = 1.25;
    return y + 2 * k * (k + 10 * (h_v / y) - 0.6) * (alpha + 15 * std::pow(alpha, 4)) * h_v;
}

// Classes B and C choke: Yarnell's equation is never asked at a tailwater where
// class A does not hold.
struct ChokeCase {
    const char* name;
    double pier_width;
    std::int32_t method;
};

// Class B on the 2 m upstream face behind the 10 m face at 1.4 m (Q = 20): critical
// momentum gives the upstream critical level, d_c = (10² / g)^(1/3) = 2.168 (no drag,
// the pier being outside the span), with a pier 1 m wide; Yarnell's level at the
// tailwater, 1.441, does not count. With one 5 m wide (alpha at its cap 0.9) Yarnell's
// level at the tailwater, 5.29, is not the answer either: the choke stands, held at
// Yarnell's least level within its range where that is higher. The momentum method
// holds class B at its own class A balance; the energy methods keep their energy
// balance.
const ChokeCase class_b_cases[] = {
    {"YarnellNarrowPier", 1.0, 1},
    {"YarnellWidePier", 5.0, 1},
    {"AutomaticWidePier", 5.0, 0},
    {"EnergyMethodKeepsItsBalance", 5.0, 3},
};

class ClassBChoke : public ::testing::TestWithParam<ChokeCase> {};

TEST_P(ClassBChoke, NeverYarnellAtTheTailwater) {
    const ChokeCase& c = GetParam();
    const auto narrow = rectangle_table(2.0, 0.0);
    const BridgeContext ctx = pier_beside_the_span(c.pier_width, c.method, 8.0, 9.0);
    ASSERT_EQ(bridge_flow_class(20.0, 1.4, ctx, narrow, ten_metres()), LowFlowClass::B);
    const double w = bridge_low_flow(20.0, 1.4, ctx, narrow, ten_metres());
    const double yarnell = yarnell_of_20(1.4, c.pier_width);
    if (c.method == 3) {
        EXPECT_EQ(w, bridge_energy_wsel(20.0, 1.4, ctx, {narrow, ten_metres()}, false));
    } else if (c.pier_width < 2.0) {
        EXPECT_GT(w, yarnell);
        EXPECT_NEAR(w, std::cbrt(100.0 / gravity), 3e-3);
    } else {
        EXPECT_LT(w, yarnell - 1.0);
        EXPECT_GT(w, std::cbrt(100.0 / gravity));
    }
}

INSTANTIATE_TEST_SUITE_P(All, ClassBChoke, ::testing::ValuesIn(class_b_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Class C on the 10 m faces at 0.4 m (Q = 20), as the supercritical passage asks it:
// the sequent depth 1.242 m for every method, not Yarnell's level with the tailwater
// at critical depth (1.336 m with a 1 m pier), nor at the supercritical tailwater
// itself (12.1 m).
const ChokeCase class_c_cases[] = {
    {"YarnellNarrowPier", 0.5, 1},
    {"YarnellWidePier", 1.0, 1},
    {"EnergyMethod", 1.0, 4},
};

class ClassCChoke : public ::testing::TestWithParam<ChokeCase> {};

TEST_P(ClassCChoke, TheSequentDepth) {
    const ChokeCase& c = GetParam();
    const BridgeContext ctx = pier_beside_the_span(c.pier_width, c.method, 5.0, 6.0);
    ASSERT_EQ(bridge_flow_class(20.0, 0.4, ctx, ten_metres(), ten_metres()), LowFlowClass::C);
    const double w = bridge_low_flow(20.0, 0.4, ctx, ten_metres(), ten_metres());
    EXPECT_NEAR(w, sequent_at_0_4(20.0), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(All, ClassCChoke, ::testing::ValuesIn(class_c_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Class C on the 10 m faces at 0.4 m under a low chord at 1.2: the sequent depth of
// Q = 20, W = 1.242, stands above the chord while the weir over the deck is dry there.
// Once the energy line at W, E = W + 20² / (2g (10 W)²) = 1.374, passes the deck top,
// the weir takes a share q_w = 10 × 1.44 (E(z) - deck top)^1.5 and the level z is the
// sequent depth of the rest, 20 - q_w: a share of 0 where the weir starts, so the level
// runs on from W.
struct DeckWeirCase {
    const char* name;
    double deck_top_below_energy;  // m, below E(W)
};

const DeckWeirCase deck_weir_cases[] = {
    {"DryAtTheLowFlowLevel", -1e-3},
    {"JustFlowsAtTheLowFlowLevel", 1e-3},
    {"TakesAShare", 0.07},
};

class DeckWeirShare : public ::testing::TestWithParam<DeckWeirCase> {};

TEST_P(DeckWeirShare, SplitsTheDischargeWithTheOpening) {
    const double w_0 = sequent_at_0_4(20.0);
    const double energy = w_0 + head_at(20.0, w_0);
    PlainBridge b;
    b.low_chord = 1.2;
    b.high_chord = energy - GetParam().deck_top_below_energy;
    const BridgeContext ctx = b.context();
    const double z = bridge_low_flow(20.0, 0.4, ctx, ten_metres(), ten_metres());
    const double head = max_ignoring_nan(z + head_at(20.0, z) - b.high_chord, 0.0);
    const double share = 10.0 * 1.44 * std::pow(head, 1.5);
    EXPECT_NEAR(z, sequent_at_0_4(20.0 - share), 1e-5);
    if (GetParam().deck_top_below_energy < 0) {
        b.high_chord = 3.0;
        EXPECT_EQ(z, bridge_low_flow(20.0, 0.4, b.context(), ten_metres(), ten_metres()));
    } else {
        EXPECT_GT(share, 0.0);
        EXPECT_LT(z, w_0);
        EXPECT_GT(z, b.low_chord);
    }
}

INSTANTIATE_TEST_SUITE_P(All, DeckWeirShare, ::testing::ValuesIn(deck_weir_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// One 1 m pier in the 10 m rectangle, the low chord at 2.005 m and the deck top at 3 m:
// Yarnell's level at 20 m³/s lies just above the chord.
BridgeContext one_pier_under_a_low_chord() {
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 1;
    b.low_chord = 2.005;
    b.high_chord = 3.0;
    return b.context();
}

TEST(HandOver, ResultAtTheDeckNeverBelowItself) {
    // Yarnell gives about 2.013 with the low chord at 2.005, so high flow decides. The
    // tailwater 5 mm under the chord drowns the outlet: the orifice on the head across
    // the bridge passes less than the free gate and governs, and pressure flow (about
    // 2.049) stands above Yarnell's level.
    const BridgeContext ctx = one_pier_under_a_low_chord();
    const double high = bridge_high_flow(20.0, ctx, 2.0, ten_metres(), ten_metres());
    const double w = bridge_low_flow(20.0, 2.0, ctx, ten_metres(), ten_metres());
    EXPECT_GT(high, 2.04);
    EXPECT_LT(high, 2.06);
    EXPECT_EQ(w, high);
}

TEST(HandOver, FreeGateAtTheChordLeavesTheLowFlowLevel) {
    // The same bridge over a tailwater of 1: the free gate at the chord passes more
    // than 20 m³/s and would pin pressure flow to the chord, while the low-flow level
    // lies below it and stands.
    const BridgeContext ctx = one_pier_under_a_low_chord();
    EXPECT_LT(bridge_high_flow(20.0, ctx, 1.0, ten_metres(), ten_metres()), 2.005 + 1e-5);
    const double w = bridge_low_flow(20.0, 1.0, ctx, ten_metres(), ten_metres());
    EXPECT_GT(w, 1.0);
    EXPECT_LT(w, 2.005);
}

// Energy method, tailwater 2 under a low chord at 2.2: the energy line passes the
// chord. Sluice flow there, A_o 0.5 sqrt(2g (1.1 + h_v)) with A_o = 22 m², passes
// about 55 m³/s at Q = 40: the pressure search would close on the chord, and the
// energy level (about 2.03) stands. At Q = 60 (energy level about 2.10) it passes
// about 59.2 m³/s: pressure flow decides, above the chord.
struct PressureCase {
    const char* name;
    double q;
    bool pressure;
};

const PressureCase pressure_cases[] = {
    {"SluiceAtTheChordPassesMore", 40.0, false},
    {"SluiceAtTheChordPassesLess", 60.0, true},
};

class PressureHandOver : public ::testing::TestWithParam<PressureCase> {};

TEST_P(PressureHandOver, CountsOnlyAboveTheChord) {
    PlainBridge b;
    b.low_chord = 2.2;
    b.high_chord = 3.0;
    b.params.low_flow_method = 3;
    const BridgeContext ctx = b.context();
    const double q = GetParam().q;
    const double a_o = pressure_flow_area(ctx, ten_metres(), ten_metres());
    ASSERT_EQ(pressure_flow_above_chord(2.0, q, ctx, ten_metres(), a_o) < q, GetParam().pressure);
    const double low = bridge_energy_wsel(q, 2.0, ctx, {ten_metres(), ten_metres()}, false);
    const double w = bridge_low_flow(q, 2.0, ctx, ten_metres(), ten_metres());
    if (GetParam().pressure) {
        EXPECT_GT(w, 2.2);
        EXPECT_EQ(w, max_ignoring_nan(pressure_flow_wsel(q, 2.0, ctx, ten_metres(), a_o), low));
    } else {
        EXPECT_EQ(w, low);
    }
}

INSTANTIATE_TEST_SUITE_P(All, PressureHandOver, ::testing::ValuesIn(pressure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandOver, EnergyLineAboveTheLowChordWithEnergyHighFlow) {
    PlainBridge b;
    b.low_chord = 2.2;
    b.high_chord = 3.0;
    b.params.low_flow_method = 3;
    b.params.high_flow_method = 1;
    const BridgeContext ctx = b.context();
    EXPECT_EQ(bridge_low_flow(40.0, 2.0, ctx, ten_metres(), ten_metres()),
              bridge_energy_wsel(40.0, 2.0, ctx, {ten_metres(), ten_metres()}, false));
}

}  // namespace
}  // namespace velmora::bridge
