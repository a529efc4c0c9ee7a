// A time step whose increments would pass the step's limits (1 m of water surface,
// 25 m³/s of discharge at a node), taken in sub-steps short enough that none does.
#pragma once

#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/coupling.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "solvers/unsteady/time_step.hpp"

namespace velmora::unsteady {

// Sub-steps a time step is split into at most: doubled from 2 while a sub-step still
// passes a limit, 128 sub-steps of 0.47 s in a step of a minute. Each try starts again
// from the step's start, so a step that needs them all costs some 250 solves; the
// budget bounds that for the rare step that passes a limit however short its parts.
inline constexpr int max_sub_steps = 128;

// advance_with_structures with the limits kept by the continuity of every cell. A
// limit clips the increments of single nodes, outside the continuity equation: water
// appears or vanishes in the cells beside them. So a step whose increments would pass
// a limit is taken again from its start in 2, 4, ... equal sub-steps of dt / m, each
// with the step's boundary values, until none does; each sub-step is an ordinary
// step, whose continuity rows balance every cell, weighing each node's rise with its
// top width at the step's start, so that the sub-steps store what one step's rows
// account for. Where even `max_sub_steps` sub-steps pass a limit, the structures' rows
// carry their cells' inertia and the step is tried again, whole and in sub-steps (see
// the definition); where those too pass a limit, the shortest sub-steps are taken with
// their increments as solved, and where a sub-step cannot be solved the step stands as
// one step taken as solved; a state taken so whose discharges pass their caps does not
// stand, and the step is skipped (false, the state at its start kept). No state that
// stands has an increment clipped. A step that
// passes no limit is the single step, bit for bit. False, with the state unchanged, where
// advance_with_structures is.
bool advance_within_limits(const reach::NodeList& nodes, GridState& state, const StepInputs& step,
                           const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work);

}  // namespace velmora::unsteady
