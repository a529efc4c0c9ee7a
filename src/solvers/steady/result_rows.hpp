// One result row per input cross section, in input order and the run's units.
#pragma once

#include <cstddef>
#include <vector>

#include "solvers/reach/sections.hpp"
#include "solvers/steady/steady_result.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// The seven rows at `profile` (m, one per node) and the culvert lists of the sweeps.
SteadyResult result_rows(const reach::SortedSections& sorted, const SteadyReach& reach, const std::vector<double>& profile,
                         SweepProfiles&& sweeps, const RunSettings& run);

}  // namespace velmora::steady
