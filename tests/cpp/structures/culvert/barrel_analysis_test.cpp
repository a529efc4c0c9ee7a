// Several barrels under one headwater: the barrel list, shares of the discharge, and
// flows beyond a barrel's capacity estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "culvert_test_params.hpp"
#include "structures/culvert/barrel_analysis.hpp"
#include "structures/culvert/culvert_units.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::culvert {
namespace {

using testing_params::box_4x4;
using testing_params::pipe_3ft;

// Each barrel's flow is the one whose headwater reaches the common headwater less
// 1e-6; the outer bisection ends within 200 x 2^-50 of it.
constexpr double share_ft = 1e-5;

// Two 2 ft pipes, 50 ft long, tailwater 101.
CulvertSolveParams twin_pipes() {
    CulvertSolveParams p = pipe_3ft();
    p.span = 2.0;
    p.rise = 2.0;
    p.length = 50.0;
    p.tw_wsel = 101.0;
    p.num_barrels = 2;
    p.active_barrels = 2;
    return p;
}

TEST(AnalyzeBarrels, OneBarrelWithoutListsIsSolveBarrel) {
    const CulvertSolveParams p = box_4x4();
    const BarrelResult a = analyze_barrels(p, 64.0);
    const BarrelResult b = solve_barrel(p, 64.0);
    EXPECT_EQ(a.wsel, b.wsel);
    EXPECT_EQ(a.wsel_inlet, b.wsel_inlet);
    EXPECT_EQ(a.wsel_outlet, b.wsel_outlet);
    EXPECT_EQ(a.barrel_depth, b.barrel_depth);
}

struct ShareCase {
    const char* name;
    double q;  // through both pipes; each takes q / 2
};

// 20 and 60 cfs lie inside a pipe's capacity bracket (about 35.6 cfs, pi x
// sqrt(2g x 2)); 200 cfs puts 100 through each, beyond it, which the widened bracket
// reaches instead of leaving the headwater at tailwater + 200 ft.
const ShareCase share_cases[] = {{"Low", 20.0}, {"Middle", 60.0}, {"BeyondCapacityEstimate", 200.0}};

class IdenticalBarrels : public testing::TestWithParam<ShareCase> {};

TEST_P(IdenticalBarrels, EachCarriesItsShare) {
    const double q = GetParam().q;
    const BarrelResult two = analyze_barrels(twin_pipes(), q);
    const BarrelResult one = solve_barrel(twin_pipes(), q / 2.0);
    EXPECT_NEAR(two.wsel, one.wsel, share_ft);
    EXPECT_NEAR(two.wsel_inlet, one.wsel_inlet, share_ft);
    EXPECT_NEAR(two.wsel_outlet, one.wsel_outlet, share_ft);
    EXPECT_NEAR(two.barrel_velocity, one.barrel_velocity, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(All, IdenticalBarrels, testing::ValuesIn(share_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyzeBarrels, OutletControlOfSeveralBarrelsIsNamed) {
    // Tailwater over the crowns: each pipe is under outlet control, and so is the
    // culvert; its inlet headwater stays that of the pipes, below the common headwater.
    CulvertSolveParams p = twin_pipes();
    p.tw_wsel = 104.0;
    p.q = 40.0;
    const CulvertSolveResult r = solve_culvert(p);
    const BarrelResult one = solve_barrel(p, 20.0);
    EXPECT_EQ(r.control_type, CulvertControlType::Outlet);
    EXPECT_NEAR(r.wsel_inlet, one.wsel_inlet, share_ft);
    EXPECT_LT(r.wsel_inlet, r.wsel - 0.1);
    EXPECT_NEAR(r.wsel_outlet, r.wsel, share_ft);
}

TEST(AnalyzeBarrels, EmptySpanListRunsTheSharedPath) {
    // One barrel of span x rise under the common-headwater bisection: its headwater
    // ends about 1e-6 above the single-barrel one.
    CulvertSolveParams p = working_copy(box_4x4());
    p.barrel_spans = std::vector<double>{};
    const double shared = analyze_barrels(p, 64.0).wsel;
    const double alone = solve_barrel(p, 64.0).wsel;
    EXPECT_GT(shared, alone);
    EXPECT_NEAR(shared, alone + 1e-6, 1e-8);
}

// Three alike 1 m x 3.5 m boxes 11 m long dropping 0.67 m, 29 m³/s under a tailwater
// 2.16 m over the upstream invert, crediting an approach velocity of 2.4 m/s: its
// velocity head (0.29 m x 1.3) exceeds a barrel's losses at its third, so every
// barrel's headwater stands at the tailwater up to more than its third and the total
// leaps there past q. Each barrel carries its third, as alike barrels do, and stands
// at the tailwater; one box carrying all 29 m³/s stood 1.3 m higher.
TEST(AnalyzeBarrels, ALeapAtTheTailwaterSharesTheDischargeEqually) {
    CulvertSolveParams p = box_4x4();
    p.shape_type = 0;
    p.inlet_type = 0;
    p.span = 1.0;
    p.rise = 3.5;
    p.length = 11.0;
    p.z_up = 18.79;
    p.z_down = 18.12;
    p.tw_wsel = 20.95;
    p.units = geometry::UnitSystem::Metric;
    p.num_barrels = 3;
    p.us_velocity = 2.4;
    p = working_copy(p);
    const BarrelResult three = analyze_barrels(p, 29.0);
    const BarrelResult one = solve_barrel(single_barrel_params(p, 1.0, 3.5), 29.0 / 3.0);
    EXPECT_NEAR(one.wsel, p.tw_wsel, 1e-12);
    EXPECT_NEAR(three.wsel, one.wsel + 1e-6, 1e-9);
    EXPECT_EQ(three.wsel_inlet, one.wsel_inlet);
    EXPECT_EQ(three.wsel_outlet, one.wsel_outlet);
    EXPECT_DOUBLE_EQ(three.barrel_velocity, one.barrel_velocity);
}

TEST(AnalyzeBarrels, NoDischargeFallsBackToTheWholeRecord) {
    CulvertSolveParams p = twin_pipes();
    const BarrelResult a = analyze_barrels(p, 0.0);
    EXPECT_EQ(a.wsel, solve_barrel(p, 0.0).wsel);
}

// A barrel equal to the one before it carries the same flow, so the total is the
// same sum of the same terms; a barrel that differs in a single bit of one parameter
// is solved for itself.
TEST(TotalBarrelFlow, EqualNeighboursAndOneBitApart) {
    CulvertSolveParams one = twin_pipes();
    one.num_barrels = 1;
    one.active_barrels = 1;
    const double h = 103.0;
    const double f = barrel_flow_at_headwater(one, h);
    ASSERT_GT(f, 1.0);
    EXPECT_EQ(total_barrel_flow_at_headwater({one, one, one}, h), ((0.0 + f) + f) + f);

    CulvertSolveParams wider = one;
    wider.span = std::nextafter(one.span, 3.0);
    const double g = barrel_flow_at_headwater(wider, h);
    EXPECT_EQ(total_barrel_flow_at_headwater({one, wider, one}, h), ((0.0 + f) + g) + f);
    CulvertSolveParams lower = one;
    lower.rise = 1.5;
    const double r = barrel_flow_at_headwater(lower, h);
    EXPECT_LT(r, f);
    EXPECT_EQ(total_barrel_flow_at_headwater({one, one, lower}, h), ((0.0 + f) + f) + r);
}

TEST(TotalBarrelFlow, RememberedHeadwatersGiveTheSameBits) {
    // Three pipes of different sizes, the third like the first: a set that remembers
    // the headwaters it met gives the flows of a set that computes them all,
    // whatever it was asked before, up and down and again.
    CulvertSolveParams p = twin_pipes();
    p.num_barrels = 3;
    p.active_barrels = 3;
    p.barrel_spans = std::vector<double>{2.0, 3.0, 2.0};
    p.barrel_rises = std::vector<double>{2.0, 2.5, 2.0};
    CulvertBarrels remembering = culvert_barrels(p, true);
    CulvertBarrels solving = culvert_barrels(p, false);
    ASSERT_FALSE(remembering.headwaters.slots.empty());
    ASSERT_TRUE(solving.headwaters.slots.empty());
    for (const double h : {103.0, 102.0, 103.0, 102.5, 120.0, 101.0 + 2e-9, 102.0}) {
        EXPECT_EQ(total_barrel_flow_at_headwater(remembering, h), total_barrel_flow_at_headwater(solving, h)) << h;
    }
    // The analyses of one culvert solution share one set.
    BarrelWork work;
    for (const double q : {30.0, 45.0, 30.0}) {
        const BarrelResult shared = analyze_barrels(p, work, q);
        const BarrelResult fresh = analyze_barrels(p, q);
        EXPECT_EQ(shared.wsel, fresh.wsel) << q;
        EXPECT_EQ(shared.barrel_depth, fresh.barrel_depth) << q;
        EXPECT_EQ(shared.barrel_velocity, fresh.barrel_velocity) << q;
    }
}

TEST(BarrelMemo, ARoundForgottenIsComputedAgain) {
    BarrelMemo<double> memo;
    memo.slots.resize(8);
    int computed = 0;
    const auto value = [&](double x) { return remembered(memo, 0, x, [&] { return ++computed + x; }); };
    EXPECT_EQ(value(1.5), 2.5);
    EXPECT_EQ(value(1.5), 2.5);
    forget_all(memo);
    EXPECT_EQ(value(1.5), 3.5);
    // The last round before the count wraps: the slots are cleared, not mistaken.
    memo.round = 0xFFFFFFFFu;
    EXPECT_EQ(value(1.5), 4.5);
    forget_all(memo);
    EXPECT_EQ(memo.round, 1u);
    EXPECT_EQ(value(1.5), 5.5);
    EXPECT_EQ(computed, 4);
}

TEST(BarrelFlowAtHeadwater, ReachesTheHeadwaterBeyondTheEstimate) {
    // A 2 ft pipe whose headwater stands 40 ft above the tailwater carries far more
    // than its capacity estimate; the flow found reaches that headwater less 1e-6.
    const CulvertSolveParams pipe = single_barrel_params(twin_pipes(), 2.0, 2.0);
    for (const double h : {103.0, 141.0}) {
        const double q = barrel_flow_at_headwater(pipe, h);
        EXPECT_NEAR(solve_barrel(pipe, q).wsel, h - 1e-6, 1e-9) << h;
    }
    EXPECT_EQ(barrel_flow_at_headwater(pipe, 101.0 + 1e-9), 0.0);
}

TEST(BarrelFlowAtHeadwater, InsideTheEstimateAsPlainHalving) {
    // A flow below the capacity estimate pi x 1² x sqrt(2g x 2) of a 2 ft pipe is the
    // plain 45 halvings of [0, estimate], bit for bit: the bracket is not widened.
    const CulvertSolveParams pipe = single_barrel_params(twin_pipes(), 2.0, 2.0);
    const double estimate = (std::numbers::pi * 1.0) * std::sqrt(two_g_ft * 2.0);
    for (const double h : {101.5, 102.5, 104.0}) {
        double lo = 0.0, hi = estimate;
        for (int i = 0; i < 45; ++i) {
            const double m = (lo + hi) * 0.5;
            (solve_barrel(pipe, m).wsel < h - 1e-6 ? lo : hi) = m;
        }
        EXPECT_LT(hi, estimate) << h;
        EXPECT_EQ(barrel_flow_at_headwater(pipe, h), (lo + hi) * 0.5) << h;
    }
}

// A 7.5 ft x 6 ft box, n 0.024, over a tailwater below its outlet. At its critical
// depth the friction slope grows without bound as the discharge falls to nothing, so
// the headwater would fall as the discharge rises from nothing to about 11 cfs; below
// the depth of the least critical slope the friction slope is held at that slope, and
// the headwater rises with the discharge from the first trickle. The flow at a
// headwater is then the one root of the halvings.
TEST(BarrelFlowAtHeadwater, AShallowFreeOutletKeepsTheHeadwaterRising) {
    CulvertSolveParams box = box_4x4();
    box.span = 7.5;
    box.rise = 6.0;
    box.roughness_n = 0.024;
    box.length = 140.19;
    box.entrance_loss_coeff = 0.4;
    box.exit_loss_coeff = 0.8;
    box.z_up = 101.034;
    box.z_down = 100.0;
    box.tw_wsel = 99.6028;
    box.inlet_type = 12;
    const PreparedBarrel prepared = prepare_barrel(box);
    double previous = box.tw_wsel;
    for (int i = 1; i <= 400; ++i) {
        const double q = 0.05 * i;
        const double w = solve_barrel(prepared, q).wsel;
        EXPECT_GE(w, previous) << q;
        previous = w;
    }
    const double h = 101.73245033518877;
    const double flow = barrel_flow_at_headwater(box, h);
    EXPECT_NEAR(solve_barrel(prepared, flow).wsel, h - 1e-6, 1e-9);
}

struct ListCase {
    const char* name;
    std::optional<std::vector<double>> spans;
    std::optional<std::vector<double>> rises;
    int active;
    std::vector<BarrelSize> barrels;
};

// The culvert's own span and rise are 3 x 2.
const ListCase list_cases[] = {
    {"SpansShorterThanBarrels", std::vector<double>{5.0, 6.0}, std::nullopt, 3, {{5.0, 2.0}, {6.0, 2.0}, {3.0, 2.0}}},
    {"SurplusSpansIgnored", std::vector<double>{5.0, 6.0, 7.0, 8.0, 9.0}, std::nullopt, 2, {{5.0, 2.0}, {6.0, 2.0}}},
    {"ListsIndependent", std::vector<double>{5.0}, std::vector<double>{1.0, 1.5}, 2, {{5.0, 1.0}, {3.0, 1.5}}},
    {"NoLists", std::nullopt, std::nullopt, 2, {{3.0, 2.0}, {3.0, 2.0}}},
};

class BarrelList : public testing::TestWithParam<ListCase> {};

TEST_P(BarrelList, SpanAndRiseOfEachActiveBarrel) {
    const ListCase& c = GetParam();
    CulvertSolveParams p = box_4x4();
    p.span = 3.0;
    p.rise = 2.0;
    p.num_barrels = 5;
    p.active_barrels = c.active;
    p.barrel_spans = c.spans;
    p.barrel_rises = c.rises;
    const std::vector<BarrelSize> got = barrel_list(p);
    ASSERT_EQ(got.size(), c.barrels.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].span, c.barrels[i].span) << i;
        EXPECT_EQ(got[i].rise, c.barrels[i].rise) << i;
    }
    const std::vector<CulvertSolveParams> records = per_barrel_params(got, p);
    ASSERT_EQ(records.size(), got.size());
    EXPECT_EQ(records.back().num_barrels, 1);
    EXPECT_EQ(records.back().active_barrels, 1);
    EXPECT_FALSE(records.back().barrel_spans.has_value());
    EXPECT_EQ(records.back().z_up, p.z_up);
}

INSTANTIATE_TEST_SUITE_P(All, BarrelList, testing::ValuesIn(list_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::culvert
