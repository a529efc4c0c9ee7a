// One time step of the linearised, theta-weighted four-point box scheme: the
// increments of water surface and discharge at every node from one 2x2
// block-tridiagonal system, limited, with the boundary values imposed.
#pragma once

#include <limits>
#include <vector>

#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "solvers/unsteady/node_levels.hpp"
#include "utils/block_tridiagonal.hpp"

namespace velmora::unsteady {

// What one step needs besides the grid state: its boundary values and the run's
// scheme settings.
struct StepInputs {
    double upstream_q = 0.0;        // m³/s at node 0
    double downstream_wsel = 0.0;   // m at the last node, already raised to its bed floor
    double dt = 0.0;
    double theta = 0.0;
    double coeff_contraction = 0.0;
    double coeff_expansion = 0.0;
    // The structure rows carry their cells' inertia (StructureRow::inertia).
    bool structure_inertia = false;
    // A sub-step: the continuity rows weigh each node's rise with its top width at
    // the whole step's start (StepWork::step_top_widths), not at the sub-step's.
    bool sub_step = false;
    // The increments are clamped to the step's limits: a try whose increments pass
    // one is taken again in sub-steps, so a clamped state never stands. The last of a
    // step's tries, once the sub-step budget is spent, takes them as solved: clamped,
    // they would leave the water its continuity rows balanced.
    bool clip = true;
    // The last of a step's tries: every sub-step is taken, whatever limit it passes.
    bool last_try = false;
    // Where the discharge that leaves the reach passes critical depth at the outlet
    // (the stage lies below the last node's critical level for its discharge at the
    // step's start), the last node follows the outlet's critical rating
    // (StepWork::outlet) instead of the stage: +1 for a discharge running downstream, -1
    // for one running upstream, whose magnitude the rating gives. 0 where the stage
    // controls.
    double critical_outlet = 0.0;
    // The slope, m³/s per m, the outlet's rating is linearised with in place of its slope
    // at the level (critical_outflow's dq_dh); NaN for that slope. A step whose last
    // level crossed a bend of the rating is taken again with the rating's chord over
    // its crossing (see solve_unsteady.cpp).
    double outlet_slope = std::numeric_limits<double>::quiet_NaN();
};

// The discharge that passes critical depth at the outlet for each water surface of the
// last node: the critical discharge of that level, Q_c(z) = (g A³ / T)^½, never below
// the largest a lower level passes (taken at each row of the node's table and seven
// more levels in each bracket). A section whose critical discharge falls as the water
// spreads onto a bench or an overbank has two critical depths for the discharges of
// that dip, and the critical level of a discharge jumps across them; so the outlet
// passes the dip's discharge while the node fills to the level that passes more. The
// rating is continuous, and falls nowhere below a sampled level's discharge.
struct OutletRating {
    std::vector<double> levels;       // m, ascending
    std::vector<double> running_max;  // m³/s: the largest Q_c at these levels up to each
};
OutletRating outlet_rating(const reach::ReachNode& node);

// That rating of `node` at `wsel`: the discharge and its slope, m³/s per m (a forward
// difference of 1 mm, 0 in a dip; NaN for a NaN level).
struct OutletDischarge {
    double q = 0.0;
    double dq_dh = 0.0;
    // In a dip: the rating passes a lower level's discharge, level in the water surface.
    bool held = false;
};
OutletDischarge critical_outflow(const reach::ReachNode& node, const OutletRating& rating, double wsel);

// The step's critical_outlet: whether the outlet's critical discharge at the stage
// (never below the last node's bed + 0.05 m) is less than the magnitude of the last
// node's discharge `last_q` at the step's start, with its sign. A stage below the
// critical level cannot control the flow that leaves the reach.
double critical_outlet_at(const reach::NodeList& nodes, const OutletRating& rating, double downstream_wsel,
                          double last_q);

// Block row i: A_i couples to node i - 1, B_i to node i, C_i to node i + 1. Row 0 of
// a block is the momentum equation of the cell above the node (the upstream boundary
// at node 0), row 1 the continuity of the cell below it (the downstream boundary at
// the last node). Unknowns per node: (dh, dQ).
using StepSystem = BlockSystem;

// A structure's stage–discharge relation in place of the momentum equation of its
// cell (j, k = j + 1): h_j = headwater + dh_dq (Q_j - q) + dh_dtw (h_k - tw), the
// relation linearised about the discharge q of node j and the water surface tw of
// node k. SI. With `reverse` (q below zero, flow running upstream) the roles swap:
// h_k = headwater + dh_dq (q - Q_j) + dh_dtw (h_j - tw), tw then node j's water
// surface.
struct StructureRow {
    std::size_t node = 0;     // j
    double headwater = 0.0;   // m
    double q = 0.0;           // m³/s
    double tw = 0.0;          // m
    double dh_dq = 0.0;       // m per m³/s
    double dh_dtw = 0.0;
    bool reverse = false;
    // Where the row carries the cell's inertia: dx / (2 g Ā dt), m per m³/s, and the
    // row is the cell's momentum equation with the structure's head loss in place of
    // friction, h_j = headwater + ... + inertia (ΔQ_j + ΔQ_k) (h_k = headwater + ...
    // - inertia (ΔQ_j + ΔQ_k) for `reverse`), ΔQ the change over the step. Else 0.
    double inertia = 0.0;
    // The water surface of the headwater side at the state the row was taken about, m.
    double above = 0.0;
};


// Everything the time steps of one run reuse, sized once for its grid, so that a step
// allocates nothing of its own.
struct StepWork {
    // Per cell (j, j + 1): its length, station j less station j + 1, fixed for the run.
    std::vector<double> cell_lengths;
    // No cell has a length of zero or less (a NaN length does not count as such):
    // otherwise every step is skipped.
    bool cells_have_length = true;
    NodeLevels levels;         // one per node
    // Per node, its level at the wetting floor, bed + 0.05 m, with its conveyance slope.
    NodeLevels floor_levels;
    OutletRating outlet;       // of the last node
    StepSystem sys;            // the system of the current solve
    StepSystem channel;        // with structures: the system as the channel alone assembles it
    BlockSolveWork solve;      // of `sys`; the assembly leaves its forward elimination done
    GridState start;           // the state the step starts from
    std::vector<StructureRow> structure_rows;  // of the current solve
    std::vector<StructureRow> last_rows;       // of the solve before it
    // The latest solve's increments passed a limit somewhere and were clipped.
    bool limited = false;
    // The state a time step starts from, and the state of its single step with the
    // increments clipped, while the step is tried again in sub-steps.
    GridState before;
    GridState clipped;
    // With structures: of the solves of one step, the state that stands where none
    // meets the structures' relations.
    GridState best;
    std::vector<StructureRow> best_rows;  // the rows that gave `best`
    std::vector<std::size_t> held_cells;  // cells whose rows are held about `best`
    // Per node, the top width (floored as the continuity rows floor it) at the start
    // of a time step taken in sub-steps. The sub-steps' rises, each weighed with the
    // width at the whole step's start, then add up to the storage of the step's rise
    // as one step weighs it: the rows account for their water as for any step's.
    std::vector<double> step_top_widths;
};

StepWork step_work(const reach::NodeList& nodes);

// The level of `node` at `wsel` as the scheme reads it. At or above the wetting floor,
// bed + 0.05 m (`floor`, the node's level there), the table's level, found in `level`.
// Below it, a slot that narrows under the floor, written into `slot`: with A_f, T_f and
// K_f the floor's area, top width and conveyance and s = exp(T_f (h - h_f) / A_f), the
// top width T_f s and the conveyance K_f s^(5/3), with its slope (5/3) K T_f / A_f; the
// area stays A_f. The continuity rows store by the top width, so the water under the
// floor is A_f (1 - s) per unit length at most: a node drawn below it owes no more
// than its floor holds, never more than that. The conveyance, with the water the node
// holds, limits what passes through it, while its neighbours refill it by the fall of
// its water surface; the momentum rows keep the floor's area, where a vanishing area
// would turn the node's velocity, and the eddy losses of its cells, without bound.
// Width, conveyance and slope meet the table's at the floor.
const NodeLevel& scheme_level(const reach::ReachNode& node, double wsel, NodeLevel& level, const NodeLevel& floor,
                              NodeLevel& slot);

// work.step_top_widths taken at `state`, the start of a step to be taken in sub-steps.
void keep_step_top_widths(const reach::NodeList& nodes, const GridState& state, StepWork& work);

// The inertia of cell (j, j + 1) at the step's start state `start`: dx / (2 g Ā dt),
// Ā the geometric mean of its two nodes' areas, each floored at 1e-6 m².
double cell_inertia(const reach::NodeList& nodes, const GridState& start, const StepWork& work, std::size_t j,
                    double dt);

// The system at the current state into `work.sys`; false when a cell has no positive
// length. `state` holds one entry per node. Each block row is also eliminated (the
// forward sweep of the block solve, into `work.solve`) as soon as its cell completes
// it: the sweep is a chain of dependent products that leaves the core waiting on each
// of its divisions, and the next cell's arithmetic, which does not depend on it, fills
// that time. The solve then wants only its back substitution.
bool assemble_step_system(const reach::NodeList& nodes, const GridState& state, const StepInputs& step,
                          StepWork& work);

// The downstream target: the stage, never below the last node's bed + 0.05 m, and
// never below the last node's critical water surface for its discharge `last_q`
// (m³/s, its magnitude) at the step's start. A stage below critical depth cannot
// control the flow that leaves the reach, which passes critical depth there, as the
// steady profile starts from critical depth under such a stage; imposed as given,
// it draws the last sections down by up to a metre a step, and the outflow follows.
// A run's steps read it at no discharge, the stage never below the floor: where the
// stage cannot control, the last level follows the outlet's rating (critical_outlet)
// instead.
double downstream_target(const reach::NodeList& nodes, double downstream_wsel, double last_q);

// Writes each row into block row j + 1, equation 0 (coefficients of node j in the
// lower block, of node k in the diagonal one), in increments from `start`, the state
// the step starts from.
void set_structure_rows(StepSystem& sys, const std::vector<StructureRow>& rows, const GridState& start);

// Sets `state` to `start` plus the increments `x` (one per node), limited where
// `step.clip`, with the boundary values imposed (the last node's water surface where
// the stage controls; under a critical outlet it is solved, and limited as any node's). True when an increment passed its
// limit (a NaN increment passes unchanged and does not count).
bool apply_increments(const std::vector<Vector2>& x, const GridState& start, const StepInputs& step,
                      GridState& state);

// Solves the system and applies its increments. False, with `state` unchanged, when
// the solver finds no solution.
bool solve_and_apply(const StepSystem& sys, const GridState& start, const StepInputs& step, GridState& state,
                     BlockSolveWork& solve);

// Assembles, solves and applies the limited increments with the boundary values
// imposed; `work.limited` tells whether a limit clipped them. False, with the state
// unchanged, for fewer than two nodes, a cell without length or a system the solver
// cannot solve.
bool advance_state(const reach::NodeList& nodes, GridState& state, const StepInputs& step, StepWork& work);

}  // namespace velmora::unsteady
