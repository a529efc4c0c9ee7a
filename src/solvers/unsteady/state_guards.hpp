// Guards of the grid state: on the start state, the wetting floor and the discharge
// cap; after every successful time step, the boundary values.
#pragma once

#include <vector>

#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "solvers/unsteady/node_levels.hpp"

namespace velmora::unsteady {

// The shallowest water a node's table answers for, m above its bed: the start state
// and the downstream stage are held above it; below it the scheme reads a slot.
inline constexpr double wetting_floor = 0.05;

// Start form: a water surface below bed + 0.05 m is raised to it (NaN stays NaN);
// every discharge, node 0's included, is clamped to the node's cap.
void apply_start_guards(const reach::NodeList& nodes, GridState& state);

// Step form: a NaN water surface becomes bed + 0.05 m; node 0 takes `upstream_q`; the
// last node finally takes `downstream_wsel`. A water surface below the floor stays:
// the scheme reads a slot under it (scheme_level, time_step.hpp), whose continuity
// stores what the node lacks, so that raising it would add water no cell took in. No
// discharge is clipped either: a clipped discharge is not the one the step balanced
// its cells with.
void apply_step_guards(const reach::NodeList& nodes, GridState& state, double upstream_q, double downstream_wsel);

// Whether a discharge of `state` (any node but the first) passes `factor` times its
// cap: of the solves of one step with structures, one that passes the cap itself
// ranks with those past a limit. `levels` (one per node) keep the rows the caps read.
bool passes_discharge_cap(const reach::NodeList& nodes, const GridState& state, NodeLevels& levels,
                          double factor = 1.0);

// The largest discharge a node may carry at water surface `wsel`, where its table gives
// `area`: 15 m/s over that area, scaled down in water shallower than 0.1 m (to no less
// than a tenth).
double discharge_cap(const reach::ReachNode& node, double wsel, double area);

}  // namespace velmora::unsteady
