// Structure rows of the time step and the solves that bring them to agreement.
#include "solvers/unsteady/structure_rows.hpp"

#include <cmath>

#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

// Solves per time step: the first with every structure linearised at the start state,
// then up to three more, each about the state the one before reached. The rest of the
// system is linear in the increments at fixed coefficients, so each solve is a Newton
// step of the structures' relations: a smooth rating closes to the tolerance in one
// or two, a kink (the onset of overtopping or of outlet control) takes a third. Where
// a fourth still leaves a gap the relation is not smooth there, and more solves buy
// little (a bridge whose tailwater reaches its low chord jumps there from low to high
// flow: no state satisfies it); the last solve's state then stands, which balances
// every cell, and the structure's rows report what its hydraulics give there.
constexpr int max_structure_solves = 4;

// The water above every governing structure lies within the headwater tolerance of
// the coupling's culvert iteration; the coupling then moves it by no more than that.
bool structures_agree(const CouplingPlan& plan, const reach::NodeList& nodes, const GridState& state,
                      CouplingWork& work) {
    const double tolerance = headwater_tolerance(plan.units);
    for (const StructureEvent& ev : plan.governing) {
        const HeadwaterSide h = structure_headwater(plan, ev, nodes, state, work);
        if (!std::isfinite(h.headwater)) continue;  // no row stands for it
        const double above = length_from_si(checked_at(state.wsel, h.node), plan.units);
        if (!(std::abs(h.headwater - above) <= tolerance)) return false;
    }
    return true;
}

}  // namespace

void structure_rows(const CouplingPlan& plan, const reach::NodeList& nodes, const GridState& state, CouplingWork& work,
                    std::vector<StructureRow>& rows, bool fresh) {
    rows.clear();
    for (const StructureEvent& ev : plan.governing) {
        const LinearisedHeadwater l = linearised_headwater(plan, ev, nodes, state, work, fresh);
        if (!std::isfinite(l.headwater) || !std::isfinite(l.dh_dq) || !std::isfinite(l.dh_dtw)) continue;
        const double q = checked_at(state.q, ev.node);
        const double tw = checked_at(state.wsel, l.reverse ? ev.node : ev.node + 1);
        // A sound rating never falls as the discharge rises, and rises with the
        // tailwater by no more than the tailwater: a difference across a jump of the
        // relation (a bridge's low chord) is held to that, so that the solve neither
        // chases the jump nor leaves the headwater below a tailwater it followed.
        const double dh_dq = std::fmax(l.dh_dq, 0.0);
        const double dh_dtw = std::fmin(std::fmax(l.dh_dtw, 0.0), 1.0);
        rows.push_back({ev.node, l.headwater, q, tw, dh_dq, dh_dtw, l.reverse});
    }
}

bool advance_with_structures(const reach::NodeList& nodes, GridState& state, const StepInputs& step,
                             const CouplingPlan& plan, StepWork& step_work, CouplingWork& coupling_work) {
    if (plan.governing.empty()) return advance_state(nodes, state, step, step_work);
    if (nodes.size() < 2) return false;
    if (!assemble_step_system(nodes, state, step, step_work)) return false;
    // Each solve starts from the channel's system (the assembly's own elimination of
    // its rows serves none of them: the structure rows change them); copies between
    // systems of one size reuse their storage.
    step_work.channel = step_work.sys;
    step_work.start = state;
    std::vector<StructureRow>& rows = step_work.structure_rows;
    structure_rows(plan, nodes, state, coupling_work, rows, false);
    for (int solve = 1;; ++solve) {
        // A structure that gives no row this time keeps its cell's momentum row.
        if (solve > 1) step_work.sys = step_work.channel;
        set_structure_rows(step_work.sys, rows, step_work.start);
        // A later solve that fails keeps the state the one before it reached.
        if (solve_block_tridiagonal(step_work.sys, step_work.solve) != BlockSolveStatus::Solved) return solve > 1;
        step_work.limited = apply_increments(step_work.solve.x, step_work.start, step, state);
        if (solve == max_structure_solves || structures_agree(plan, nodes, state, coupling_work)) return true;
        structure_rows(plan, nodes, state, coupling_work, rows, solve >= 2);
    }
}

}  // namespace velmora::unsteady
