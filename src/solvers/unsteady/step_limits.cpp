// Sub-steps of a time step whose increments would pass a limit.
#include "solvers/unsteady/step_limits.hpp"

#include <cstdint>

#include "solvers/unsteady/state_guards.hpp"
#include "solvers/unsteady/structure_rows.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::unsteady {

namespace {

// The latest (sub-)step passed a limit, or the guards would change it: the cap would
// clip a discharge other than the one its cells were balanced with, or the wetting
// floor would raise a node by water no cell took in. Shorter sub-steps follow a node
// that drains towards its bed more closely, and its neighbours' discharges fall with
// its depth before it empties, so a step that lowers a node past the floor is taken
// in sub-steps as one that passes a limit is.
bool limited(const reach::NodeList& nodes, const GridState& state, StepWork& work) {
    return work.limited || passes_discharge_cap(nodes, state, work.levels) || passes_wetting_floor(nodes, state);
}

enum class Taken : std::uint8_t { Within, Limited, Unsolved };

// The step taken from step_work.before in `parts` equal sub-steps (1: the step
// itself): Within where none passes a limit, the state then holding their end; with
// `clip`, every sub-step is taken, clipping where it must.
Taken take_in_parts(const reach::NodeList& nodes, GridState& state, const StepInputs& step, int parts, bool clip,
                    const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work) {
    const double theta = step.theta;
    StepInputs sub = step;
    sub.dt = step.dt / parts;
    sub.sub_step = parts > 1;
    // Every sub-step but the last takes in the step's theta-weighted inflow, the
    // last ends at the step's own: the sub-steps together take in what one step
    // would, dt ((1 - θ) Q_start + θ Q_up).
    sub.upstream_q = (1.0 - theta) * checked_at(step_work.before.q, 0) + theta * step.upstream_q;
    state = step_work.before;
    double outflow = 0.0;  // what the sub-steps pass out of the last node, m³ per dt
    bool within = true;
    for (int i = 0; i < parts && (within || clip); ++i) {
        if (i + 1 == parts) sub.upstream_q = step.upstream_q;
        const double q_before = state.q.back();
        if (!advance_with_structures(nodes, state, sub, plan, step_work, coupling_work)) return Taken::Unsolved;
        outflow += ((1.0 - theta) * q_before + theta * state.q.back()) / parts;
        within = within && !limited(nodes, state, step_work);
    }
    // The last node's discharge that, weighted as one step weighs it, passes out what
    // the sub-steps passed: the rows then account for that water.
    if (parts > 1) state.q.back() = (outflow - (1.0 - theta) * step_work.before.q.back()) / theta;
    return within ? Taken::Within : Taken::Limited;
}

// A step no sub-steps keep above the wetting floor: a node still drains below it,
// and the floor the guards hold it at would add water no cell took in. Its nodes are
// raised here with that water taken from the discharges below them (the step's
// top widths at its start weigh the rise, as its continuity rows do). True.
bool keeping_floor_water(const reach::NodeList& nodes, GridState& state, const StepInputs& step, StepWork& work) {
    raise_to_floor_holding_water(nodes, state, work.step_top_widths, work.cell_lengths, step.theta, step.dt);
    return true;
}

}  // namespace

bool advance_within_limits(const reach::NodeList& nodes, GridState& state, const StepInputs& step,
                           const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work) {
    step_work.before = state;
    if (!advance_with_structures(nodes, state, step, plan, step_work, coupling_work)) return false;
    if (!limited(nodes, state, step_work)) return true;
    step_work.clipped = state;
    keep_step_top_widths(nodes, step_work.before, step_work);
    for (int parts = 2; parts <= max_sub_steps; parts *= 2) {
        const Taken t = take_in_parts(nodes, state, step, parts, false, plan, step_work, coupling_work);
        if (t == Taken::Within) return true;
        if (t == Taken::Unsolved) {
            state = step_work.clipped;
            return keeping_floor_water(nodes, state, step, step_work);
        }
    }
    // Even the shortest sub-steps pass a limit: a structure whose relation the start
    // state does not meet (the answer jumps between two branches, and the step before
    // stood on the other one) and whose row asks the step to close that gap at once,
    // whatever its length: where the relation's discharge slope is small, by a change
    // of discharge far past the limit, in a sub-step of a second as in a step of a
    // minute. Clipped, the increments delete water; taken as solved, they leave the
    // range the linearisation holds in. So the structure rows take back the inertia
    // of their cells: each becomes its cell's momentum equation with the structure's
    // head loss (headwater less tailwater) in place of friction, whose discharges
    // follow the gap at the rate the water's mass allows, and close it as the step
    // runs. Over a long step it is the relation itself; in short sub-steps the
    // discharges change little. The step is taken whole, then in sub-steps, with
    // these rows; only where even their shortest sub-steps pass a limit are those
    // clipped.
    StepInputs inertial = step;
    inertial.structure_inertia = true;
    for (int parts = 1; parts <= max_sub_steps; parts *= 2) {
        const Taken t =
            take_in_parts(nodes, state, inertial, parts, parts == max_sub_steps, plan, step_work, coupling_work);
        if (t == Taken::Unsolved) break;
        if (t == Taken::Within) return true;
        if (parts == max_sub_steps) return keeping_floor_water(nodes, state, step, step_work);
    }
    state = step_work.clipped;
    return keeping_floor_water(nodes, state, step, step_work);
}

}  // namespace velmora::unsteady
