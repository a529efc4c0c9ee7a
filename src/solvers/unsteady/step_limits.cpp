// Sub-steps of a time step whose increments would pass a limit.
#include "solvers/unsteady/step_limits.hpp"

#include "solvers/unsteady/structure_rows.hpp"

namespace velmora::unsteady {

bool advance_within_limits(const reach::NodeList& nodes, GridState& state, const StepInputs& step,
                           const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work) {
    step_work.before = state;
    if (!advance_with_structures(nodes, state, step, plan, step_work, coupling_work)) return false;
    if (!step_work.limited) return true;
    step_work.clipped = state;
    for (int parts = 2; parts <= max_sub_steps; parts *= 2) {
        StepInputs sub = step;
        sub.dt = step.dt / parts;
        const bool last_try = parts == max_sub_steps;
        state = step_work.before;
        bool within = true;
        for (int i = 0; i < parts && within; ++i) {
            if (!advance_with_structures(nodes, state, sub, plan, step_work, coupling_work)) {
                state = step_work.clipped;
                return true;
            }
            // The last try runs through, clipping where it must.
            within = last_try || !step_work.limited;
        }
        if (within) return true;
    }
    return true;  // not reached: the last try always ends the loop
}

}  // namespace velmora::unsteady
