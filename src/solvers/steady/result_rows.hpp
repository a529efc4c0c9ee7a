// One result row per input cross section, in input order and the run's units.
#pragma once

#include <cstddef>
#include <vector>

#include "inputs/steady_inputs.hpp"
#include "solvers/steady/reach_preparation.hpp"
#include "solvers/steady/steady_result.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// Per input section: the position in the sorted list of the first sorted section
// strictly within 1e-4 of its own SI station. Every section is found, whatever its
// unit system: its own SI copy is in the list.
std::vector<std::size_t> section_order(const SortedSections& sorted);

// The seven rows at `profile` (m, one per node) and the culvert lists of the sweeps.
SteadyResult result_rows(const SortedSections& sorted, const SteadyReach& reach, const std::vector<double>& profile,
                         SweepProfiles&& sweeps, const RunSettings& run);

}  // namespace velmora::steady
