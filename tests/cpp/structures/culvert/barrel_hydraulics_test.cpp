// One barrel under inlet and outlet control, on numbers worked out from the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "culvert_test_params.hpp"
#include "structures/culvert/barrel_hydraulics.hpp"
#include "structures/culvert/culvert_units.hpp"
#include "structures/culvert/inlet_control.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::culvert {
namespace {

using testing_params::box_4x4;
using testing_params::pipe_3ft;

constexpr double pi = std::numbers::pi;
// The critical-depth bisection ends within 4 x 2^-50 ft; every headwater below
// follows from it through smooth formulas.
constexpr double bisection_ft = 1e-9;

// Inlet control of the 4 x 4 box at discharge intensity X = q / (16 sqrt 4) = q / 32.
// Box critical depth is closed form, yc = (q² / (g b²))^(1/3), and Hc = 1.5 yc. The
// ratios: unsubmerged Hc/4 + 0.061 X^0.75 - 0.0025, submerged 0.04 X² + 0.8 - 0.0025,
// each above Hc/4 here, blended linearly for 3 < X < 4.
double box_inlet_headwater(double x) {
    const double q = 32.0 * x;
    const double hc = 1.5 * std::cbrt(q * q / (g_ft * 16.0));
    const double unsubmerged = hc / 4.0 + 0.061 * std::pow(x, 0.75) - 0.0025;
    const double submerged = 0.04 * x * x + 0.8 - 0.0025;
    const double ratio = x <= 3.0 ? unsubmerged : x >= 4.0 ? submerged : (x - 3.0) * submerged + (4.0 - x) * unsubmerged;
    return 100.5 + 4.0 * ratio;
}

struct InletCase {
    const char* name;
    double x;
};

const InletCase box_inlet_cases[] = {
    {"Unsubmerged", 2.0}, {"UnsubmergedAtThree", 3.0}, {"Transition", 3.5},
    {"SubmergedAtFour", 4.0}, {"Submerged", 4.5},
};

class BoxInletControl : public testing::TestWithParam<InletCase> {};

TEST_P(BoxInletControl, HeadwaterFromTheRatios) {
    const double x = GetParam().x;
    const BarrelResult r = solve_barrel(box_4x4(), 32.0 * x);
    EXPECT_NEAR(r.wsel_inlet, box_inlet_headwater(x), bisection_ft);
    // Low tailwater: the outlet flows at critical depth. The slope of 0.005 is steep
    // for the barrel up to about 70 cfs, and the entrance sets the outlet's headwater;
    // at 96 cfs (X = 3) it is mild, and the profile rising from critical depth towards
    // normal depth needs 105.04 ft against inlet control's 104.97. Higher discharges
    // need more at the inlet.
    EXPECT_EQ(r.wsel, std::fmax(r.wsel_inlet, r.wsel_outlet));
    if (x != 3.0) EXPECT_LT(r.wsel_outlet, r.wsel_inlet);
    EXPECT_NEAR(r.barrel_depth, std::cbrt(1024.0 * x * x / (g_ft * 16.0)), bisection_ft);
    EXPECT_NEAR(r.barrel_froude, 1.0, 1e-9);  // critical flow at the outlet
}

INSTANTIATE_TEST_SUITE_P(All, BoxInletControl, testing::ValuesIn(box_inlet_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CircularInletControl, SubmergedHeadwaterAboveCriticalEnergy) {
    // 3 ft pipe, square-edge headwall (c 0.0398, Y 0.67): X = q / (2.25 pi sqrt 3) = 6
    // gives HW/D = 0.0398 x 36 + 0.67 - 0.0025 = 2.1003, HW = 6.3009 ft above the
    // invert; the critical energy of a nearly full pipe at 10.4 ft/s is about 4.7 ft.
    const double q = 6.0 * 2.25 * pi * std::sqrt(3.0);
    const BarrelResult r = solve_barrel(pipe_3ft(), q);
    EXPECT_NEAR(r.wsel_inlet, 100.5 + 3.0 * (0.0398 * 36.0 + 0.67 - 0.0025), 1e-12);
}

// Outlet control with the tailwater over the crown: the outlet runs full, so
// V = q / A, hv = V² / 2g, Sf = (n q / (1.486 A R^(2/3)))², and the headwater is the
// tailwater plus (ke + kx) hv plus L Sf; no free surface, so the Froude number is 0.
struct OutletCase {
    const char* name;
    CulvertSolveParams params;
    double q;
    double area, perimeter, length;
};

CulvertSolveParams drowned(CulvertSolveParams p) {
    p.tw_wsel = 105.0;
    return p;
}

CulvertSolveParams skewed(CulvertSolveParams p, double deg) {
    p.skew_deg = deg;
    return p;
}

const OutletCase outlet_cases[] = {
    {"Box", drowned(box_4x4()), 64.0, 16.0, 16.0, 100.0},
    {"Pipe", drowned(pipe_3ft()), 30.0, 2.25 * pi, 3.0 * pi, 100.0},
    // Skewed 70 degrees: factor 0.52, a 2.08 ft wide box 100 / 0.52 ft long.
    {"BoxSkewed", skewed(drowned(box_4x4()), 70.0), 40.0, 2.08 * 4.0, 2.0 * 2.08 + 8.0, 100.0 / 0.52},
    // The pipe's section ignores the skew (factor cos 30°); only its length grows.
    {"PipeSkewed", skewed(drowned(pipe_3ft()), 30.0), 30.0, 2.25 * pi, 3.0 * pi, 100.0 / std::cos(pi / 6.0)},
};

class FullOutletControl : public testing::TestWithParam<OutletCase> {};

TEST_P(FullOutletControl, EnergyFromTheTailwater) {
    const OutletCase& c = GetParam();
    const double v = c.q / c.area;
    const double hv = v * v / two_g_ft;
    const double rh = c.area / c.perimeter;
    const double sf = std::pow(0.013 * c.q / (1.486 * c.area * std::pow(rh, 2.0 / 3.0)), 2.0);
    const BarrelResult r = solve_barrel(c.params, c.q);
    EXPECT_NEAR(r.wsel_outlet, 105.0 + 1.5 * hv + c.length * sf, 1e-9);
    EXPECT_EQ(r.wsel, r.wsel_outlet);
    EXPECT_GT(r.wsel_outlet, r.wsel_inlet);
    EXPECT_EQ(r.barrel_depth, c.params.rise);
    EXPECT_NEAR(r.barrel_velocity, v, 1e-12);
    EXPECT_EQ(r.barrel_froude, 0.0);
}

INSTANTIATE_TEST_SUITE_P(All, FullOutletControl, testing::ValuesIn(outlet_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutletControl, VelocityHeadsOfTheChannels) {
    // 1.3 times the downstream velocity head is added and the approach velocity head
    // credited: ds 4 ft/s and us 2 ft/s change the headwater by 1.3 (16 - 4) / 2g, and
    // the exit loss works on hv - hd.
    CulvertSolveParams p = drowned(box_4x4());
    const double hv = 16.0 / two_g_ft;  // q 64 through 16 ft²
    const double still = solve_barrel(p, 64.0).wsel_outlet;
    p.ds_velocity = 4.0;
    p.us_velocity = 2.0;
    const double hd = 1.3 * 16.0 / two_g_ft;
    const double hu = 1.3 * 4.0 / two_g_ft;
    EXPECT_NEAR(solve_barrel(p, 64.0).wsel_outlet, still + hd - hu - 1.0 * hv + (hv > hd ? hv - hd : 0.0),
                1e-12);
}

TEST(OutletControl, BlockedLayerAndBottomZone) {
    // Box 4 x 4 under 1 ft of sediment, running full: open area 12, wetted perimeter
    // 16 - 6 + 4 = 14 (the roof, the walls above the sediment and its surface).
    CulvertSolveParams p = drowned(box_4x4());
    p.depth_blocked = 1.0;
    const double rh = 12.0 / 14.0;
    double sf = std::pow(0.013 * 48.0 / (1.486 * 12.0 * std::pow(rh, 2.0 / 3.0)), 2.0);
    EXPECT_NEAR(solve_barrel(p, 48.0).wsel_outlet, 105.0 + 1.5 * (16.0 / two_g_ft) + 100.0 * sf, 1e-9);

    // A clean box with a 1 ft bottom zone of n 0.03: the zone's perimeter is 6 (floor
    // and two wall pieces), the rest 10; Horton's n = ((10 n^1.5 + 6 nb^1.5) / 16)^(2/3).
    p.depth_blocked = 0.0;
    p.depth_bottom_n = 1.0;
    p.manning_n_bottom = 0.03;
    const double n = std::pow((10.0 * std::pow(0.013, 1.5) + 6.0 * std::pow(0.03, 1.5)) / 16.0, 2.0 / 3.0);
    sf = std::pow(n * 64.0 / (1.486 * 16.0), 2.0);
    EXPECT_NEAR(solve_barrel(p, 64.0).wsel_outlet, 105.0 + 1.5 * (16.0 / two_g_ft) + 100.0 * sf, 1e-9);

    // A zone reaching the crown holds the whole full section: n is the zone's own, and
    // with R = 16 / 16 = 1, Sf = (0.03 x 64 / (1.486 x 16))². So rough a barrel loses
    // more at its free outlet than full under a tailwater 1 ft over the crown: the
    // tailwater stands 2 ft over it here.
    p.depth_bottom_n = 5.0;
    p.tw_wsel = 106.0;
    sf = std::pow(0.03 * 64.0 / (1.486 * 16.0), 2.0);
    EXPECT_NEAR(solve_barrel(p, 64.0).wsel_outlet, 106.0 + 1.5 * (16.0 / two_g_ft) + 100.0 * sf, 1e-9);
    p.tw_wsel = 105.0;

    // Within 1e-9 of the barrel's n, the zone does not count.
    p.depth_bottom_n = 1.0;
    p.manning_n_bottom = 0.013 + 1e-10;
    EXPECT_EQ(solve_barrel(p, 64.0).wsel_outlet, solve_barrel(drowned(box_4x4()), 64.0).wsel_outlet);
}

// Outlet control from the water's profile along the barrel, against numbers worked out
// apart from it: Manning's normal depth, HDS-5's full-flow equation, the critical
// energy, and a fourth-order Runge-Kutta integration of dE/dx = Sf - S0 up the barrel
// in 6,000 steps (pressure flow where the barrel is full; the direct step here takes
// about 24 steps and lands within 1e-3 ft of it).
struct ProfileCase {
    const char* name;
    CulvertSolveParams params;
    double q;
    double headwater;
    double tolerance;
};

CulvertSolveParams box_6x4(double n, double length, double z_up, double z_down, double tw) {
    CulvertSolveParams p = box_4x4();
    p.span = 6.0;
    p.inlet_type = 0;
    p.roughness_n = n;
    p.length = length;
    p.z_up = z_up;
    p.z_down = z_down;
    p.tw_wsel = tw;
    return p;
}

// 6 x 4 ft box at n 0.013 on a slope of 0.002 over 200 ft, flowing 2 ft deep at normal
// depth: Q = (1.486 / n) A R^(2/3) S^(1/2) with A = 12, R = 12 / 10. The water stays at
// normal depth: HW = z_up + yn + (1 + ke) hv.
double normal_depth_discharge() { return 1.486 / 0.013 * 12.0 * std::pow(1.2, 2.0 / 3.0) * std::sqrt(0.002); }
double normal_depth_headwater() {
    const double v = normal_depth_discharge() / 12.0;
    return 100.4 + 2.0 + 1.5 * v * v / two_g_ft;
}

// 36-in corrugated metal pipe, n 0.024, projecting (ke 0.9), 300 ft from 101.5 down to
// 100 ft, 30 cfs under a tailwater at its crown: full throughout, as the full barrel's
// friction slope exceeds the barrel's. HDS-5: HW = TW + (1 + ke + L Sf / hv) hv.
CulvertSolveParams metal_pipe(double tw) {
    CulvertSolveParams p = pipe_3ft();
    p.inlet_type = 4;
    p.roughness_n = 0.024;
    p.entrance_loss_coeff = 0.9;
    p.length = 300.0;
    p.z_up = 101.5;
    p.tw_wsel = tw;
    return p;
}
double metal_pipe_full_headwater() {
    const double area = 2.25 * pi;
    const double v = 30.0 / area;
    const double hv = v * v / two_g_ft;
    const double sf = std::pow(0.024 * 30.0 / (1.486 * area * std::pow(0.75, 2.0 / 3.0)), 2.0);
    return 103.0 + (1.0 + 0.9 + 300.0 * sf / hv) * hv;
}

// A 6 x 4 ft box of n 0.012 over a natural bed 1 ft deep (n 0.035), 250 ft from 100 down
// to 98 ft, 30 cfs.
CulvertSolveParams embedded_box(double tw) {
    CulvertSolveParams p = box_6x4(0.012, 250.0, 100.0, 98.0, tw);
    p.manning_n_bottom = 0.035;
    p.depth_bottom_n = 1.0;
    return p;
}

const ProfileCase profile_cases[] = {
    {"MildBoxAtNormalDepth", box_6x4(0.013, 200.0, 100.4, 100.0, 102.0), normal_depth_discharge(),
     normal_depth_headwater(), 1e-9},
    // 100 cfs, tailwater 3.6 ft deep over normal depth 2.61 ft: an M1 curve.
    {"M1", box_6x4(0.013, 300.0, 100.6, 100.0, 103.6), 100.0, 104.440129, 1e-3},
    // 60 cfs over a free outfall on a slope of 0.001: an M2 curve from critical depth
    // 1.459 ft towards normal depth 2.315 ft.
    {"M2FromAFreeOutfall", box_6x4(0.013, 300.0, 100.3, 100.0, 100.0), 60.0, 102.907739, 1e-3},
    {"FullThroughout", metal_pipe(103.0), 30.0, metal_pipe_full_headwater(), 1e-12},
    // Under a tailwater 1 ft deep the pipe runs full from about mid-length; over a free
    // outfall the profile rises from critical depth to the crown.
    {"FullFromMidLength", metal_pipe(102.0), 30.0, 104.856513, 2e-3},
    {"FreeOutfallToTheCrown", metal_pipe(100.5), 30.0, 104.851471, 2e-3},
    // The embedded box: an M1 curve under a tailwater 3 ft deep; under one 1 ft over the
    // crown full at the outlet, free again where the crown rises over the grade line.
    {"EmbeddedBox", embedded_box(101.0), 30.0, 101.732256, 2e-3},
    {"EmbeddedBoxFullAtTheOutlet", embedded_box(103.0), 30.0, 103.126437, 2e-3},
};

class OutletProfile : public testing::TestWithParam<ProfileCase> {};

TEST_P(OutletProfile, HeadwaterFromTheEnergyAlongTheBarrel) {
    const ProfileCase& c = GetParam();
    const BarrelResult r = solve_barrel(c.params, c.q);
    EXPECT_NEAR(r.wsel_outlet, c.headwater, c.tolerance);
    EXPECT_EQ(r.wsel, r.wsel_outlet);
}

INSTANTIATE_TEST_SUITE_P(All, OutletProfile, testing::ValuesIn(profile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutletProfile, SteepBarrelLeavesTheOutletWithoutControl) {
    // 50 cfs in the 4 x 4 box on a slope of 0.02: critical at yc = (50² / (16 g))^(1/3)
    // = 1.6934 ft, normal depth below it. Over a free outfall, and under a tailwater
    // 2.5 ft deep whose S1 curve falls to critical depth within the barrel, the outlet
    // does not control: its headwater is the critical energy at the inlet, z_up + 1.5 yc,
    // and inlet control governs.
    CulvertSolveParams p = box_4x4();
    p.z_up = 102.0;
    const double yc = std::cbrt(2500.0 / (16.0 * g_ft));
    for (const double tw : {100.0, 102.5}) {
        p.tw_wsel = tw;
        const BarrelResult r = solve_barrel(p, 50.0);
        EXPECT_NEAR(r.wsel_outlet, 102.0 + 1.5 * yc, 1e-9) << tw;
        EXPECT_EQ(r.wsel, r.wsel_inlet) << tw;
    }
}

TEST(SolveBarrel, CriticalDepthAboveTheCrownEndsJustBelowIt) {
    // 400 cfs in the 4 x 4 box would be critical at (400² / (16 g))^(1/3) = 6.8 ft: every
    // midpoint raises lo, and the last one is 4 - 4 x 2^-50. With the low tailwater
    // the outlet flows there, not quite full, so its top width 4 gives a Froude number.
    const double yc = 4.0 - std::ldexp(4.0, -50);
    const BarrelResult r = solve_barrel(box_4x4(), 400.0);
    EXPECT_EQ(r.barrel_depth, yc);
    const double v = 400.0 / (4.0 * yc);
    EXPECT_NEAR(r.barrel_velocity, v, 1e-12);
    EXPECT_NEAR(r.barrel_froude, v / std::sqrt(g_ft * yc), 1e-12);
}

TEST(SolveBarrel, BoxCriticalDepthInClosedForm) {
    // 40 cfs in the 4 x 4 box: critical at (40² / (16 g))^(1/3) above the floor, also
    // above a blocked layer; with the low tailwater the outlet flows there at Froude 1.
    const double depth = std::cbrt(1600.0 / (16.0 * g_ft));
    for (const double blocked : {0.0, 0.5}) {
        CulvertSolveParams p = box_4x4();
        p.depth_blocked = blocked;
        const BarrelResult r = solve_barrel(p, 40.0);
        EXPECT_NEAR(r.barrel_depth, blocked + depth, 1e-12) << blocked;
        EXPECT_NEAR(r.barrel_froude, 1.0, 1e-12) << blocked;
    }
}

TEST(SolveBarrel, CrownedBarrelWithoutARiseFailsOnlyWhereItsGeometryIsNeeded) {
    // A rise that is not a number leaves no open rise, floor or critical depth above
    // the invert: with the tailwater below the outlet invert nothing needs the crown,
    // and the inlet headwater is infinite (no full area); a tailwater above the outlet
    // invert asks for the area of the outlet section, which has no crown.
    CulvertSolveParams p = box_4x4();
    p.shape_type = static_cast<std::int32_t>(CulvertShape::CrownedBox);
    p.rise = std::numeric_limits<double>::quiet_NaN();
    p.tw_wsel = 99.0;
    const BarrelResult r = solve_barrel(p, 10.0);
    EXPECT_EQ(r.wsel_inlet, std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.barrel_depth, 0.0);
    p.tw_wsel = 101.0;
    EXPECT_THROW(solve_barrel(p, 10.0), BrokenInvariant);
}

TEST(SolveBarrel, ZeroDischarge) {
    // X = 0: HW/D = Hc/D - 0.5 S with Hc ~ 0, so the inlet headwater is the critical
    // energy, practically the inlet invert. Still water under a tailwater at the outlet
    // invert leaves the barrel dry: outlet control is the same least energy at the
    // inlet. Under a tailwater above the inlet invert it is the tailwater's level.
    CulvertSolveParams p = box_4x4();
    const BarrelResult r = solve_barrel(p, 0.0);
    EXPECT_NEAR(r.wsel_inlet, 100.5, 1e-6);
    EXPECT_NEAR(r.wsel_outlet, r.wsel_inlet, 1e-12);
    p.tw_wsel = 102.0;
    EXPECT_NEAR(solve_barrel(p, 0.0).wsel_outlet, 102.0, 1e-12);
    EXPECT_EQ(r.barrel_velocity, 0.0);
    EXPECT_EQ(r.barrel_froude, 0.0);
}

TEST(SolveBarrel, MetricIsTheSameBarrelInMetres) {
    // Headwaters come back in metres; depth and velocity stay in feet.
    CulvertSolveParams us = drowned(box_4x4());
    us.tw_wsel = 101.0;
    CulvertSolveParams si = us;
    si.units = geometry::UnitSystem::Metric;
    for (double* v : {&si.span, &si.rise, &si.length, &si.z_up, &si.z_down, &si.tw_wsel}) *v *= ft_to_m;
    for (const double q : {10.0, 64.0, 150.0}) {
        const BarrelResult a = solve_barrel(us, q);
        const BarrelResult b = solve_barrel(si, q * ft3_to_m3);
        EXPECT_NEAR(b.wsel, a.wsel * ft_to_m, 1e-9) << q;
        EXPECT_NEAR(b.wsel_inlet, a.wsel_inlet * ft_to_m, 1e-9) << q;
        EXPECT_NEAR(b.wsel_outlet, a.wsel_outlet * ft_to_m, 1e-9) << q;
        EXPECT_NEAR(b.barrel_depth, a.barrel_depth, 1e-9) << q;
        EXPECT_NEAR(b.barrel_velocity, a.barrel_velocity, 1e-9) << q;
    }
}

struct RowCase {
    const char* name;
    int shape;
    int inlet_type;
    double ke;
    CulvertInletType row;
};

const RowCase row_cases[] = {
    {"CircularOwnCode", 0, 4, 0.9, CulvertInletType::CircularCorrugatedProjecting},
    {"CircularAutoLowLoss", 0, 0, 0.2, CulvertInletType::CircularGrooveEndHeadwall},
    {"CircularAutoHighLoss", 0, 0, 0.2000001, CulvertInletType::CircularSquareEdgeHeadwall},
    {"CircularWithBoxCode", 0, 11, 0.1, CulvertInletType::CircularGrooveEndHeadwall},
    {"BoxOwnCode", 1, 12, 0.9, CulvertInletType::BoxAlternate},
    {"BoxWithCircularCode", 1, 2, 0.5, CulvertInletType::BoxWingwallFlare90Or15},
    {"BoxAutoLowLoss", 1, 0, 0.2, CulvertInletType::BoxWingwallFlare30To75},
    {"ArchWithCircularCode", 2, 1, 0.1, CulvertInletType::OtherShapeLowLoss},
    {"ArchHighLossKept", 2, 20, 0.1, CulvertInletType::OtherShapeHighLoss},
    {"ArchLowLossKept", 6, 21, 0.9, CulvertInletType::OtherShapeLowLoss},
    {"NegativeCodeAuto", 5, -3, 0.5, CulvertInletType::OtherShapeHighLoss},
    {"KeNotANumber", 1, 0, std::nan(""), CulvertInletType::BoxWingwallFlare90Or15},
};

class InletRow : public testing::TestWithParam<RowCase> {};

TEST_P(InletRow, ByFamilyAndEntranceLoss) {
    const RowCase& c = GetParam();
    EXPECT_EQ(inlet_coefficients(culvert_shape(c.shape), c.inlet_type, c.ke).inlet, c.row);
}

INSTANTIATE_TEST_SUITE_P(All, InletRow, testing::ValuesIn(row_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::culvert
