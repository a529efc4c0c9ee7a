// Settings and the start state of an unsteady run.
#include "solvers/unsteady/setup.hpp"

#include <algorithm>
#include <string>

#include "solvers/reach/densify.hpp"
#include "solvers/steady/reach_preparation.hpp"
#include "solvers/steady/solve_steady.hpp"
#include "solvers/steady/working_state.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/memory_plan.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

using geometry::UnitSystem;

// The box scheme is stable only from 0.85 up; beyond 1 it would extrapolate in time.
constexpr double theta_min = 0.85;
constexpr double theta_max = 1.0;
// Grid spacing limits without `max_spacing`: 50 ft in a US run, 15 m in a metric run.
constexpr double default_spacing_us = 15.24;     // m
constexpr double default_spacing_metric = 15.0;  // m

}  // namespace

RunSettings run_settings(const inputs::UnsteadyInputs& in) {
    RunSettings s;
    s.units = in.cross_sections.empty() ? UnitSystem::Metric : in.cross_sections.front().unit_system;
    s.dt = in.dt;
    s.num_steps = in.num_steps;
    if (in.theta) s.theta = clamp_keeping_nan(*in.theta, theta_min, theta_max);
    s.scheme = reach::scheme_settings(in.num_slices, in.coeff_contraction, in.coeff_expansion);
    if (in.max_spacing) {
        s.max_spacing = length_to_si(*in.max_spacing, s.units);
    } else {
        s.max_spacing = is_us(s.units) ? default_spacing_us : default_spacing_metric;
    }
    return s;
}

void plan_run_memory(const inputs::UnsteadyInputs& in, const RunSettings& run,
                     const std::vector<geometry::CrossSection>& sorted,
                     const std::optional<inputs::SteadyInputs>& steady_run) {
    const std::size_t bridges = inputs::bridge_count(in.bridges);
    const std::uint64_t num_slices = run.scheme.num_slices;
    std::uint64_t peak = reach::planned_reach_bytes(
        sorted, {num_slices, run.max_spacing, reach::InterpolatedSection::CopyUpstream, GridState::column_count, bridges});
    if (steady_run) {
        // The start run sorts the same sections and plans its reach as every steady run.
        const std::uint64_t start_run_bytes = reach::planned_reach_bytes(
            sorted, steady::reach_plan(steady_run->bridges, steady::run_settings(*steady_run)));
        peak = std::max(peak, saturating_sum(reach::planned_section_bytes(sorted, num_slices), start_run_bytes));
    }
    reserve_planned(peak, 1);
}

inputs::SteadyInputs start_run_inputs(const inputs::UnsteadyInputs& in) {
    inputs::SteadyInputs s;
    s.cross_sections = in.cross_sections;
    s.flow_rate = in.initial_q.empty() ? 0.0 : in.initial_q.front();
    s.regime = steady::regime_code(steady::ProfileRegime::Subcritical);  // one sweep from the downstream end
    s.num_slices = in.num_slices;
    s.coeff_contraction = in.coeff_contraction;
    s.coeff_expansion = in.coeff_expansion;
    s.max_spacing = in.max_spacing;
    if (!in.downstream_wsel_hydrograph.empty()) s.downstream_wsel = in.downstream_wsel_hydrograph.front();
    s.culverts = in.culverts;
    s.bridges = in.bridges;
    return s;
}

std::optional<inputs::SteadyInputs> start_run(const inputs::UnsteadyInputs& in) {
    if (in.initial_wsel.empty()) return std::nullopt;
    return start_run_inputs(in);
}

GridState start_state(const inputs::UnsteadyInputs& in, const std::optional<inputs::SteadyInputs>& steady_run,
                      const std::vector<std::size_t>& section_order, UnitSystem units) {
    std::vector<double> profile;
    if (steady_run) profile = steady::solve_steady_profile(*steady_run).wsel;

    GridState start{std::vector<double>(section_order.size(), 0.0), std::vector<double>(section_order.size(), 0.0)};
    for (std::size_t i = 0; i < in.cross_sections.size(); ++i) {
        // Without a steady profile no section has a start level; a short initial_q
        // leaves a section without a start discharge. Neither has a fallback.
        if (i >= profile.size()) {
            broken_invariant("initial_wsel is empty: no start water surface for cross-section " + std::to_string(i));
        }
        if (i >= in.initial_q.size()) {
            broken_invariant("initial_q has no value for cross-section " + std::to_string(i) + " (it holds " +
                             std::to_string(in.initial_q.size()) + ")");
        }
        const double wsel = profile[i];
        const double q = in.initial_q[i];
        const std::size_t j = checked_at(section_order, i);
        checked_at(start.wsel, j) = length_to_si(wsel, units);
        checked_at(start.q, j) = discharge_to_si(q, units);
    }
    return start;
}

}  // namespace velmora::unsteady
