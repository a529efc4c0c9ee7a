// Structure rows of the time step and the solves that bring them to agreement.
#include "solvers/unsteady/structure_rows.hpp"

#include <algorithm>
#include <cmath>

#include "solvers/unsteady/state_guards.hpp"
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
// little (a bridge whose answer jumps between two branches, low flow and pressure at
// its low chord, or a free and a choked answer: no state satisfies it). Every solve's
// state balances every cell, so any of them may stand; but the Newton steps across
// such a jump swing between the branches, and the later solves can reach states far
// from the step's start (a discharge 40 m³/s off in a step, the water above the
// structure below the water under it). Such a state passes the step's limits, and
// ever shorter sub-steps swing the same way, so the step would end on its inertial
// rows or, rarest, as solved in its shortest sub-steps. So the solve that stands is
// the best of the step's solves (better()), and the structure's rows report what its
// hydraulics give there.
constexpr int max_structure_solves = 4;

// How near a solved state comes to the structures' relations: the largest distance
// (run units) between the water above a governing structure and the headwater its
// relation gives there (a NaN distance counts as infinite; a structure whose relation
// gives no number is left out, as no row stands for it), and whether any structure's
// headwater side stands more than 1 mm below its tailwater side.
struct Standing {
    bool limited = false;  // an increment passed a limit, or a discharge the cap
    bool below = false;
    double gap = 0.0;
};

constexpr double below_tolerance = 0.001;  // m

Standing standing(const CouplingPlan& plan, const reach::NodeList& nodes, const GridState& state, const StepInputs& step,
                  StepWork& step_work, CouplingWork& work) {
    Standing s;
    s.limited = step_work.limited || passes_discharge_cap(nodes, state, step_work.levels);
    for (const StructureEvent& ev : plan.governing) {
        const HeadwaterSide h = structure_headwater(plan, ev, nodes, state, work);
        if (!std::isfinite(h.headwater)) continue;  // no row stands for it
        const double above = checked_at(state.wsel, h.node);
        const bool reverse = h.node != ev.node;
        // Where the rows carry their cells' inertia, the water above the structure
        // stands above its headwater by what the cell's discharges gained (below by
        // what they lost; the other way round for backflow).
        double inertial = 0.0;
        if (step.structure_inertia) {
            const std::size_t j = ev.node;
            const double gained = checked_at(state.q, j) - checked_at(step_work.start.q, j) +
                                  checked_at(state.q, j + 1) - checked_at(step_work.start.q, j + 1);
            const double lift = cell_inertia(nodes, step_work.start, step_work, j, step.dt) * gained;
            inertial = reverse ? -lift : lift;
        }
        const double gap = std::abs(h.headwater - length_from_si(above - inertial, plan.units));
        s.gap = gap <= s.gap ? s.gap : (std::isnan(gap) ? HUGE_VAL : gap);
        const std::size_t other = reverse ? ev.node : ev.node + 1;
        if (above < checked_at(state.wsel, other) - below_tolerance) s.below = true;
    }
    return s;
}

// The solve a step keeps where none meets the relations: first one that leaves no
// headwater below its tailwater, then one within the limits, then the nearest to the
// relations; the earlier of two equal ones. A state past the limits costs no water:
// the step is then taken again in sub-steps (and with its cells' inertia), each
// balancing every cell; a headwater left below its tailwater would stand.
bool better(const Standing& a, const Standing& b) {
    if (a.below != b.below) return !a.below;
    if (a.limited != b.limited) return !a.limited;
    return a.gap < b.gap;
}

// Each row given its cell's inertia where the step asks for it.
void with_inertia(const reach::NodeList& nodes, const StepInputs& step, const StepWork& step_work,
                  std::vector<StructureRow>& rows) {
    if (!step.structure_inertia) return;
    for (StructureRow& r : rows) r.inertia = cell_inertia(nodes, step_work.start, step_work, r.node, step.dt);
}

// Whether the row's headwater side stands more than 1 mm below its tailwater side.
bool row_below(const StructureRow& r, const GridState& state) {
    const double up = checked_at(state.wsel, r.reverse ? r.node + 1 : r.node);
    const double down = checked_at(state.wsel, r.reverse ? r.node : r.node + 1);
    return up < down - below_tolerance;
}

// The row holds its head across the cell: a tailwater slope of one, no discharge
// slope, and no inertia (a falling discharge would pull the headwater side below the
// tailwater side again, by as much as the inertia left it).
void hold_row(StructureRow& r) {
    r.dh_dq = 0.0;
    r.dh_dtw = 1.0;
    r.inertia = 0.0;
}

// What the step's later solves are taken over, read only: the reach's nodes, the
// step's inputs and the plan of its structures.
struct StepOver {
    const reach::NodeList& nodes;
    const StepInputs& step;
    const CouplingPlan& plan;
};

// One more solve of the step with `step_work.structure_rows` in place of the
// channel's momentum rows of their cells; its state, in `state`, becomes the best
// (with its rows) where it is better. False where the system cannot be solved.
bool solve_rows(const StepOver& over, GridState& state, StepWork& step_work, CouplingWork& coupling_work,
                Standing& best) {
    const reach::NodeList& nodes = over.nodes;
    const StepInputs& step = over.step;
    const CouplingPlan& plan = over.plan;
    step_work.sys = step_work.channel;
    set_structure_rows(step_work.sys, step_work.structure_rows, step_work.start);
    if (solve_block_tridiagonal(step_work.sys, step_work.solve) != BlockSolveStatus::Solved) return false;
    step_work.limited = apply_increments(step_work.solve.x, step_work.start, step, state);
    const Standing now = standing(plan, nodes, state, step, step_work, coupling_work);
    if (better(now, best)) {
        best = now;
        step_work.best = state;
        step_work.best_rows = step_work.structure_rows;
    }
    return true;
}

// Row `r` held at the head its structure's relation gives at the best state (never
// below level): a structure whose relation gives no number there stays as it is.
// False then. Only the one headwater is computed, and no slopes are taken: the rows
// of the step's later solves would read them.
bool held_at_best(const CouplingPlan& plan, const reach::NodeList& nodes, const StepWork& step_work,
                  CouplingWork& coupling_work, StructureRow& r) {
    const GridState& at = step_work.best;
    for (const StructureEvent& ev : plan.governing) {
        if (ev.node != r.node) continue;
        const HeadwaterSide h = structure_headwater(plan, ev, nodes, at, coupling_work);
        if (!std::isfinite(h.headwater)) return false;
        const bool reverse = h.node != ev.node;
        const double tw = checked_at(at.wsel, reverse ? ev.node : ev.node + 1);
        r = {ev.node, std::fmax(length_to_si(h.headwater, plan.units), tw), checked_at(at.q, ev.node), tw};
        r.reverse = reverse;
        hold_row(r);
        return true;
    }
    return false;
}

// Where holding the heads of the structures left below still leaves one below, the
// hold moved another: the structures of a reach share its water, so holding one
// structure's head changes the discharges through its neighbours, whose rows, taken
// afresh at the best state, ask for what that state did not stand at (a culvert
// upstream on the other branch of a jump, or a neighbour's inertia as the discharge
// between two bridges falls). So the rows hold together: the rows that gave the best
// state stand, the ones that leave their structure below are held at their relation's
// head at the best state, and a structure that the next solve leaves below joins
// them, until none is left below or none is left to hold; each solve stands if it is
// better.
void hold_together(const StepOver& over, GridState& state, StepWork& step_work, CouplingWork& coupling_work,
                   Standing& best) {
    std::vector<StructureRow>& rows = step_work.structure_rows;
    std::vector<std::size_t>& held = step_work.held_cells;
    rows = step_work.best_rows;
    state = step_work.best;
    held.clear();
    for (;;) {
        bool more = false;
        for (StructureRow& r : rows) {
            if (!row_below(r, state) || std::find(held.begin(), held.end(), r.node) != held.end()) continue;
            held.push_back(r.node);  // held, or left as it is where it cannot be
            more = held_at_best(over.plan, over.nodes, step_work, coupling_work, r) || more;
        }
        if (!more) return;
        if (!solve_rows(over, state, step_work, coupling_work, best) || !best.below) return;
    }
}

// A row whose relation answers the discharge alone: no tailwater slope, and the
// headwater more than 5 cm above the tailwater. A drowned relation follows its
// tailwater, and a jump between a drowned answer and a free one is no step of a
// rating in the discharge.
constexpr double free_head = 0.05;  // m
bool free_of_tailwater(const StructureRow& r) { return r.dh_dtw == 0.0 && r.headwater > r.tw + free_head; }

constexpr double min_swing = 0.01;  // m: smaller swings are the Newton steps about a kink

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
        const double above = checked_at(state.wsel, l.reverse ? ev.node + 1 : ev.node);
        rows.push_back({ev.node, l.headwater, q, tw, dh_dq, dh_dtw, l.reverse, 0.0, above});
    }
}

void follow_chords(const std::vector<StructureRow>& before, std::vector<StructureRow>& rows) {
    for (StructureRow& r : rows) {
        for (const StructureRow& b : before) {
            if (b.node != r.node || b.reverse != r.reverse) continue;
            const double gap_before = b.headwater - b.above;
            const double gap = r.headwater - r.above;
            // The solve crossed the relation by more than a centimetre and came no
            // nearer it (NaN never does).
            const bool swung = gap_before * gap < 0.0 && std::abs(gap) > 0.5 * std::abs(gap_before) &&
                               std::abs(gap) > min_swing;
            if (swung && free_of_tailwater(b) && free_of_tailwater(r)) {
                // The discharges' magnitudes: a reverse row's discharge is below zero.
                const double dq = r.reverse ? b.q - r.q : r.q - b.q;
                const double chord = (r.headwater - b.headwater) / dq;
                if (std::isfinite(chord)) r.dh_dq = std::fmax(chord, 0.0);
            }
            break;
        }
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
    with_inertia(nodes, step, step_work, rows);
    const double tolerance = headwater_tolerance(plan.units);
    Standing best;
    bool kept = false;  // step_work.best holds a solved state of this step
    for (int solve = 1;; ++solve) {
        // A structure that gives no row this time keeps its cell's momentum row.
        if (solve > 1) step_work.sys = step_work.channel;
        set_structure_rows(step_work.sys, rows, step_work.start);
        // A later solve that fails keeps the best state an earlier one reached.
        if (solve_block_tridiagonal(step_work.sys, step_work.solve) != BlockSolveStatus::Solved) break;
        step_work.limited = apply_increments(step_work.solve.x, step_work.start, step, state);
        const Standing now = standing(plan, nodes, state, step, step_work, coupling_work);
        // A solve that meets rows carrying their cells' inertia may still leave a
        // headwater below its tailwater: the inertia lowers the headwater side as the
        // cell's discharge falls. It stands only as the best so far; the held head
        // below may do better.
        if (now.gap <= tolerance && !now.below) return true;
        if (!kept || better(now, best)) {
            best = now;
            step_work.best = state;
            step_work.best_rows = rows;
            kept = true;
        }
        if (solve == max_structure_solves) break;
        step_work.last_rows = rows;
        structure_rows(plan, nodes, state, coupling_work, rows, solve >= 2);
        follow_chords(step_work.last_rows, rows);
        with_inertia(nodes, step, step_work, rows);
    }
    if (!kept) return false;
    const StepOver over{nodes, step, plan};
    // Where even the best solve leaves a headwater below its tailwater (the tailwater
    // slope, read as a difference across a jump of the relation, came out below one
    // while the tailwater rose past it), one more solve holds the relation's head
    // across those cells: the rows about the best state with a tailwater slope of
    // one and no discharge slope, so the headwater side stands above the tailwater
    // side by the relation's own head there (headwater less tailwater, never negative
    // for a sound relation). Where that head is more than the step's limits allow (a
    // jump of a metre), a last solve holds the two sides level. A held row carries no
    // inertia: a falling discharge would pull its headwater side below the tailwater
    // side again, by as much as the inertia left it. Each stands if it is better.
    for (int hold = 0; hold < 2 && best.below; ++hold) {
        state = step_work.best;
        structure_rows(plan, nodes, state, coupling_work, rows, true);
        with_inertia(nodes, step, step_work, rows);
        bool any = false;
        for (StructureRow& r : rows) {
            if (row_below(r, state)) {
                if (hold == 1) r.headwater = r.tw;
                hold_row(r);
                any = true;
            }
        }
        if (!any) break;
        if (!solve_rows(over, state, step_work, coupling_work, best)) break;
    }
    if (best.below) hold_together(over, state, step_work, coupling_work, best);
    state = step_work.best;
    step_work.limited = best.limited;
    return true;
}

}  // namespace velmora::unsteady
