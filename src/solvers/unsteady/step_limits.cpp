// Sub-steps of a time step whose increments would pass a limit.
#include "solvers/unsteady/step_limits.hpp"

#include <cstdint>

#include "solvers/unsteady/state_guards.hpp"
#include "solvers/unsteady/structure_rows.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::unsteady {

namespace {

enum class Taken : std::uint8_t { Within, Limited, Unsolved };

// A step and the number of equal sub-steps it is taken in (1: the step itself).
struct StepInParts {
    const StepInputs& step;
    int parts;
};

// The step taken from step_work.before in its equal sub-steps: Within where none
// passes a limit, the state then holding their end. The last try of a step takes
// every sub-step, whatever limit it passes.
Taken take_in_parts(const reach::NodeList& nodes, GridState& state, const StepInParts& in_parts,
                    const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work) {
    const StepInputs& step = in_parts.step;
    const int parts = in_parts.parts;
    const bool every = step.last_try;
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
    for (int i = 0; i < parts && (within || every); ++i) {
        if (i + 1 == parts) sub.upstream_q = step.upstream_q;
        const double q_before = state.q.back();
        if (!advance_with_structures(nodes, state, sub, plan, step_work, coupling_work)) return Taken::Unsolved;
        outflow += ((1.0 - theta) * q_before + theta * state.q.back()) / parts;
        within = within && !step_work.limited;
    }
    // The last node's discharge that, weighted as one step weighs it, passes out what
    // the sub-steps passed: the rows then account for that water.
    if (parts > 1) state.q.back() = (outflow - (1.0 - theta) * step_work.before.q.back()) / theta;
    return within ? Taken::Within : Taken::Limited;
}

// The step taken once more from its start, whole, its increments as solved: what a
// step whose sub-steps cannot be solved stands at. True.
bool as_solved(const reach::NodeList& nodes, GridState& state, const StepInputs& step, const CouplingPlan& plan,
               StepWork& step_work, CouplingWork& coupling_work) {
    StepInputs whole = step;
    whole.clip = false;
    whole.last_try = true;
    state = step_work.before;
    if (!advance_with_structures(nodes, state, whole, plan, step_work, coupling_work)) state = step_work.before;
    return true;
}

// How far past its cap a discharge taken as solved may stand before the step is
// skipped: 150 m/s of mean flow.
constexpr double runaway_cap_factor = 10.0;

}  // namespace

bool advance_within_limits(const reach::NodeList& nodes, GridState& state, const StepInputs& step,
                           const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work) {
    step_work.before = state;
    if (!advance_with_structures(nodes, state, step, plan, step_work, coupling_work)) return false;
    if (!step_work.limited) return true;
    keep_step_top_widths(nodes, step_work.before, step_work);
    for (int parts = 2; parts <= max_sub_steps; parts *= 2) {
        const Taken t = take_in_parts(nodes, state, {step, parts}, plan, step_work, coupling_work);
        if (t == Taken::Within) return true;
        if (t == Taken::Unsolved) return as_solved(nodes, state, step, plan, step_work, coupling_work);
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
    // these rows. Where even their shortest sub-steps pass a limit, those sub-steps
    // are taken once more, every one of them, with their increments as solved, never
    // clipped: each keeps the continuity of every cell.
    StepInputs inertial = step;
    inertial.structure_inertia = true;
    // A reach without structures would only take the same sub-steps again.
    for (int parts = 1; parts <= max_sub_steps && !plan.governing.empty(); parts *= 2) {
        const Taken t = take_in_parts(nodes, state, {inertial, parts}, plan, step_work, coupling_work);
        if (t == Taken::Unsolved) break;
        if (t == Taken::Within) return true;
    }
    inertial.last_try = true;
    inertial.clip = false;
    if (take_in_parts(nodes, state, {inertial, max_sub_steps}, plan, step_work, coupling_work) == Taken::Unsolved) {
        as_solved(nodes, state, step, plan, step_work, coupling_work);
    }
    // Increments taken as solved past every limit stand only while each discharge
    // stays within ten times its cap: one past that has left the range the
    // linearisation holds in by far and runs the reach away. The step is then skipped,
    // its start kept.
    if (passes_discharge_cap(nodes, state, step_work.levels, runaway_cap_factor)) {
        state = step_work.before;
        return false;
    }
    return true;
}

}  // namespace velmora::unsteady
