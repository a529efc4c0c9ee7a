/*
 * Checks how unsteady inputs become run settings, start runs, memory plans and start states.
 * run_settings derives theta, node spacing, units and scheme settings from the inputs.
 * start_run_inputs turns the unsteady record into a steady run whose result seeds the grid.
 * plan_run_memory takes the sorted sections and that start run, and throws std::bad_alloc when
 * their tables cannot fit. start_state fills the grid's surfaces and discharges, and reports
 * missing start values as broken invariants.
 */
#include "solvers/unsteady/setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "grid_fixtures.hpp"
#include "solvers/reach/sections.hpp"
#include "test_support.hpp"
#include "utils/memory_plan.hpp"

namespace velmora::unsteady {
namespace {

using geometry::UnitSystem;
using test_support::rectangle;

// One theta case: the test name, the value given in the inputs (nullopt when absent) and the value
// run_settings is expected to use.
struct ThetaCase {
    const char* name;
    std::optional<double> given;
    double used;
};

const ThetaCase theta_cases[] = {
    {"Absent", std::nullopt, 0.85}, {"BelowRange", 0.5, 0.85}, {"AboveRange", 1.2, 1.0},
    {"Inside", 0.9, 0.9},           {"Upper", 1.0, 1.0},
};

class Theta : public testing::TestWithParam<ThetaCase> {};

TEST_P(Theta, ClampedToTheStableRange) {
    inputs::UnsteadyInputs in;
    in.theta = GetParam().given;
    EXPECT_EQ(run_settings(in).theta, GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(All, Theta, testing::ValuesIn(theta_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunSettings, SpacingDefaultsAndUnits) {
    inputs::UnsteadyInputs metric;
    metric.cross_sections = {rectangle(0.0, 0.0)};
    EXPECT_EQ(run_settings(metric).max_spacing, 15.0);
    EXPECT_EQ(run_settings(metric).units, UnitSystem::Metric);

    inputs::UnsteadyInputs us;
    us.cross_sections = {rectangle(0.0, 0.0, {.width = 30.0, .units = UnitSystem::USCustomary})};
    EXPECT_EQ(run_settings(us).max_spacing, 15.24);  // 50 ft
    us.max_spacing = 100.0;
    // A given spacing is read in the sections' units, so 100 ft becomes 100 × 0.3048 = 30.48 m.
    EXPECT_EQ(run_settings(us).max_spacing, 100.0 * 0.3048);

    inputs::UnsteadyInputs none;
    // Without any cross-section the units fall back to metric and the scheme settings to their
    // defaults.
    EXPECT_EQ(run_settings(none).units, UnitSystem::Metric);
    EXPECT_EQ(run_settings(none).scheme, reach::SchemeSettings{});
}

// Plans memory as a run would, with the sections sorted by sort_sections and the start run that
// start_run builds from the same inputs.
void plan(const inputs::UnsteadyInputs& in, const RunSettings& run) {
    plan_run_memory(in, run, reach::sort_sections(in.cross_sections).sections, start_run(in));
}

// Slices that make the rows of one table a third of the machine's memory: a one-section
// run (the section's table, then the start run's beside it) fits; with a second section
// the grid alone fits, but not its tables and the start run's together. Nothing is
// allocated.
TEST(PlanRunMemory, StartRunAndGridArePlannedWithTheTables) {
    inputs::UnsteadyInputs in;
    in.initial_wsel = {1.0};
    in.max_spacing = 0.0;  // no interpolated node
    in.cross_sections = {rectangle(10.0, 0.0)};
    RunSettings run = run_settings(in);
    run.scheme.num_slices = physical_memory_bytes() / 3 / sizeof(geometry::PropertyRow);
    // The inputs carry the same slice count so that the start run, which copies num_slices from
    // them, sizes its table like the grid's.
    in.num_slices = run.scheme.num_slices;
    EXPECT_NO_THROW(plan(in, run));
    in.cross_sections.push_back(rectangle(0.0, 0.0));
    EXPECT_THROW(plan(in, run), std::bad_alloc);
    // Without a start run the grid alone fits.
    in.initial_wsel.clear();
    EXPECT_NO_THROW(plan(in, run));
}

TEST(PlanRunMemory, CountsBeyondAnyMemoryAreRefused) {
    inputs::UnsteadyInputs in;
    in.initial_wsel = {1.0};
    in.cross_sections = {rectangle(1000.0, 0.0), rectangle(0.0, 0.0)};
    // With 2^62 slices the rows alone exceed any memory, so planning refuses with bad_alloc.
    in.num_slices = std::uint64_t{1} << 62;
    EXPECT_THROW(plan(in, run_settings(in)), std::bad_alloc);
    in.num_slices = 100;
    in.max_spacing = 1e-300;  // a node every 1e-300 m
    EXPECT_THROW(plan(in, run_settings(in)), std::bad_alloc);
    in.max_spacing = 1.0;  // a thousand nodes of a hundred rows
    EXPECT_NO_THROW(plan(in, run_settings(in)));
}

TEST(StartRun, BuiltFromTheUnsteadyRecord) {
    inputs::UnsteadyInputs in;
    in.cross_sections = {rectangle(0.0, 0.0), rectangle(100.0, 0.1)};
    in.initial_q = {12.0, 13.0, 99.0};
    in.downstream_wsel_hydrograph = {2.5, 3.0};
    in.num_slices = 40;
    in.culverts.culvert_stations = std::vector<double>{50.0};
    in.bridges.bridge_lengths = std::vector<double>{7.0};
    // Only the first entries of initial_q and downstream_wsel_hydrograph reach the steady run; the
    // sections and the slice count are copied as given.
    const inputs::SteadyInputs s = start_run_inputs(in);
    EXPECT_EQ(s.cross_sections, in.cross_sections);
    EXPECT_EQ(s.flow_rate, 12.0);  // the first input section's, whatever its station
    EXPECT_EQ(s.regime, 0);
    EXPECT_EQ(s.num_slices, 40u);
    EXPECT_FALSE(s.max_spacing);  // the start run inserts no interpolated sections
    EXPECT_EQ(s.downstream_wsel, 2.5);
    EXPECT_FALSE(s.downstream_bc_type);
    EXPECT_FALSE(s.upstream_wsel);
    EXPECT_FALSE(s.tributary_cross_sections);
}

TEST(StartRun, EmptyListsGiveNoDischargeAndNoStage) {
    const inputs::SteadyInputs s = start_run_inputs(inputs::UnsteadyInputs{});
    // Empty initial_q and hydrograph lists give a flow rate of 0 and no downstream stage rather
    // than an error.
    EXPECT_EQ(s.flow_rate, 0.0);
    EXPECT_FALSE(s.downstream_wsel);
}

TEST(StartState, MissingStartValuesAreBrokenInvariants) {
    inputs::UnsteadyInputs in;
    in.cross_sections = {rectangle(100.0, 0.0), rectangle(0.0, 0.0)};
    in.initial_q = {1.0, 1.0};
    const std::vector<std::size_t> order = reach::section_order(reach::sort_sections(in.cross_sections));
    // initial_q covers both sections but initial_wsel is empty, so the failure names cross-section
    // 0 as lacking a start surface.
    EXPECT_EQ(test_support::broken_message([&] { start_state(in, start_run(in), order, UnitSystem::Metric); }),
              "initial_wsel is empty: no start water surface for cross-section 0");
}

TEST(StartState, NoSectionsNoValues) {
    // With no sections, no start run and an empty order, the state comes back empty rather than as
    // an error.
    const GridState s = start_state(inputs::UnsteadyInputs{}, std::nullopt, {}, UnitSystem::Metric);
    EXPECT_TRUE(s.wsel.empty());
    EXPECT_TRUE(s.q.empty());
}

}  // namespace
}  // namespace velmora::unsteady
