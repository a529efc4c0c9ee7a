// A steady run's settings and the preparation of its reach: SI sections in station
// order, their tables, interpolated nodes, bridge sections, the input sections
// re-located among the nodes, and the critical elevations.
#pragma once

#include <cstddef>
#include <vector>

#include "inputs/steady_inputs.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// Units from the first input section (Metric without one), the discharge in SI and
// unconverted, and the defaults of the optional settings.
RunSettings run_settings(const inputs::SteadyInputs& inputs);

// The SI copies of the input sections in station order, highest first; equal
// stations keep their input order.
struct SortedSections {
    std::vector<geometry::CrossSection> sections;  // SI
    std::vector<std::size_t> position;             // per input section: its place in `sections`
};

// Two or more sections with a station that is not a number end the call with a
// broken invariant: they cannot be ordered.
SortedSections sort_sections(const std::vector<geometry::CrossSection>& cross_sections);

// Nodes of the sorted sections, densified by the run's spacing, with every bridge's
// faces placed; each sorted section re-located at the first node within 1e-4 of its
// station (bound included); the bridge starting at each node; critical elevations.
SteadyReach prepare_reach(const inputs::SteadyInputs& inputs, const RunSettings& run,
                          const std::vector<geometry::CrossSection>& sorted);

}  // namespace velmora::steady
