// The Courant number of the start state and the time step it recommends. Reported
// only: the run always steps with the given dt.
#pragma once

#include <optional>

#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/grid_state.hpp"

namespace velmora::unsteady {

struct CourantEstimate {
    std::optional<double> max_courant;     // none with fewer than two nodes
    std::optional<double> recommended_dt;  // none also when no node gives a finite one
};

// Per node the wave speed sqrt(g A / T) + |Q / A| over the node's shorter spacing;
// the recommendation keeps every node at Courant number 5. Nodes without spacing
// take no part.
CourantEstimate estimate_courant(const reach::NodeList& nodes, const GridState& state, double dt);

}  // namespace velmora::unsteady
