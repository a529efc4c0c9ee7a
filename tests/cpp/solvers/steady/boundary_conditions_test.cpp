// Boundary values of both ends by type, the rating-curve lookup and the clamps the
// sweeps start from.
#include "solvers/steady/boundary_conditions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace velmora::steady {
namespace {

using geometry::UnitSystem;

// Quiet NaN, used as a flow rate, as a curve flow and as a sweep start value to show how each
// routine passes it on or rejects it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using test_support::broken_message;

// One rating lookup: x is the flow rate, flows and elevations are paired by position, and wsel is
// the expected elevation, or empty when either list has nothing to pair.
struct RatingCase {
    const char* name;
    double x;
    std::vector<double> flows;
    std::vector<double> elevations;
    std::optional<double> wsel;
};

// On the curve (10, 100) to (20, 102), x = 15 is halfway, so 100 + 0.5 × 2 = 101. Outside the flow
// range the nearest end's elevation is held. Flows given in descending order are sorted with their
// elevations, so {20, 10} with a NaN x gives 100, the first elevation after sorting.
const RatingCase rating_cases[] = {
    {"Between", 15, {10, 20}, {100, 102}, 101},
    {"BelowHoldsTheFirst", 5, {10, 20}, {100, 102}, 100},
    {"AboveHoldsTheLast", 25, {10, 20}, {100, 102}, 102},
    {"AtTheFirstFlow", 10, {10, 20}, {100, 102}, 100},
    {"DescendingFlowsAreSorted", 15, {20, 10}, {102, 100}, 101},
    // (10, 100) and (20, 102) only: the third flow has no elevation.
    {"PairedUpToTheShorterList", 25, {10, 20, 30}, {100, 102}, 102},
    {"OnePairForEveryFlow", 999, {10}, {100, 200}, 100},
    {"NoFlows", 15, {}, {100}, std::nullopt},
    {"NoElevations", 15, {10}, {}, std::nullopt},
    // x = 10 lies in the first pair (5, 10): 90 + 10 × 5 / 5.
    {"EqualFlowsTakeTheFirstInOrder", 10, {5, 10, 10, 20}, {90, 100, 105, 110}, 100},
    {"FlowsWithinOneBillionthHoldTheLower", 10 + 5e-11, {10, 10 + 1e-10}, {100, 102}, 100},
    {"NaNFlowRateTakesTheFirst", nan, {20, 10}, {102, 100}, 100},
};

class InterpolateRating : public testing::TestWithParam<RatingCase> {};

// Compares optionals, so a case expecting nullopt passes only when the lookup returns no value.
TEST_P(InterpolateRating, PiecewiseLinearHeldAtTheEnds) {
    const RatingCase& c = GetParam();
    EXPECT_EQ(interpolate_rating(c.x, c.flows, c.elevations), c.wsel);
}

INSTANTIATE_TEST_SUITE_P(All, InterpolateRating, testing::ValuesIn(rating_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With two or more flows, a NaN flow cannot be ordered, so the lookup ends with this message
// instead of returning an elevation.
TEST(InterpolateRatingNaN, FlowThatIsNotANumberCannotBeOrdered) {
    EXPECT_EQ(broken_message([] { interpolate_rating(15, {10, nan}, {100, 102}); }),
              "rating curve flow is not a number and cannot be ordered");
    // A lone pair is never sorted.
    EXPECT_EQ(interpolate_rating(15, {nan}, {100}), 100);
}

// An optional input code and the type it must classify as.
struct TypeCase {
    std::optional<std::int32_t> code;
    BoundaryConditionType type;
};

// Only codes 1, 2 and 3 select critical depth, normal depth and rating curve. An absent code, 0,
// and any other value such as 4, 7 or -1 give a known elevation.
TEST(BoundaryConditionType, CodesOutsideOneToThreeAreKnownElevations) {
    const TypeCase cases[] = {
        {std::nullopt, BoundaryConditionType::KnownWsel}, {0, BoundaryConditionType::KnownWsel},
        {1, BoundaryConditionType::CriticalDepth},        {2, BoundaryConditionType::NormalDepth},
        {3, BoundaryConditionType::RatingCurve},          {4, BoundaryConditionType::KnownWsel},
        {7, BoundaryConditionType::KnownWsel},            {-1, BoundaryConditionType::KnownWsel},
    };
    // The streamed value prints the failing code, or -99 when the code is absent.
    for (const TypeCase& c : cases) EXPECT_EQ(boundary_condition_type(c.code), c.type) << c.code.value_or(-99);
}

// Rows at 0 and 10 m with conveyance 0 and 1000: K(z) = 100 z between them.
const geometry::PropertyTable linear_conveyance = {{0, 0, 0, 10, 0, 0, 0, 0}, {10, 100, 30, 10, 1000, 100, 100, 100}};

// Curve shared by the rating cases, which point to it from BoundaryEnd.
const std::vector<double> rating_q{10, 20};
const std::vector<double> rating_wsel{100, 102};

// One boundary end, evaluated against linear_conveyance in a run of the given units, with its
// expected elevation in metres.
struct ValueCase {
    const char* name;
    BoundaryEnd end;
    UnitSystem units;
    double expected;
};

// q_run = 15 and q_si = 10 differ, so the result shows which flow a type reads. The rating curve
// at 15 gives 101, while normal depth at 10 gives z = 1.
RunSettings run_in(UnitSystem units) {
    RunSettings run;
    run.units = units;
    run.q_run = 15;  // cfs in a US run, m³/s in a metric one
    run.q_si = 10;   // chosen apart from q_run to show which one each type reads
    return run;
}

// Elevation returned whenever an end falls back to critical.
constexpr double critical = 7.5;  // m, the end node's critical elevation

// Normal depth solves 100 z = q_si / sqrt(S); a slope that is missing or negative gives the same z
// as S = 0.01. Rating reads q_run, and a US run multiplies by 0.3048. Rating without both lists,
// and a known-elevation type without known_wsel, fall back to critical. A known elevation of 3 is
// returned even though it lies below critical 7.5.
const ValueCase value_cases[] = {
    {"CriticalDepth", {.type = 1, .known_wsel = 3.0}, UnitSystem::Metric, critical},
    // K* = 10 / sqrt(0.01) = 100 at z = 1; 50 halvings of [0, 10] end within 1e-14.
    {"NormalDepth", {.type = 2, .slope = 0.01}, UnitSystem::Metric, 1.0},
    // K* = 10 / sqrt(0.0004) = 500 at z = 5.
    {"NormalDepthSteeper", {.type = 2, .slope = 0.0004}, UnitSystem::Metric, 5.0},
    {"NormalDepthDefaultSlope", {.type = 2}, UnitSystem::Metric, 1.0},
    {"NormalDepthNegativeSlopeActsAsDefault", {.type = 2, .slope = -1.0}, UnitSystem::Metric, 1.0},
    {"RatingByTheFlowRateAsGiven", {.type = 3, .known_wsel = 3.0, .rating_q = &rating_q, .rating_wsel = &rating_wsel}, UnitSystem::Metric, 101},
    {"RatingInFeet", {.type = 3, .rating_q = &rating_q, .rating_wsel = &rating_wsel}, UnitSystem::USCustomary,
     101 * 0.3048},
    {"RatingWithoutListsIsCritical", {.type = 3, .known_wsel = 3.0}, UnitSystem::Metric, critical},
    {"RatingWithEmptyListIsCritical", {.type = 3, .known_wsel = 3.0, .rating_q = &rating_q}, UnitSystem::Metric, critical},
    {"KnownElevation", {.type = 0, .known_wsel = 3.0}, UnitSystem::Metric, 3.0},
    {"KnownElevationInFeet", {.known_wsel = 10.0}, UnitSystem::USCustomary, 10 * 0.3048},
    {"KnownElevationBelowCriticalUnclamped", {.type = 7, .known_wsel = 3.0}, UnitSystem::Metric, 3.0},
    {"NoKnownElevationIsCritical", {.type = 0}, UnitSystem::Metric, critical},
};

class BoundaryValue : public testing::TestWithParam<ValueCase> {};

// The normal-depth bisection stops after 50 halvings of a 10 m bracket.
constexpr double halving_tolerance = 1e-13;  // m

// Compares within halving_tolerance because normal depth comes from a bisection.
TEST_P(BoundaryValue, ByType) {
    const ValueCase& c = GetParam();
    EXPECT_NEAR(boundary_value(c.end, linear_conveyance, critical, run_in(c.units)), c.expected, halving_tolerance);
}

INSTANTIATE_TEST_SUITE_P(All, BoundaryValue, testing::ValuesIn(value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Exact equality shows a negative slope and a zero slope take the same default as a missing slope
// before the bisection, so the results match bit for bit.
TEST(BoundaryValueExact, NegativeSlopeIsTheDefaultToTheBit) {
    const RunSettings run = run_in(UnitSystem::Metric);
    EXPECT_EQ(boundary_value({.type = 2, .slope = -1.0}, linear_conveyance, critical, run),
              boundary_value({.type = 2, .slope = 0.01}, linear_conveyance, critical, run));
    EXPECT_EQ(boundary_value({.type = 2, .slope = 0.0}, linear_conveyance, critical, run),
              boundary_value({.type = 2}, linear_conveyance, critical, run));
    // With an empty table, normal depth gives elevation 0.
    EXPECT_EQ(normal_depth_wsel({}, 10, 0.01), 0.0);
}

// Node 0 is upstream and the last node downstream. downstream_wsel 4 is taken as a known
// elevation, and upstream type 1 takes node 0's critical elevation, 8.
TEST(BoundaryValues, BothEndsFromTheirOwnKeys) {
    SteadyReach reach;
    reach.nodes.resize(2);
    reach.nodes[0].node.table = linear_conveyance;
    reach.nodes[1].node.table = linear_conveyance;
    reach.nodes[0].critical_wsel = 8;
    reach.nodes[1].critical_wsel = 6;
    inputs::SteadyInputs in;
    in.downstream_wsel = 4;
    in.upstream_bc_type = 1;
    const BoundaryValues b = boundary_values(in, reach, run_in(UnitSystem::Metric));
    EXPECT_EQ(b.downstream, 4);
    EXPECT_EQ(b.upstream, 8);

    // Neither end given: both critical, each of its own node.
    const BoundaryValues c = boundary_values(inputs::SteadyInputs{}, reach, run_in(UnitSystem::Metric));
    // Downstream falls back to node 1's critical elevation, 6, and upstream to node 0's, 8.
    EXPECT_EQ(c.downstream, 6);
    EXPECT_EQ(c.upstream, 8);
}

// An empty reach ends with this message rather than reading a node.
TEST(BoundaryValues, EmptyReachHasNoDownstreamNode) {
    EXPECT_EQ(broken_message([] { boundary_values({}, {}, run_in(UnitSystem::Metric)); }),
              "steady reach has no cross sections: there is no downstream node");
}

// subcritical_start keeps the larger of start and critical (max(1, 2) = 2), and
// supercritical_start keeps the smaller. A NaN start comes back as NaN rather than the critical
// elevation.
TEST(SweepStart, ClampedAgainstTheCriticalElevationNaNKept) {
    EXPECT_EQ(subcritical_start(1, 2), 2);
    EXPECT_EQ(subcritical_start(3, 2), 3);
    EXPECT_TRUE(std::isnan(subcritical_start(nan, 2)));
    EXPECT_EQ(supercritical_start(3, 2), 2);
    EXPECT_EQ(supercritical_start(1, 2), 1);
    EXPECT_TRUE(std::isnan(supercritical_start(nan, 2)));
}

}  // namespace
}  // namespace velmora::steady
