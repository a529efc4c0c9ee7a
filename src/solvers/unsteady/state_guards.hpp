// Guards that keep every grid node wet and its discharge within what its area can
// carry: once on the start state and after every successful time step.
#pragma once

#include <vector>

#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "solvers/unsteady/node_levels.hpp"

namespace velmora::unsteady {

// The shallowest water the scheme keeps at a node, m above its bed: its tables and
// conveyance need some wetted area. The downstream stage is held above it as well.
inline constexpr double wetting_floor = 0.05;

// Start form: a water surface below bed + 0.05 m is raised to it (NaN stays NaN);
// every discharge, node 0's included, is clamped to the node's cap.
void apply_start_guards(const reach::NodeList& nodes, GridState& state);

// Step form: a water surface below bed + 0.05 m, or NaN, becomes bed + 0.05 m;
// node 0 takes `upstream_q`, every other discharge is clamped to its cap; the last
// node finally takes `downstream_wsel`. `levels` (one per node) keep the rows the caps
// read for the result row and the next step.
void apply_step_guards(const reach::NodeList& nodes, GridState& state, double upstream_q, double downstream_wsel,
                       NodeLevels& levels);

// Whether the step guards would clip a discharge of `state` (any node but the first).
// `levels` as for apply_step_guards, which then finds there the rows it reads.
bool passes_discharge_cap(const reach::NodeList& nodes, const GridState& state, NodeLevels& levels);

// Whether the step guards would raise a node of `state` to the wetting floor: water
// the step's continuity never took in. A NaN water surface is not counted.
bool passes_wetting_floor(const reach::NodeList& nodes, const GridState& state);

// Every node of `state` but the last below its wetting floor (not NaN) raised to it, the
// water that adds taken from the discharges below it, so that every cell keeps its
// balance: `top_widths` are the nodes' storage widths of the step, `cell_lengths` the
// grid's, `theta` and `dt` the step's.
void raise_to_floor_holding_water(const reach::NodeList& nodes, GridState& state, const std::vector<double>& top_widths,
                                  const std::vector<double>& cell_lengths, double theta, double dt);

// The largest discharge a node may carry at water surface `wsel`, where its table gives
// `area`: 15 m/s over that area, scaled down in water shallower than 0.1 m (to no less
// than a tenth).
double discharge_cap(const reach::ReachNode& node, double wsel, double area);

}  // namespace velmora::unsteady
