// The standard step's bracket, widening and bisection rules, and the choice of the
// eddy-loss coefficient, on sections whose energy balance is worked by hand.
#include "solvers/steady/standard_step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "step_tables.hpp"

namespace velmora::steady {
namespace {

using testing_tables::constant_rows;
using testing_tables::rectangle_rows;

// The bisection stops at |F| < 1e-8; F is z minus a constant in these cases, so
// the elevation is within 1e-8 of the hand value, plus round-off of sums near 10 m.
constexpr double closed_balance = 2e-8;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Sections of constant area A and conveyance K: hv = Q² / (19.6133 A²) and
// hf = L (Q / K)² are fixed, so the balance is linear in z.
struct StepCase {
    const char* name;
    double known_area, target_area, conveyance;
    double q, length;
    double known_wsel;
    double bed, critical_depth;   // of the target
    StepDirection direction;
    std::optional<double> expected;  // none: the step has no result
    bool exact;                      // the bracket rule returns zc itself
};

// sqrt(19.6133) makes hv = 1 / A²: 1 m of velocity head at A = 1, 0.25 m at A = 2.
const double unit_q = std::sqrt(19.6133);

const StepCase step_cases[] = {
    // Q = 10, K = 10, L = 30: hf = 30; equal areas, no eddy loss. Upstream z = WSk + hf.
    // The first bracket [zc + 1e-5, WSk + 20] has F < 0 at both ends; the first
    // widening to WSk + 40 finds the sign change.
    {"UpstreamFirstWidening", 5, 5, 10, 10, 30, 1.0, 0.0, 1.0, StepDirection::Upstream, 31.0, false},
    // hf = 110: found only at the fifth widening, hi = WSk + 120.
    {"UpstreamFifthWidening", 5, 5, 10, 10, 110, 1.0, 0.0, 1.0, StepDirection::Upstream, 111.0, false},
    // hf = 130: still no sign change at WSk + 120, the step gives zc = bed + yc.
    {"UpstreamNoSignChange", 5, 5, 10, 10, 130, 1.0, 0.0, 1.0, StepDirection::Upstream, 1.0, true},
    // No discharge: F = z − WSk, the known elevation comes back.
    {"UpstreamStillWater", 5, 5, 10, 0, 30, 7.5, 0.0, 1.0, StepDirection::Upstream, 7.5, false},
    // No discharge with the known elevation below the target's critical one: F > 0
    // on the whole bracket and at every widening, so zc.
    {"UpstreamKnownBelowCritical", 5, 5, 10, 0, 30, 0.5, 0.0, 1.0, StepDirection::Upstream, 1.0, true},
    // hf = 1: z = 11 lies above zc − 1e-5, no sign change on the bracket: zc.
    {"DownstreamNoSignChange", 5, 5, 10, 10, 1, 12.0, 0.0, 10.0, StepDirection::Downstream, 10.0, true},
    // L = 0, Q² = 19.6133: hv = 1 at A = 1 and 0.25 at A = 2, |Δhv| = 0.75.
    // Upstream, target hv larger: contraction 0.1, z + 1 = 5 + 0.25 + 0.075.
    {"UpstreamContraction", 2, 1, 100, unit_q, 0, 5.0, 0.0, 1.0, StepDirection::Upstream, 4.325, false},
    // Upstream, target hv smaller: expansion 0.3, z + 0.25 = 5 + 1 + 0.225.
    {"UpstreamExpansion", 1, 2, 100, unit_q, 0, 5.0, 0.0, 1.0, StepDirection::Upstream, 5.975, false},
    // The known section has no flow area: no result.
    {"KnownWithoutArea", 0, 5, 10, 10, 30, 1.0, 0.0, 1.0, StepDirection::Upstream, std::nullopt, false},
    // Average conveyance 0 at both bracket ends: no result.
    {"NoConveyance", 5, 5, 0, 10, 30, 1.0, 0.0, 1.0, StepDirection::Upstream, std::nullopt, false},
    // Target without flow area at the bracket ends: no result (supercritical too).
    {"TargetWithoutArea", 5, 0, 10, 10, 5, 12.0, 0.0, 10.0, StepDirection::Downstream, std::nullopt, false},
};

class StandardStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(StandardStep, BracketAndBisection) {
    const StepCase& c = GetParam();
    const geometry::PropertyTable known_table = constant_rows(c.known_area, c.conveyance, c.known_area);
    const geometry::PropertyTable target_table = constant_rows(c.target_area, c.conveyance, c.target_area);
    const StepSection known{known_table};
    const StepTarget target{{target_table}, c.bed, c.critical_depth};
    const StepSettings settings{c.q, c.length, 0.1, 0.3, c.direction};
    const std::optional<double> z = standard_step(known, c.known_wsel, target, settings);
    ASSERT_EQ(z.has_value(), c.expected.has_value());
    if (!z) return;
    if (c.exact) {
        EXPECT_EQ(*z, *c.expected);
    } else {
        EXPECT_NEAR(*z, *c.expected, closed_balance);
    }
}

INSTANTIATE_TEST_SUITE_P(All, StandardStep, ::testing::ValuesIn(step_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Supercritical steps between rectangles, where the residual falls as z rises
// (the velocity head shrinks faster than z grows): the step must land on the
// shallow branch below critical and close the energy balance worked out here,
// with the eddy coefficient chosen by the larger velocity head.
struct SupercriticalCase {
    const char* name;
    double known_width, known_depth;  // m; both beds at 0
    double target_width;              // m
    double length;                    // m; K = 500 everywhere, Q = 50: hf = L / 100
    bool target_head_larger;          // contraction (0.1) when true, else expansion (0.3)
};

const SupercriticalCase supercritical_cases[] = {
    // 10 m, 0.8 m deep: hvk = 25 / (19.6133 × 0.64) = 1.99; the same rectangle
    // downstream with 10 m of friction (0.1 m) ends deeper with a smaller head.
    {"SameRectangleWithFriction", 10, 0.8, 10, 10, false},
    // 8 m, 0.8 m deep, into 10 m without friction: the wider target runs
    // shallower and faster, so its head is the larger one.
    {"WideningKeepsContraction", 8, 0.8, 10, 0, true},
};

class SupercriticalStep : public ::testing::TestWithParam<SupercriticalCase> {};

TEST_P(SupercriticalStep, ClosesTheEnergyBalanceOnTheShallowBranch) {
    const SupercriticalCase& c = GetParam();
    constexpr double q = 50.0;
    constexpr double k = 500.0;
    const geometry::PropertyTable known = rectangle_rows(c.known_width, 0.0, 5, k);
    const geometry::PropertyTable target = rectangle_rows(c.target_width, 0.0, 5, k);
    const double per_width = q / c.target_width;
    const double yc = std::cbrt(per_width * per_width / 9.80665);
    const std::optional<double> z = standard_step({known}, c.known_depth, {{target}, 0.0, yc},
                                                  {q, c.length, 0.1, 0.3, StepDirection::Downstream});
    ASSERT_TRUE(z.has_value());
    EXPECT_LT(*z, yc);
    const auto head = [&](double width, double depth) { return q * q / (19.6133 * std::pow(width * depth, 2)); };
    const double hvk = head(c.known_width, c.known_depth);
    const double hv = head(c.target_width, *z);
    EXPECT_EQ(hv > hvk, c.target_head_larger);
    const double hf = c.length * std::pow(q / k, 2);
    const auto residual = [&](double coeff) {
        return (*z + hv + hf + std::abs(hv - hvk) * coeff) - (c.known_depth + hvk);
    };
    const double taken = c.target_head_larger ? 0.1 : 0.3;
    const double other = c.target_head_larger ? 0.3 : 0.1;
    EXPECT_LT(std::abs(residual(taken)), 1e-8 + 1e-12);
    EXPECT_GT(std::abs(residual(other)), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(All, SupercriticalStep, ::testing::ValuesIn(supercritical_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandardStepBisection, ResidualThatIsNotANumberLowersHi) {
    // A known elevation that is not a number: the bracket top passes over it
    // (zc + 20), every residual is NaN, which counts as a sign change and then
    // moves hi at each of the 50 midpoints: the answer is the bracket's bottom.
    const geometry::PropertyTable t = constant_rows(5, 10, 5);
    const std::optional<double> z =
        standard_step({t}, nan, {{t}, 0.0, 1.0}, {10, 30, 0.1, 0.3, StepDirection::Upstream});
    ASSERT_TRUE(z.has_value());
    EXPECT_NEAR(*z, 1.0 + 1e-5, 1e-12);
    EXPECT_GT(*z, 1.0 + 1e-5);
}

TEST(StandardStepBisection, MidpointsWithoutResultLowerHi) {
    // The target has no flow area between 2 m and 15 m. With Q = 0, F = z − WSk
    // where defined; WSk = 1.5, zc = 1: the bracket [1.00001, 21.5] is defined at
    // both ends, the first midpoints (11.25, 6.1, 3.6, 2.3) have no residual and
    // must lower hi, or the search would never come back down to 1.5.
    const geometry::PropertyTable target = {{0.0, 5, 1, 0, 10, 5, 5, 5},   {2.0, 5, 1, 0, 10, 5, 5, 5},
                                            {2.001, 0, 1, 0, 10, 0, 0, 0}, {15.0, 0, 1, 0, 10, 0, 0, 0},
                                            {15.001, 5, 1, 0, 10, 5, 5, 5}, {200.0, 5, 1, 0, 10, 5, 5, 5}};
    const geometry::PropertyTable known = constant_rows(5, 10, 5);
    const std::optional<double> z =
        standard_step({known}, 1.5, {{target}, 0.0, 1.0}, {0.0, 10, 0.1, 0.3, StepDirection::Upstream});
    ASSERT_TRUE(z.has_value());
    EXPECT_NEAR(*z, 1.5, closed_balance);
}

struct AreaCase {
    const char* name;
    bool blocks;
    double channel_area;
    double expected;
};

// Row: area 8, channel area as given, effective area 6, effective channel area 3
// (the last only when the channel holds water). The channel's share never enters:
// a bridge face takes its velocity head over its whole section like any other node.
const AreaCase area_cases[] = {
    {"WholeSection", false, 4.0, 8.0},
    {"WholeSectionWithADryChannel", false, 1e-6, 8.0},
    {"EffectiveWholeSection", true, 4.0, 6.0},
    {"EffectiveWholeSectionWithADryChannel", true, 0.0, 6.0},
};

class VelocityArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(VelocityArea, WholeOrEffectiveArea) {
    const AreaCase& c = GetParam();
    const geometry::PropertyRow row{1.0, 8.0, 5.0, 4.0, 10.0, c.channel_area, 6.0,
                                    c.channel_area > 1e-6 ? 3.0 : 0.0};
    geometry::IneffectiveFlowAreas areas;
    areas.left_blocks.push_back({1.0, 2.0});
    const geometry::PropertyTable empty;
    const StepSection s{empty, nullptr, c.blocks ? &areas : nullptr};
    EXPECT_EQ(velocity_area(row, s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(All, VelocityArea, ::testing::ValuesIn(area_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A channel whose area jumps from 1.1 to 20 as its overbanks fill between 1.2 and 1.3
// (rows by hand, conveyance 10 throughout), with Q² = 19.6133 so that hv = 1 / A²:
// the specific energy z + hv is about 2 at the critical depth 1 passed in, 2.03 at
// 1.2, 1.3025 at 1.3 and then about z. The known section's head is nil (area 1e4,
// no eddy loss, no friction) and its level E is the energy to meet.
geometry::PropertyTable shelf_rows() {
    const auto row = [](double z, double a) { return geometry::PropertyRow{z, a, 1.0, 1.0, 10.0, a, a, a}; };
    return {row(0.0, 0.5), row(1.0, 1.0), row(1.2, 1.1), row(1.3, 20.0), row(10.0, 100.0)};
}

struct DipCase {
    const char* name;
    double known_energy;
    bool choked;  // positive throughout: the step gives the critical elevation 1
};

const DipCase dip_cases[] = {
    // Positive just above critical depth (E below 2), negative from about 1.25 to E,
    // positive above: the root where the residual rises through zero, E less the small
    // head there.
    {"DipsBelowZero", 1.8, false},
    {"ShallowDip", 1.5, false},
    {"JustBelowTheEnergyAtCritical", 1.95, false},
    // Below the energy at 1.3: positive throughout, the section chokes.
    {"Choked", 1.29, true},
    // Above the energy just over critical depth: a sign change on the first bracket.
    {"NegativeAboveCritical", 2.5, false},
};

class ResidualDip : public ::testing::TestWithParam<DipCase> {};

TEST_P(ResidualDip, SubcriticalRootWhereItRisesLast) {
    const DipCase& c = GetParam();
    const geometry::PropertyTable known = constant_rows(1e4, 10.0, 1e4);
    const geometry::PropertyTable target = shelf_rows();
    const std::optional<double> z = standard_step({known}, c.known_energy, {{target}, 0.0, 1.0},
                                                  {unit_q, 0.0, 0.0, 0.0, StepDirection::Upstream});
    ASSERT_TRUE(z.has_value());
    if (c.choked) {
        EXPECT_EQ(*z, 1.0);
        return;
    }
    // Above 1.3 the area is 20 + (z - 1.3) 80 / 8.7: z + 1 / A² = E (the known head,
    // 1 / 1e8, within the tolerance).
    const double a = 20.0 + (*z - 1.3) * 80.0 / 8.7;
    EXPECT_NEAR(*z + 1.0 / (a * a), c.known_energy, 1e-7);
    EXPECT_LT(*z, c.known_energy);
    EXPECT_GT(*z, c.known_energy - 0.003);
}

INSTANTIATE_TEST_SUITE_P(All, ResidualDip, ::testing::ValuesIn(dip_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::steady
