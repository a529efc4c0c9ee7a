// The subcritical and supercritical sweeps over a prepared reach, and the critical
// depths the preparation needs of them.
#pragma once

#include <vector>

#include "geometry/processor/property_table.hpp"
#include "inputs/structure_lists.hpp"
#include "solvers/reach/critical_depth.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// The sweeps the regime asks for, with the structure set-up before them; each sweep
// clamps its start value against its end node's critical elevation.
SweepProfiles run_sweeps(const inputs::StructureGroups& groups, const SteadyWorkingState& state);

}  // namespace velmora::steady
