// Set-up of an unsteady run: its settings and the start state from one steady run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/unit_system.hpp"
#include "inputs/steady_inputs.hpp"
#include "inputs/unsteady_inputs.hpp"
#include "solvers/reach/scheme_settings.hpp"
#include "solvers/unsteady/grid_state.hpp"

namespace velmora::unsteady {

// Settings fixed for the whole call; lengths in metres.
struct RunSettings {
    geometry::UnitSystem units = geometry::UnitSystem::Metric;  // of the first input section
    double dt = 0.0;               // used as given, in the caller's time unit
    std::uint64_t num_steps = 0;
    double theta = 0.85;           // time weight of the box scheme, within [0.85, 1]
    reach::SchemeSettings scheme;
    double max_spacing = 15.0;     // m; zero or negative inserts no interpolated node
};

RunSettings run_settings(const inputs::UnsteadyInputs& inputs);

// Plans the memory of the whole run before any of it is built, from the sorted SI
// sections: the grid (the section nodes, the interpolated and bridge-face nodes with
// their tables and sections, the bridges' face tables), or, when it is larger, the
// section nodes together with the steady start run, which is made while they wait for
// the grid. Throws std::bad_alloc (MemoryError) when the plan exceeds the machine's
// memory; allocates nothing. `steady_run` is the start run, if there is one.
void plan_run_memory(const inputs::UnsteadyInputs& inputs, const RunSettings& run,
                     const std::vector<geometry::CrossSection>& sorted,
                     const std::optional<inputs::SteadyInputs>& steady_run);

// The steady run whose profile is the start state: the reach, the structures and the
// scheme settings of the unsteady run, the first input discharge, subcritical, and the
// first downstream stage as known downstream elevation.
inputs::SteadyInputs start_run_inputs(const inputs::UnsteadyInputs& inputs);

// That run's record, built once for the memory plan and the start state; none when
// `initial_wsel` is empty.
std::optional<inputs::SteadyInputs> start_run(const inputs::UnsteadyInputs& inputs);

// Per sorted position: water surface (m) and discharge (m³/s), 0 where no input
// section lands. Runs the steady start run `steady_run` if there is one; input
// section i lands at sorted position `section_order`[i]. Every input section needs an
// entry of the steady profile and of `initial_q`; a missing one ends the call with a
// broken invariant.
GridState start_state(const inputs::UnsteadyInputs& inputs, const std::optional<inputs::SteadyInputs>& steady_run,
                      const std::vector<std::size_t>& section_order, geometry::UnitSystem units);

}  // namespace velmora::unsteady
