// Sub-steps of a time step whose increments would pass a limit.
#include "solvers/unsteady/step_limits.hpp"

#include "solvers/unsteady/state_guards.hpp"
#include "solvers/unsteady/structure_rows.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::unsteady {

namespace {

// The latest (sub-)step passed a limit, or the guards' cap would clip a discharge of
// it: a discharge other than the one its cells were balanced with.
bool limited(const reach::NodeList& nodes, const GridState& state, StepWork& work) {
    return work.limited || passes_discharge_cap(nodes, state, work.levels);
}

}  // namespace

bool advance_within_limits(const reach::NodeList& nodes, GridState& state, const StepInputs& step,
                           const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work) {
    step_work.before = state;
    if (!advance_with_structures(nodes, state, step, plan, step_work, coupling_work)) return false;
    if (!limited(nodes, state, step_work)) return true;
    step_work.clipped = state;
    const double theta = step.theta;
    const double inflow_start = checked_at(step_work.before.q, 0);
    const double outflow_start = step_work.before.q.back();
    for (int parts = 2; parts <= max_sub_steps; parts *= 2) {
        StepInputs sub = step;
        sub.dt = step.dt / parts;
        // Every sub-step but the last takes in the step's theta-weighted inflow, the
        // last ends at the step's own: the sub-steps together take in what one step
        // would, dt ((1 - θ) Q_start + θ Q_up).
        sub.upstream_q = (1.0 - theta) * inflow_start + theta * step.upstream_q;
        const bool last_try = parts == max_sub_steps;
        state = step_work.before;
        bool within = true;
        double outflow = 0.0;  // what the sub-steps pass out of the last node, m³ per dt
        for (int i = 0; i < parts && within; ++i) {
            if (i + 1 == parts) sub.upstream_q = step.upstream_q;
            const double q_before = state.q.back();
            if (!advance_with_structures(nodes, state, sub, plan, step_work, coupling_work)) {
                state = step_work.clipped;
                return true;
            }
            outflow += ((1.0 - theta) * q_before + theta * state.q.back()) / parts;
            // The last try runs through, clipping where it must.
            within = last_try || !limited(nodes, state, step_work);
        }
        if (within) {
            // The last node's discharge that, weighted as one step weighs it, passes
            // out what the sub-steps passed: the rows then account for that water.
            state.q.back() = (outflow - (1.0 - theta) * outflow_start) / theta;
            return true;
        }
    }
    return true;  // not reached: the last try always ends the loop
}

}  // namespace velmora::unsteady
