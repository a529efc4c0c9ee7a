// The two sweeps: start values clamped against critical, the regimes that run
// them, standard steps without a result, still water, and which structure each
// sweep takes where a culvert and a bridge share an interval.
#include "solvers/steady/sweeps.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reach_state.hpp"
#include "solvers/steady/structure_steps.hpp"

namespace velmora::steady {
namespace {

using testing_reach::groups;
using testing_reach::reach_state;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// A standard step closes its balance to 1e-8 m.
constexpr double closed_balance = 1e-8;

// Four 10 m rectangles 100 m apart, beds falling 0.1 m per step.
SteadyWorkingState four_nodes(double q, std::uint8_t regime) {
    return reach_state({{300.0, 10.0, 0.3}, {200.0, 10.0, 0.2}, {100.0, 10.0, 0.1}, {0.0, 10.0, 0.0}}, q,
                       geometry::UnitSystem::Metric, regime);
}

TEST(Sweeps, StillWaterStaysLevel) {
    // Q = 0: no velocity head, no friction; every upstream step gives back the
    // known elevation, so the pool at 5 m reaches node 0.
    SteadyWorkingState s = four_nodes(0.0, 0);
    s.boundaries.downstream = 5.0;
    const SweepProfiles p = run_sweeps(groups({}), s);
    for (double z : p.subcritical_wsel) EXPECT_NEAR(z, 5.0, closed_balance);
    EXPECT_EQ(p.supercritical_wsel, std::vector<double>(4, 0.0));
    EXPECT_EQ(p.culverts, CulvertResultLists{});
}

TEST(Sweeps, BackwaterRisesUpstreamAndStaysAboveCritical) {
    // 20 m³/s over a deep pool: each upstream step adds its friction loss.
    SteadyWorkingState s = four_nodes(20.0, 0);
    s.boundaries.downstream = 3.0;
    const SweepProfiles p = run_sweeps(groups({}), s);
    EXPECT_EQ(p.subcritical_wsel[3], 3.0);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_GT(p.subcritical_wsel[j], p.subcritical_wsel[j + 1]);
        EXPECT_GT(p.subcritical_wsel[j], s.reach.nodes[j].critical_wsel);
    }
}

struct StartCase {
    const char* name;
    std::uint8_t regime;
    double downstream, upstream;
    // Expected start values; critical means the end node's critical elevation.
    bool sub_runs, sub_at_critical;
    bool sup_runs, sup_at_critical;
};

const StartCase start_cases[] = {
    {"SubcriticalBelowCriticalIsRaised", 0, 0.05, 9.0, true, true, false, false},
    {"SubcriticalAboveCriticalStays", 0, 3.0, 9.0, true, false, false, false},
    {"SupercriticalAboveCriticalIsLowered", 1, 0.0, 9.0, false, false, true, true},
    {"SupercriticalBelowCriticalStays", 1, 0.0, 0.5, false, false, true, false},
    {"MixedRunsBoth", 2, 0.05, 9.0, true, true, true, true},
    {"RegimeThreeRunsNone", 3, 0.05, 9.0, false, false, false, false},
    {"RegimeTwoFiftyFiveRunsNone", 255, 0.05, 9.0, false, false, false, false},
};

class SweepStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(SweepStart, ClampedAgainstTheEndNodesCriticalElevation) {
    const StartCase& c = GetParam();
    // 20 m³/s in 10 m: critical depth (4 / 9.80665)^(1/3) = 0.742 m.
    SteadyWorkingState s = four_nodes(20.0, c.regime);
    s.boundaries.downstream = c.downstream;
    s.boundaries.upstream = c.upstream + 0.3;  // above node 0's bed
    const SweepProfiles p = run_sweeps(groups({}), s);
    if (c.sub_runs) {
        EXPECT_EQ(p.subcritical_wsel[3], c.sub_at_critical ? s.reach.nodes[3].critical_wsel : c.downstream);
    } else {
        EXPECT_EQ(p.subcritical_wsel, std::vector<double>(4, 0.0));
    }
    if (c.sup_runs) {
        EXPECT_EQ(p.supercritical_wsel[0], c.sup_at_critical ? s.reach.nodes[0].critical_wsel : c.upstream + 0.3);
    } else {
        EXPECT_EQ(p.supercritical_wsel, std::vector<double>(4, 0.0));
    }
}

INSTANTIATE_TEST_SUITE_P(All, SweepStart, ::testing::ValuesIn(start_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sweeps, StartThatIsNotANumberStays) {
    SteadyWorkingState s = reach_state({{0.0, 10.0, 0.0}}, 20.0, geometry::UnitSystem::Metric, 2);
    s.boundaries.downstream = nan;
    s.boundaries.upstream = nan;
    const SweepProfiles p = run_sweeps(groups({}), s);
    EXPECT_TRUE(std::isnan(p.subcritical_wsel[0]));
    EXPECT_TRUE(std::isnan(p.supercritical_wsel[0]));
}

TEST(Sweeps, OneNodeReachOnlySetsItsStart) {
    SteadyWorkingState s = reach_state({{0.0, 10.0, 0.0}}, 20.0, geometry::UnitSystem::Metric, 2);
    s.boundaries.downstream = 2.0;
    s.boundaries.upstream = 0.5;
    const SweepProfiles p = run_sweeps(groups({}), s);
    EXPECT_EQ(p.subcritical_wsel, std::vector<double>{2.0});
    EXPECT_EQ(p.supercritical_wsel, std::vector<double>{0.5});
}

TEST(Sweeps, StepWithoutResultTakesTheTargetsCriticalElevation) {
    // Node 3 has an empty table: no flow area at any elevation, so the step from
    // it has no result and node 2 takes its critical elevation.
    SteadyWorkingState s = four_nodes(20.0, 0);
    s.reach.nodes[3].node.table.clear();
    s.boundaries.downstream = 3.0;
    const SweepProfiles p = run_sweeps(groups({}), s);
    EXPECT_EQ(p.subcritical_wsel[2], s.reach.nodes[2].critical_wsel);
}

TEST(Sweeps, CulvertListsFollowTheStationsKey) {
    SteadyWorkingState s = four_nodes(20.0, 0);
    s.boundaries.downstream = 3.0;
    inputs::SteadyInputs in;
    in.culverts.culvert_spans = std::vector<double>{2.0};  // without stations: no lists
    EXPECT_EQ(run_sweeps(groups(in), s).culverts, CulvertResultLists{});
    in.culverts.culvert_stations = std::vector<double>{};
    const SweepProfiles empty = run_sweeps(groups(in), s);
    ASSERT_TRUE(empty.culverts.control_types && empty.culverts.barrel_froude);
    EXPECT_TRUE(empty.culverts.control_types->empty());
    EXPECT_TRUE(empty.culverts.barrel_froude->empty());
    // A culvert outside the reach keeps "" and 0.
    in.culverts.culvert_stations = std::vector<double>{900.0};
    const SweepProfiles outside = run_sweeps(groups(in), s);
    EXPECT_EQ(*outside.culverts.control_types, std::vector<std::string>{""});
    EXPECT_EQ(*outside.culverts.q_barrels, std::vector<double>{0.0});
}

TEST(Sweeps, SecondCulvertOfAnIntervalKeepsEmptyResults) {
    SteadyWorkingState s = four_nodes(20.0, 0);
    s.boundaries.downstream = 3.0;
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{150.0, 160.0};
    const SweepProfiles p = run_sweeps(groups(in), s);
    EXPECT_NE((*p.culverts.control_types)[0], "");
    EXPECT_EQ((*p.culverts.control_types)[1], "");
    EXPECT_EQ((*p.culverts.wsel_inlet)[1], 0.0);
}

TEST(Sweeps, SupercriticalCulvertWritesNoResults) {
    SteadyWorkingState s = four_nodes(20.0, 1);
    s.boundaries.upstream = 0.6;
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{150.0};
    const SweepProfiles p = run_sweeps(groups(in), s);
    EXPECT_EQ(*p.culverts.control_types, std::vector<std::string>{""});
    EXPECT_EQ(p.supercritical_wsel[2], supercritical_culvert_step({groups(in), s}, 0, 1, p.supercritical_wsel[1]));
}

TEST(Sweeps, BridgeAndCulvertInOneIntervalEachSweepTakesItsOwn) {
    // Regime 2: the subcritical sweep crosses the interval 200 → 100 by the bridge,
    // the supercritical sweep by the culvert, whose results stay "" and 0.
    SteadyWorkingState s = four_nodes(20.0, 2);
    testing_reach::locate_bridge(s, 0, 1);
    s.boundaries.downstream = 3.0;
    s.boundaries.upstream = 0.6;
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{150.0};
    in.bridges.bridge_stations = std::vector<double>{150.0};
    in.bridges.bridge_low_chords = std::vector<double>{6.0};
    in.bridges.bridge_high_chords = std::vector<double>{7.0};
    const SweepProfiles p = run_sweeps(groups(in), s);
    const inputs::StructureGroups structure_groups = groups(in);
    const StructureStepContext c{structure_groups, s};
    EXPECT_EQ(p.subcritical_wsel[1], subcritical_bridge_step(c, 0, 1, p.subcritical_wsel[2]));
    EXPECT_EQ(p.supercritical_wsel[2], supercritical_culvert_step(c, 0, 1, p.supercritical_wsel[1]));
    EXPECT_EQ(*p.culverts.control_types, std::vector<std::string>{""});
}

}  // namespace
}  // namespace velmora::steady
