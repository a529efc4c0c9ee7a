// One culvert at one discharge: barrels alone, the roadway weir taking flow above its
// crest, barrels and an overtopped road at one headwater, and the split that never
// loses discharge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "culvert_test_params.hpp"
#include "structures/culvert/barrel_analysis.hpp"
#include "structures/culvert/culvert_units.hpp"
#include "structures/culvert/roadway_weir.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::culvert {
namespace {

using testing_params::box_4x4;
using testing_params::pipe_3ft;

TEST(SolveCulvert, WithoutCrestTheBarrelsTakeAll) {
    CulvertSolveParams p = box_4x4();
    p.q = 112.0;
    const CulvertSolveResult r = solve_culvert(p);
    const BarrelResult b = solve_barrel(p, 112.0);
    EXPECT_EQ(r.control_type, CulvertControlType::Inlet);
    EXPECT_EQ(r.wsel, b.wsel);
    EXPECT_EQ(r.q_barrel, 112.0);
    EXPECT_EQ(r.q_weir, 0.0);
}

TEST(SolveCulvert, CrestAboveTheHeadwaterChangesNothing) {
    CulvertSolveParams p = box_4x4();
    p.q = 112.0;
    const CulvertSolveResult bare = solve_culvert(p);
    p.crest_elev = bare.wsel + 1e-6;
    const CulvertSolveResult r = solve_culvert(p);
    EXPECT_EQ(r.wsel, bare.wsel);
    EXPECT_EQ(r.q_barrel, 112.0);
    EXPECT_EQ(r.q_weir, 0.0);
    EXPECT_EQ(r.control_type, bare.control_type);
}

// 2.6 x 100 x 1^1.5 = 260 cfs: the road alone would carry q one foot over its crest
// at 103 ft. The pipe under it keeps flowing, so barrels and road share a headwater
// below 104 ft, where the weir formula and the barrel-only culvert agree with the
// reported split and the two shares add up to q.
TEST(SolveCulvert, OvertoppedRoadLeavesTheBarrelsFlowing) {
    CulvertSolveParams p = pipe_3ft();
    p.q = 260.0;
    p.crest_elev = 103.0;
    p.weir_coeff = 2.6;
    p.weir_length = 100.0;
    const CulvertSolveResult r = solve_culvert(p);
    EXPECT_EQ(r.control_type, CulvertControlType::Overtopping);
    EXPECT_GT(r.q_barrel, 0.0);
    EXPECT_LT(r.wsel, 104.0);
    EXPECT_GT(r.wsel, 103.0);
    // Fifty halvings of the common headwater leave the sum within 1e-6 of q.
    EXPECT_NEAR(r.q_barrel + r.q_weir, 260.0, 1e-6);
    EXPECT_NEAR(r.q_weir, 2.6 * 100.0 * std::pow(r.wsel - 103.0, 1.5), 1e-9);
    // The barrels alone at their share reach the same headwater (within the 1e-6 ft
    // margin of the barrel-flow search and its halvings).
    CulvertSolveParams barrels_only = pipe_3ft();
    barrels_only.q = r.q_barrel;
    EXPECT_NEAR(solve_culvert(barrels_only).wsel, r.wsel, 1e-5);
    // The barrel values are those of the barrel analysis at q_barrel.
    EXPECT_EQ(r.wsel_inlet, solve_culvert(barrels_only).wsel_inlet);
    EXPECT_GT(r.barrel_depth, 0.0);
    EXPECT_GT(r.barrel_velocity, 0.0);
}

TEST(SolveCulvert, TinyDischargeStillGoesAllOverTheRoad) {
    // With q at most 1e-6 there is nothing to share: the road-only result stays, its
    // headwater from the weir alone. The tailwater stands 1 ft over the crest, so the
    // road flows only just above it: 2.6 x 100 x h^1.5 x 4 (1 - 1 / h) = 1e-6 cfs, the
    // submergence 1 / h between 98 and 100 per cent, gives h - 1 = 9.6e-10 ft.
    CulvertSolveParams p = pipe_3ft();
    p.tw_wsel = 104.0;
    p.q = 1e-6;
    p.crest_elev = 103.0;
    p.weir_coeff = 2.6;
    p.weir_length = 100.0;
    const CulvertSolveResult r = solve_culvert(p);
    EXPECT_EQ(r.control_type, CulvertControlType::Overtopping);
    EXPECT_EQ(r.q_weir, 1e-6);
    EXPECT_EQ(r.q_barrel, 0.0);
    EXPECT_EQ(r.wsel_inlet, 0.0);
    EXPECT_NEAR(r.wsel, 104.0 + 1e-6 / 1040.0, 1e-12);
}

TEST(SolveCulvert, NoDischargeOverAFloodedRoad) {
    // The tailwater stands 1 ft over the crest, so even q = 0 has its headwater there and
    // the road takes the discharge; the road-only search never raises lo and ends one
    // step above the crest: 104 + 50 x 2^-50 ft.
    CulvertSolveParams p = pipe_3ft();
    p.tw_wsel = 105.0;
    p.crest_elev = 104.0;
    p.weir_length = 100.0;
    const CulvertSolveResult r = solve_culvert(p);
    EXPECT_EQ(r.control_type, CulvertControlType::Overtopping);
    EXPECT_NEAR(r.wsel, 104.0 + 50.0 * std::pow(2.0, -50), 1e-13);
    EXPECT_GT(r.wsel, 104.0);
    EXPECT_EQ(r.q_weir, 0.0);
    EXPECT_EQ(r.q_barrel, 0.0);
    EXPECT_EQ(r.wsel_outlet, 0.0);
}

struct SplitCase {
    const char* name;
    double q;
    double crest;
    double weir_length;  // 0: the skewed spans of the pipes
    int barrels;
    double skew_deg;
    CulvertControlType control;
};

// 3 ft pipes (one alone: 104.49 ft at 50 cfs, 105.37 at 60, 107.6 at 80) under a short
// road. Where the fixed point on the barrel discharge converges it stands; where it
// stalls after 25 re-analyses (80 cfs under a 2 ft road kept 44.8 + 0.2 cfs) or drops
// the barrel discharge until the headwater falls below the crest (60 cfs under a 10 ft
// road kept 18.3 cfs), the common headwater of barrels and road is found instead.
const SplitCase split_cases[] = {
    {"Converges", 50.0, 104.0, 1.0, 1, 0.0, CulvertControlType::Overtopping},
    {"ConvergesBelowOnePercentOver", 60.0, 105.0, 1.0, 1, 0.0, CulvertControlType::Inlet},
    {"StallsAfterReanalyses", 80.0, 104.0, 2.0, 1, 0.0, CulvertControlType::Overtopping},
    {"ReducedFlowFallsBelowCrest", 60.0, 104.0, 10.0, 1, 0.0, CulvertControlType::Overtopping},
    // Two pipes under a road as long as their spans skewed 20°: 2 x 3 x cos 20°.
    {"TwoPipesSkewedRoad", 120.0, 105.0, 0.0, 2, 20.0, CulvertControlType::Overtopping},
};

class BarrelsAndRoad : public testing::TestWithParam<SplitCase> {};

TEST_P(BarrelsAndRoad, ShareOneHeadwaterAndLoseNothing) {
    const SplitCase& c = GetParam();
    CulvertSolveParams p = pipe_3ft();
    p.q = c.q;
    p.crest_elev = c.crest;
    p.weir_length = c.weir_length;
    p.num_barrels = c.barrels;
    p.skew_deg = c.skew_deg;
    const CulvertSolveResult r = solve_culvert(p);
    const double length = c.weir_length > 0.0 ? c.weir_length
                                              : c.barrels * 3.0 * std::cos(c.skew_deg * 0.017453292519943295);
    ASSERT_GT(r.wsel, c.crest);
    EXPECT_NEAR(r.q_weir, 2.6 * length * std::pow(r.wsel - c.crest, 1.5), 1e-3);
    EXPECT_NEAR(r.q_barrel + r.q_weir, c.q, 1e-4);
    // The barrels' own headwater at their share is the culvert's headwater.
    EXPECT_NEAR(analyze_barrels(working_copy(p), r.q_barrel).wsel, r.wsel, 1e-4);
    EXPECT_EQ(r.control_type, c.control);
}

INSTANTIATE_TEST_SUITE_P(All, BarrelsAndRoad, testing::ValuesIn(split_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WeirCase {
    const char* name;
    CulvertSolveParams params;
    double length_ft, coeff_ft;
};

CulvertSolveParams weir_params(geometry::UnitSystem units, double coeff, double length, double skew,
                               int active) {
    CulvertSolveParams p = box_4x4();
    p.units = units;
    p.weir_coeff = coeff;
    p.weir_length = length;
    p.skew_deg = skew;
    p.num_barrels = 3;
    p.active_barrels = active;
    p.barrel_spans = std::vector<double>{2.0, 5.0, 7.0, 11.0};
    return p;
}

constexpr auto us = geometry::UnitSystem::USCustomary;
constexpr auto si = geometry::UnitSystem::Metric;

const WeirCase weir_cases[] = {
    {"GivenLengthNotSkewed", weir_params(us, 3.1, 80.0, 70.0, 3), 80.0, 3.1},
    {"ActiveSpansSkewed", weir_params(us, 0.0, 0.0, 70.0, 3), 0.52 * 2.0 + 0.52 * 5.0 + 0.52 * 7.0, 2.6},
    {"TwoActiveSpans", weir_params(us, -1.0, -5.0, -10.0, 2), 7.0, 2.6},
    // 0.3048^2.5 / 0.028316846592: a metric C of 1 is 1.8113088900055463 in feet.
    {"MetricCoefficient", weir_params(si, 1.0, 30.48, 0.0, 3), 100.0, 1.8113088900055463},
    {"MetricDefaultCoefficient", weir_params(si, 0.0, 0.0, 0.0, 1), 2.0 / 0.3048, 2.6},
};

class RoadwayWeirConstants : public testing::TestWithParam<WeirCase> {};

TEST_P(RoadwayWeirConstants, LengthAndCoefficientInFeet) {
    const WeirCase& c = GetParam();
    const RoadwayWeir w = roadway_weir(working_copy(c.params), 0.0);
    EXPECT_NEAR(w.length_ft, c.length_ft, 1e-12);
    EXPECT_EQ(w.coeff_ft, c.coeff_ft);  // one multiplication and one division, as written
}

INSTANTIATE_TEST_SUITE_P(All, RoadwayWeirConstants, testing::ValuesIn(weir_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoadwayWeir, FlowInFeetAndRecordUnits) {
    RoadwayWeir w{10.0, 2.6, 100.0, geometry::UnitSystem::Metric};
    EXPECT_DOUBLE_EQ(weir_flow_cfs(w, 104.0), 2.6 * 10.0 * 8.0);  // head 4 ft
    EXPECT_DOUBLE_EQ(weir_flow(w, 104.0), 208.0 * ft3_to_m3);
    EXPECT_EQ(weir_flow_cfs(w, 100.0 + 5e-10), 0.0);
    EXPECT_EQ(weir_flow_cfs(w, std::nan("")), 0.0);
    w.length_ft = 5e-10;
    EXPECT_EQ(weir_flow_cfs(w, 104.0), 0.0);
}

// The road weir 10 ft long, C = 2.6, crest 100 ft, headwater 104 ft (free flow
// 208 cfs) under tailwaters from below the crest to above the headwater: the
// submergence s = (tailwater - 100) / 4 reduces it by the deck weir's factor, carried
// on from 0.08 at 98 per cent to nothing at 100.
struct DrownedRoadCase {
    const char* name;
    double tailwater_ft;
    double factor;
};

const DrownedRoadCase drowned_road_cases[] = {
    {"NoTailwater", std::nan(""), 1.0},
    {"BelowTheCrest", 99.0, 1.0},
    {"JustBelowTheCrest", 100.0 - 1e-9, 1.0},
    {"AtTheCrest", 100.0, 1.0},
    {"TenPerCent", 100.4, 1.0},
    {"Half", 102.0, 0.9},
    {"BetweenRows", 102.2, 0.87},
    {"NinetyEightPerCent", 103.92, 0.08},
    {"NinetyNinePerCent", 103.96, 0.04},
    {"AtTheHeadwater", 104.0, 0.0},
    {"AboveTheHeadwater", 105.0, 0.0},
};

class DrownedRoad : public testing::TestWithParam<DrownedRoadCase> {};

TEST_P(DrownedRoad, ReducesTheFreeWeirFlow) {
    RoadwayWeir w{10.0, 2.6, 100.0, geometry::UnitSystem::USCustomary, GetParam().tailwater_ft};
    EXPECT_NEAR(weir_flow_cfs(w, 104.0), 208.0 * GetParam().factor, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(All, DrownedRoad, testing::ValuesIn(drowned_road_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoadwayWeir, TakesTheRecordsTailwaterInFeet) {
    CulvertSolveParams p = pipe_3ft();
    p.units = geometry::UnitSystem::Metric;
    p.tw_wsel = 30.48;
    EXPECT_NEAR(roadway_weir(working_copy(p), 30.0).tailwater_ft, 100.0, 1e-12);
}

// Under a road whose crest the tailwater overtops, the headwater stands above the
// tailwater, and the barrels keep flowing whatever the share of the road.
struct TailwaterOverCrestCase {
    const char* name;
    double q;
    double tailwater;
};

const TailwaterOverCrestCase over_crest_cases[] = {
    {"LowFlow", 20.0, 103.5},
    {"RoadTakesMost", 260.0, 103.5},
    {"DeepTailwater", 260.0, 104.5},
    {"FloodFlow", 1000.0, 104.5},
};

class TailwaterOverCrest : public testing::TestWithParam<TailwaterOverCrestCase> {};

TEST_P(TailwaterOverCrest, HeadwaterStandsAboveIt) {
    CulvertSolveParams p = pipe_3ft();
    p.q = GetParam().q;
    p.tw_wsel = GetParam().tailwater;
    p.crest_elev = 103.0;
    p.weir_coeff = 2.6;
    p.weir_length = 100.0;
    const CulvertSolveResult r = solve_culvert(p);
    EXPECT_GT(r.wsel, GetParam().tailwater);
    EXPECT_GT(r.q_barrel, 0.0);
    EXPECT_NEAR(r.q_barrel + r.q_weir, p.q, 1e-4);
    RoadwayWeir road{100.0, 2.6, 103.0, geometry::UnitSystem::USCustomary, GetParam().tailwater};
    EXPECT_NEAR(r.q_weir, weir_flow_cfs(road, r.wsel), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(All, TailwaterOverCrest, testing::ValuesIn(over_crest_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const char* name;
    int num, active, num_after, active_after;
};

const CountCase count_cases[] = {
    {"NoBarrels", 0, 5, 1, 1},   {"NegativeBarrels", -2, 0, 1, 1}, {"ActiveZero", 4, 0, 4, 4},
    {"ActiveAbove", 4, 6, 4, 4}, {"ActiveNegative", 4, -1, 4, 4},  {"ActiveInRange", 4, 2, 4, 2},
};

class WorkingCopy : public testing::TestWithParam<CountCase> {};

TEST_P(WorkingCopy, NormalisesBarrelCounts) {
    CulvertSolveParams p = box_4x4();
    p.num_barrels = GetParam().num;
    p.active_barrels = GetParam().active;
    const CulvertSolveParams w = working_copy(p);
    EXPECT_EQ(w.num_barrels, GetParam().num_after);
    EXPECT_EQ(w.active_barrels, GetParam().active_after);
}

INSTANTIATE_TEST_SUITE_P(All, WorkingCopy, testing::ValuesIn(count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkingCopy, BottomRoughnessOfZeroIsTheBarrels) {
    CulvertSolveParams p = box_4x4();
    p.manning_n_bottom = -0.0;
    EXPECT_EQ(working_copy(p).manning_n_bottom, 0.013);
    p.manning_n_bottom = 0.02;
    EXPECT_EQ(working_copy(p).manning_n_bottom, 0.02);
}

TEST(SolveCulvert, PreparedBarrelsServeOtherDischargesOfTheSameCulvertOnly) {
    // Two pipes of 3 and 2 ft under a road: the barrels prepared at one discharge
    // serve the next; a culvert at another tailwater prepares its own but keeps the
    // pipes' geometry at the depths met, one with another pipe keeps nothing. Every
    // result has the bits of a solution from scratch, and all of them are found in the
    // memo that the first one allocated.
    CulvertSolveParams p = pipe_3ft();
    p.num_barrels = 2;
    p.barrel_spans = std::vector<double>{3.0, 2.0};
    p.barrel_rises = std::vector<double>{3.0, 2.0};
    p.tw_wsel = 101.0;
    p.crest_elev = 104.0;
    p.weir_length = 30.0;
    CulvertSolveParams lower = p;
    lower.tw_wsel = 100.5;
    CulvertSolveParams taller = p;
    taller.barrel_rises = std::vector<double>{3.0, 2.5};
    BarrelWork work;
    const void* memo = nullptr;
    for (const auto& [params, q] : {std::pair{p, 20.0}, {p, 90.0}, {lower, 90.0}, {p, 20.0}, {taller, 20.0}}) {
        CulvertSolveParams at_q = params;
        at_q.q = q;
        const CulvertSolveResult kept = solve_culvert(at_q, work);
        const CulvertSolveResult fresh = solve_culvert(at_q);
        EXPECT_EQ(kept.wsel, fresh.wsel) << q;
        EXPECT_EQ(kept.q_barrel, fresh.q_barrel) << q;
        EXPECT_EQ(kept.barrel_velocity, fresh.barrel_velocity) << q;
        ASSERT_TRUE(work.has_value());
        EXPECT_EQ(work->culvert.tw_wsel, params.tw_wsel) << q;
        if (memo) EXPECT_EQ(work->headwaters.slots.data(), memo) << q;
        memo = work->headwaters.slots.data();
    }
}

TEST(CulvertControlText, Texts) {
    EXPECT_EQ(culvert_control_text(CulvertControlType::Inlet), "inlet");
    EXPECT_EQ(culvert_control_text(CulvertControlType::Outlet), "outlet");
    EXPECT_EQ(culvert_control_text(CulvertControlType::Overtopping), "overtopping");
    EXPECT_EQ(culvert_control_text(CulvertControlType::NotComputed), "");
}

}  // namespace
}  // namespace velmora::culvert
