// A steady run's settings and the preparation of its reach from its sorted SI
// sections: their nodes, interpolated nodes, bridge sections, the input sections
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

// Nodes of the sorted sections, densified by the run's spacing, with every bridge's
// faces placed; each sorted section re-located at the first node within 1e-4 of its
// station (bound included); the bridge starting at each node; critical elevations.
SteadyReach prepare_reach(const inputs::BridgeLists& bridges, const RunSettings& run,
                          const std::vector<geometry::CrossSection>& sorted);

}  // namespace velmora::steady
