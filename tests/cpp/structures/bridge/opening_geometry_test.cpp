// Net opening at a face: piers, abutments and the first moment on a rectangle.
#include "structures/bridge/opening_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "bridge_test_support.hpp"
#include "structures/bridge/constants.hpp"

namespace velmora::bridge {
namespace {

using testing::PlainBridge;
using testing::rectangle_table;

// Rectangle areas interpolate exactly between table rows; what is left is round-off.
constexpr double round_off = 1e-9;

TEST(PierBlockage, UnplacedPiersSpreadOverTheSpan) {
    // Span 0..10, w 1: u = 10 - 1 = 9, stations 0.5 + 9/3 = 3.5 and 0.5 + 18/3 = 6.5.
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 2;
    EXPECT_EQ(pier_blockage_width(b.context()), 2.0);
    b.num_piers = 0;
    EXPECT_EQ(pier_blockage_width(b.context()), 0.0);
}

TEST(PierBlockage, PiersOutsideTheSpanDoNotCount) {
    BridgeInterior interior;
    interior.pier_stations = std::vector<double>{-5.0, 5.0};
    const BridgeContext ctx = build_bridge_context(5.0, 6.0, 1.0, 0, 0, 1.44, 0.8, 0.0, 0.0,
                                                   geometry::UnitSystem::Metric, BridgeParams{}, 10.0, nullptr,
                                                   &interior);
    EXPECT_EQ(pier_blockage_width(ctx), 1.0);
}

TEST(NetOpening, RectangleTwoMetresDeep) {
    // 10 m wide, z 2 above the invert: A_n = 20, T_n = 10, M_n = 10 × 2² / 2 = 20.
    const auto table = rectangle_table(10.0, 0.0);
    const NetOpening n = net_opening_properties(table, 2.0, 0.0, PlainBridge{}.context(), Face::Upstream);
    EXPECT_NEAR(n.area, 20.0, round_off);
    EXPECT_NEAR(n.top_width, 10.0, round_off);
    EXPECT_NEAR(n.first_moment, 20.0, round_off);
}

TEST(NetOpening, PiersAndAbutmentTakeTheirShare) {
    // One pier 1 wide and a left abutment 2 wide without top, z 2: A_n = 20 - 2 - 4
    // = 14, T_n = 10 - 1 - 2 = 7, M_n = 14 / 20 × 20 = 14.
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 1;
    b.params.abutments.left_width = 2.0;
    const auto table = rectangle_table(10.0, 0.0);
    const NetOpening n = net_opening_properties(table, 2.0, 0.0, b.context(), Face::Downstream);
    EXPECT_NEAR(n.area, 14.0, round_off);
    EXPECT_NEAR(n.top_width, 7.0, round_off);
    EXPECT_NEAR(n.first_moment, 14.0, round_off);
}

TEST(NetOpening, EmptyTableHasNoMomentAndFloors) {
    const NetOpening n = net_opening_properties({}, 2.0, 0.0, PlainBridge{}.context(), Face::Upstream);
    EXPECT_EQ(n.area, 1e-5);
    EXPECT_EQ(n.top_width, 0.001);
    EXPECT_EQ(n.first_moment, 0.5 * 2.0 * 1e-5);  // no face area: a rectangle of depth 2
}

TEST(NetOpening, ConveyanceScaledByOpenShare) {
    // Half the width blocked by an abutment: half the face conveyance.
    PlainBridge b;
    b.params.abutments.right_width = 5.0;
    const auto table = rectangle_table(10.0, 0.0);
    const double k = geometry::lookup_properties(table, 2.0).conveyance;
    EXPECT_NEAR(net_opening_conveyance(table, 2.0, 0.0, b.context(), Face::Upstream), k * 0.5, k * 1e-12);
}

TEST(CriticalSpecificForce, RectangleAtCriticalDepth) {
    // q = 20 / 10 = 2 m²/s: d_c = (q² / g)^(1/3); the force is Q² / (g b d_c) + b d_c² / 2.
    const auto table = rectangle_table(10.0, 0.0);
    const double d_c = std::cbrt(4.0 / gravity);
    const BridgeContext ctx = PlainBridge{}.context();
    EXPECT_NEAR(opening_critical_depth(table, 0.0, 20.0, ctx, Face::Upstream), d_c, 1e-6);
    EXPECT_NEAR(critical_specific_force(table, 0.0, 20.0, ctx, Face::Upstream),
                400.0 / (gravity * 10.0 * d_c) + 5.0 * d_c * d_c, 1e-6);
}

TEST(CriticalSpecificForce, NoDischargeIsTheMomentAtTheInvert) {
    const auto table = rectangle_table(10.0, 0.0);
    EXPECT_EQ(critical_specific_force(table, 0.0, 0.0, PlainBridge{}.context(), Face::Upstream), 0.0);
}

TEST(NetOpeningArea, RectangleUnderTheLowChordLessPiers) {
    // Low chord 3 over invert 0.5: 10 × 2.5 = 25, less a pier 1 × 2.5: 22.5 m².
    PlainBridge b;
    b.low_chord = 3.0;
    b.pier_width = 1.0;
    b.num_piers = 1;
    const auto table = rectangle_table(10.0, 0.0);
    EXPECT_DOUBLE_EQ(net_opening_area(b.context(), table, 0.5, Face::Upstream), 22.5);
}

}  // namespace
}  // namespace velmora::bridge
