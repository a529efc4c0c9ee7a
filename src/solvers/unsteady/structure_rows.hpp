// Culverts and bridges inside the time step: the momentum equation of a cell that
// holds a structure gives way to the structure's own stage–discharge relation, and
// the step is solved again with that relation linearised about the latest state until
// the water above every such structure stands at the structure's headwater.
#pragma once

#include <vector>

#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/coupling.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "solvers/unsteady/time_step.hpp"

namespace velmora::unsteady {

// The relation of each governing structure of the plan, linearised about the grid
// state, into `rows` (its storage reused); `fresh` as for linearised_headwater. A
// structure whose headwater or slopes are not finite numbers gives no row: its cell
// keeps the channel's momentum equation.
void structure_rows(const CouplingPlan& plan, const reach::NodeList& nodes, const GridState& state, CouplingWork& work,
                    std::vector<StructureRow>& rows, bool fresh);

// Where a free relation jumps between two solves (a bridge whose headwater leaps
// half a metre as the discharge passes from one branch of its hydraulics to the
// other), Newton's steps at the local slope swing across the jump: each solve lands
// on the other branch, the water above the structure on the other side of the
// relation's headwater and no nearer it, the discharge through the structure
// swinging by its whole range from solve to solve. No state meets such a relation.
// Each row of `rows` (taken about the latest solve) whose structure's row in
// `before` (about the solve before it) shows that, both free of the tailwater (no
// tailwater slope, the headwater more than 5 cm above the tailwater), the latest
// water above the structure on the other side of the relation by more than 1 cm and
// no nearer it than half the distance before, follows the relation's chord between
// the two: dh_dq = (headwater - headwater before) / (|q| - |q before|), never below
// 0. Within the bracket the two hold, the solves close on the jump's discharge, the
// rating taken as rising through the jump there. Every other row keeps its slope.
void follow_chords(const std::vector<StructureRow>& before, std::vector<StructureRow>& rows);

// advance_state for a reach with structures. The continuity rows and every momentum
// row of open channel stay linearised at the step's start state; only the structure
// rows follow the latest state. A reach without a structure steps exactly as
// advance_state does. False, with the state unchanged, where advance_state would
// skip the step. Where no solve meets the relations (or a later solve fails), the
// best of the step's solves stands (structure_rows.cpp says which is best).
bool advance_with_structures(const reach::NodeList& nodes, GridState& state, const StepInputs& step,
                             const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work);

}  // namespace velmora::unsteady
