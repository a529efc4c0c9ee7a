// Settings, sorted sections and the start state of an unsteady run.
#include "solvers/unsteady/setup.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "geometry/processor/section_properties.hpp"
#include "geometry/processor/si.hpp"
#include "solvers/steady/solve_steady.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"
#include "utils/stations.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

using geometry::CrossSection;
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
    if (in.num_slices) s.num_slices = *in.num_slices;
    if (in.coeff_contraction) s.coeff_contraction = *in.coeff_contraction;
    if (in.coeff_expansion) s.coeff_expansion = *in.coeff_expansion;
    if (in.max_spacing) {
        s.max_spacing = length_to_si(*in.max_spacing, s.units);
    } else {
        s.max_spacing = is_us(s.units) ? default_spacing_us : default_spacing_metric;
    }
    return s;
}

SortedSections sort_sections(const std::vector<CrossSection>& cross_sections, std::uint64_t num_slices) {
    const std::vector<CrossSection> si = geometry::sections_to_si(cross_sections);
    std::vector<std::size_t> by_station(si.size());
    std::iota(by_station.begin(), by_station.end(), std::size_t{0});
    if (si.size() >= 2) {
        // A NaN station has no place in a descending order; the comparison below would
        // not be a strict weak order with one.
        for (const CrossSection& s : si) {
            if (std::isnan(s.station)) broken_invariant("cross-section station is not a number and cannot be ordered");
        }
        std::stable_sort(by_station.begin(), by_station.end(),
                         [&si](std::size_t a, std::size_t b) { return si[a].station > si[b].station; });
    }

    SortedSections out;
    out.sections.reserve(si.size());
    for (std::size_t i : by_station) out.sections.push_back(si[i]);

    // Each input section is found by the station of its own SI copy, so a section in
    // other units than the run's still finds itself; equal stations share the first.
    out.section_order.reserve(si.size());
    for (const CrossSection& s : si) {
        std::size_t position = 0;
        for (std::size_t p = 0; p < out.sections.size(); ++p) {
            if (same_row_station(out.sections[p].station, s.station)) {
                position = p;
                break;
            }
        }
        out.section_order.push_back(position);
    }

    out.tables = geometry::build_property_tables(out.sections, num_slices);
    out.beds.reserve(out.sections.size());
    for (const CrossSection& s : out.sections) out.beds.push_back(geometry::lowest_elevation(s.y));
    return out;
}

inputs::SteadyInputs start_run_inputs(const inputs::UnsteadyInputs& in) {
    inputs::SteadyInputs s;
    s.cross_sections = in.cross_sections;
    s.flow_rate = in.initial_q.empty() ? 0.0 : in.initial_q.front();
    s.regime = 0;  // one subcritical sweep from the downstream end
    s.num_slices = in.num_slices;
    s.coeff_contraction = in.coeff_contraction;
    s.coeff_expansion = in.coeff_expansion;
    s.max_spacing = in.max_spacing;
    if (!in.downstream_wsel_hydrograph.empty()) s.downstream_wsel = in.downstream_wsel_hydrograph.front();
    s.culverts = in.culverts;
    s.bridges = in.bridges;
    return s;
}

StartState start_state(const inputs::UnsteadyInputs& in, const SortedSections& sorted, UnitSystem units) {
    std::vector<double> profile;
    if (!in.initial_wsel.empty()) profile = steady::solve_steady_profile(start_run_inputs(in)).wsel;

    StartState start{std::vector<double>(sorted.sections.size(), 0.0),
                     std::vector<double>(sorted.sections.size(), 0.0)};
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
        const std::size_t j = checked_at(sorted.section_order, i);
        checked_at(start.wsel, j) = length_to_si(wsel, units);
        checked_at(start.q, j) = discharge_to_si(q, units);
    }
    return start;
}

}  // namespace velmora::unsteady
