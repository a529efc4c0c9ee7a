// A steady run's settings and the preparation of its reach from its sorted SI
// sections: their nodes, interpolated nodes, bridge sections, the input sections
// re-located among the nodes, and the critical elevations.
#pragma once

#include <cstddef>
#include <vector>

#include "inputs/steady_inputs.hpp"
#include "solvers/reach/densify.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// Units from the first input section (Metric without one), the discharge in SI and
// unconverted, and the defaults of the optional settings.
RunSettings run_settings(const inputs::SteadyInputs& inputs);

// What the steady reach of `run` is built with, for planning its memory: the run's
// slices and spacing, interpolated nodes without sections, nothing carried, and the
// bridges of `bridges` (one at a time prepared in the sweeps).
reach::ReachPlan reach_plan(const inputs::BridgeLists& bridges, const RunSettings& run);

// The memory of the whole reach planned first (reach::planned_reach_bytes of
// reach_plan), so that a reach no memory could hold raises std::bad_alloc
// (MemoryError) before its first table is built. Then: nodes of the sorted sections,
// densified by the run's spacing, with every bridge's faces placed; each sorted
// section re-located at the first node within 1e-4 of its station (bound included);
// the bridge starting at each node; critical elevations.
SteadyReach prepare_reach(const inputs::BridgeLists& bridges, const RunSettings& run,
                          const std::vector<geometry::CrossSection>& sorted);

}  // namespace velmora::steady
