// Assembly and solution of one box-scheme time step.
#include "solvers/unsteady/time_step.hpp"

#include <algorithm>
#include <cmath>

#include "solvers/reach/critical_depth.hpp"
#include "solvers/unsteady/state_guards.hpp"
#include "geometry/processor/property_table.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

// Floors that keep a dry or nearly dry node from dividing by zero.
constexpr double dry_area = 1e-6;           // m²
constexpr double dry_top_width = 1e-6;      // m
constexpr double min_conveyance = 1e-6;     // m³/s, per node
constexpr double min_mean_conveyance = 0.01;  // m³/s, of the cell
constexpr double still_celerity = 1e-6;     // m/s; below it the Froude number is 0
// In shallower water the friction slope's water-surface derivative is left out: the
// conveyance slope of a nearly dry table is too erratic to linearise.
constexpr double friction_derivative_depth = 0.1;  // m
// Largest change of one step: the linearisation holds only for small increments.
constexpr double max_dh = 1.0;              // m
constexpr double max_dq = 25.0;             // m³/s
// The local inertia of a cell is weighted by its nodes' mean partial-inertia factor,
// never by less than this: unchanged up to Froude 0.4.
constexpr double min_local_inertia = 0.6;

// What the cell equations read of one of its two nodes. Node j + 1 is the downstream
// node of cell j and the upstream node of cell j + 1: whatever both cells read of it
// alone is formed here once, by the very operations each cell would apply.
struct NodeTerms {
    double h = 0.0;        // water surface, m
    double q = 0.0;        // discharge, m³/s
    double a = 0.0;        // area with its floor, m²
    double t = 0.0;        // top width with its floor, m
    double k = 0.0;        // conveyance with its floor
    double dk = 0.0;       // conveyance slope dK/dh
    double v = 0.0;        // mean velocity, m/s
    double v2 = 0.0;       // its square
    double depth = 0.0;    // above the bed, m
    // The convective flux M = sigma Q² / A, sigma the partial-inertia factor 1 - Fr:
    // it fades to 0 at Froude 1.
    double storage = 0.0;          // T / (2 dt), of the continuity row
    double th_flux_h = 0.0;        // -θ ∂M/∂h, of the convective water-surface terms
    double th_flux_q = 0.0;        // θ ∂M/∂Q, of the convective discharge terms
    double sigma_q2_per_a = 0.0;   // M itself
    double sigma = 0.0;            // the partial-inertia factor itself
};

NodeTerms node_terms(const reach::ReachNode& node, const NodeLevel& at, double q, const StepInputs& step,
                     const double* storage_width) {
    NodeTerms n;
    n.h = at.wsel;
    n.q = q;
    n.k = max_ignoring_nan(at.conveyance, min_conveyance);
    // A conveyance that falls as the water rises (a subsection's hydraulic radius
    // collapsing as the water spreads over a bench) is linearised as level: with its
    // own slope the friction slope's derivative takes the wrong sign, each step
    // overshoots the dip, and the node swings across it from step to step.
    n.dk = at.conveyance_slope < 0.0 ? 0.0 : at.conveyance_slope;
    n.a = max_ignoring_nan(at.area, dry_area);
    n.t = max_ignoring_nan(at.top_width, dry_top_width);
    n.v = n.q / n.a;
    n.v2 = n.v * n.v;
    const double c = std::sqrt(gravity * n.a / n.t);
    const double froude = c > still_celerity ? std::abs(n.v) / c : 0.0;
    // The partial-inertia factor falls linearly with the Froude number. Fading as
    // 1 - Fr², it kept most of the convective term up to Froude 0.7 or more, where the
    // linearised term feeds a two-cell mode (neighbouring nodes alternating high and
    // low from step to step); 1 - Fr damps it there and still leaves the whole term in
    // slow flow.
    const double sigma = froude < 1.0 ? max_ignoring_nan(1.0 - froude, 0.0) : 0.0;
    n.depth = max_ignoring_nan(n.h - node.bed, 0.0);
    const double th = step.theta;
    n.storage = (storage_width ? *storage_width : n.t) / (2.0 * step.dt);
    // The flux's derivatives take the factor's own change with the state, as Newton's
    // method wants them: with Fr = |Q| T^½ / (g^½ A^(3/2)), M = Q²/A - |Q|³ T^½ /
    // (g^½ A^(5/2)) below Froude 1, so ∂M/∂Q = V (2 - 3 Fr) and ∂M/∂h = T ∂M/∂A =
    // -T V² (1 - 2.5 Fr) at a fixed top width; 0 from Froude 1, where M is 0. Held at
    // the factor of the step's start, 2 sigma V and -sigma T V², the discharge term
    // kept its sign where the flux falls as the discharge rises (from Froude 2/3): the
    // step then overshoots the state it solves for, and above Froude 0.6 or so a
    // node alternates high and low from step to step, growing until a step diverges.
    n.th_flux_h = sigma > 0.0 ? th * (1.0 - 2.5 * froude) * n.t * n.v2 : 0.0;
    n.th_flux_q = sigma > 0.0 ? th * (2.0 - 3.0 * froude) * n.v : 0.0;
    n.sigma_q2_per_a = sigma * (n.q * n.q) / n.a;
    n.sigma = sigma;
    return n;
}

// Friction slope of the cell and its derivatives.
struct Friction {
    double sf = 0.0;
    double dsf_dh_j = 0.0;
    double dsf_dh_k = 0.0;
    double dsf_dq = 0.0;  // the same for either node's discharge
};

Friction cell_friction(const NodeTerms& j, const NodeTerms& k) {
    const double k_mean = max_ignoring_nan((j.k + k.k) * 0.5, min_mean_conveyance);
    const double q_mean = (j.q + k.q) * 0.5;
    const double k2 = k_mean * k_mean;
    const double k3 = k2 * k_mean;
    Friction f;
    f.sf = q_mean * std::abs(q_mean) / k2;
    const double dsf_dk = -q_mean * std::abs(q_mean) / k3;
    f.dsf_dh_j = j.depth >= friction_derivative_depth ? dsf_dk * j.dk : 0.0;
    f.dsf_dh_k = k.depth >= friction_derivative_depth ? dsf_dk * k.dk : 0.0;
    f.dsf_dq = std::abs(q_mean) / k2;
    return f;
}

// The continuity equation of cell (j, k) in block row j, row 1, and its momentum
// equation in block row j + 1, row 0.
void assemble_cell(StepSystem& sys, std::size_t j, const NodeTerms& nj, const NodeTerms& nk, double dx,
                   const StepInputs& step) {
    const double th = step.theta;
    const double inv_two_dt = 1.0 / (2.0 * step.dt);
    Block2& bj = sys.diag[j];
    Block2& cj = sys.upper[j];
    bj[2] = nj.storage;
    bj[3] = -th / dx;
    cj[2] = nk.storage;
    cj[3] = th / dx;
    sys.rhs[j][1] = (nj.q - nk.q) / dx;

    const Friction f = cell_friction(nj, nk);
    const double a_mean = std::sqrt(nj.a * nk.a);
    // Contraction where the velocity grows downstream, expansion otherwise.
    const double e = std::abs(nj.v) < std::abs(nk.v) ? step.coeff_contraction : step.coeff_expansion;
    const double delta = nk.v2 - nj.v2;
    const double s_delta = delta >= 0.0 ? 1.0 : -1.0;
    const double eddy = th * s_delta * e * a_mean / dx;
    const double gravity_term = th * gravity * a_mean / dx;
    const double friction_term = th * gravity * a_mean;

    Block2& ak = sys.lower[j + 1];
    Block2& bk = sys.diag[j + 1];
    ak[0] = eddy * nj.t * nj.v2 / nj.a + nj.th_flux_h / dx - gravity_term + friction_term * f.dsf_dh_j;
    // The local inertia fades with the convective term from Froude 0.4 on, to 0.6 of
    // itself: at full weight, the averaged rate of change of the two discharges lets a
    // steep front near Froude 0.9 raise its own node's discharge by lowering the next
    // one's, which draws the node ahead of the front dry (a dip that grows into a
    // runaway). Steady states do not read it.
    const double local = inv_two_dt * std::fmax(0.5 * (nj.sigma + nk.sigma), min_local_inertia);
    ak[1] = -eddy * nj.v / nj.a + local - nj.th_flux_q / dx + friction_term * f.dsf_dq;
    bk[0] = -eddy * nk.t * nk.v2 / nk.a + gravity_term - nk.th_flux_h / dx + friction_term * f.dsf_dh_k;
    bk[1] = eddy * nk.v / nk.a + local + nk.th_flux_q / dx + friction_term * f.dsf_dq;
    sys.rhs[j + 1][0] = gravity * a_mean * (nj.h - nk.h) / dx + (nj.sigma_q2_per_a - nk.sigma_q2_per_a) / dx -
                        gravity * a_mean * f.sf - e * a_mean * std::abs(delta) / (2.0 * dx);
}

// Every block and right-hand side of `sys` sized for n nodes and zero. The entries no
// equation writes stay zero from then on; a step writes every other one anew.
void clear_system(StepSystem& sys, std::size_t n) {
    sys.lower.assign(n, Block2{});
    sys.diag.assign(n, Block2{});
    sys.upper.assign(n, Block2{});
    sys.rhs.assign(n, Vector2{});
}

}  // namespace

const NodeLevel& scheme_level(const reach::ReachNode& node, double wsel, NodeLevel& level, const NodeLevel& floor,
                              NodeLevel& slot) {
    const double a_f = floor.area;  // the momentum rows keep reading it
    const double t_f = floor.top_width;
    // NaN levels, and a floor row without area or width, read the table.
    if (!(wsel < floor.wsel) || !(a_f > 0.0) || !(t_f > 0.0)) return level_with_slope(node, wsel, level);
    const double shrink = std::exp(t_f * (wsel - floor.wsel) / a_f);
    slot = floor;
    slot.wsel = wsel;
    slot.top_width = t_f * shrink;
    slot.conveyance = floor.conveyance * std::pow(shrink, 5.0 / 3.0);
    slot.conveyance_slope = slot.conveyance * (5.0 / 3.0) * t_f / a_f;
    slot.has_slope = true;
    return slot;
}

double downstream_target(const reach::NodeList& nodes, double downstream_wsel, double last_q) {
    if (nodes.empty()) broken_invariant("the unsteady reach grid has no nodes to step");
    const reach::ReachNode& last = nodes.back();
    const double stage = max_ignoring_nan(last.bed + wetting_floor, downstream_wsel);
    // A stage at or above critical depth keeps its bits.
    return max_ignoring_nan(stage, last.bed + reach::critical_depth_of_table(last.table, std::abs(last_q)));
}

namespace {

// Levels at which the outlet rating takes the running maximum of the critical
// discharge: each row of the node's table and seven more in each bracket.
constexpr int outlet_rating_parts = 8;
// The rating's slope: a forward difference of 1 mm.
constexpr double outlet_slope_rise = 0.001;  // m

// The discharge at which `wsel` is the critical level of `node`: (g A³ / T)^½; 0 for a
// level without flow area or width (and for one that gives no number).
double critical_discharge(const reach::ReachNode& node, double wsel) {
    const geometry::PropertyRow row = geometry::lookup_properties(node.table, wsel);
    if (!(row.area >= dry_area) || !(row.top_width > 0.0)) return 0.0;
    const double q = std::sqrt(gravity * row.area * row.area * row.area / row.top_width);
    return std::isfinite(q) ? q : 0.0;
}

}  // namespace

OutletRating outlet_rating(const reach::ReachNode& node) {
    OutletRating r;
    const geometry::PropertyTable& table = node.table;
    double running = 0.0;
    const auto add = [&](double z) {
        running = std::fmax(running, critical_discharge(node, z));
        r.levels.push_back(z);
        r.running_max.push_back(running);
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        add(table[i].wsel);
        if (i + 1 == table.size()) break;
        for (int part = 1; part < outlet_rating_parts; ++part) {
            add(table[i].wsel + (table[i + 1].wsel - table[i].wsel) * part / outlet_rating_parts);
        }
    }
    return r;
}

OutletDischarge critical_outflow(const reach::ReachNode& node, const OutletRating& rating, double wsel) {
    if (std::isnan(wsel)) return {wsel, 0.0};
    const std::vector<double>& z = rating.levels;
    const auto above = std::upper_bound(z.begin(), z.end(), wsel);
    const std::size_t below = static_cast<std::size_t>(above - z.begin());
    const double running = below > 0 ? checked_at(rating.running_max, below - 1) : 0.0;
    const double q = critical_discharge(node, wsel);
    // In the dip of a wider level the node fills at the discharge a lower level passed.
    if (!(q >= running)) return {running, 0.0, true};
    const double slope = (critical_discharge(node, wsel + outlet_slope_rise) - q) / outlet_slope_rise;
    return {q, std::fmax(slope, 0.0)};
}

double critical_outlet_at(const reach::NodeList& nodes, const OutletRating& rating, double downstream_wsel,
                          double last_q) {
    if (nodes.empty()) broken_invariant("the unsteady reach grid has no nodes to step");
    const double stage = max_ignoring_nan(nodes.back().bed + wetting_floor, downstream_wsel);
    // A discharge that is no number leaves the stage in control.
    if (!(std::abs(last_q) > critical_outflow(nodes.back(), rating, stage).q)) return 0.0;
    return last_q < 0.0 ? -1.0 : 1.0;
}

StepWork step_work(const reach::NodeList& nodes) {
    const std::size_t n = nodes.size();
    StepWork work;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const double dx = nodes[j].station - nodes[j + 1].station;
        if (dx <= 0.0) work.cells_have_length = false;  // coincident or misordered nodes
        work.cell_lengths.push_back(dx);
    }
    work.levels.resize(n);
    work.floor_levels.resize(n);
    for (std::size_t i = 0; i < n; ++i) level_with_slope(nodes[i], nodes[i].bed + wetting_floor, work.floor_levels[i]);
    if (n > 0) work.outlet = outlet_rating(nodes.back());
    clear_system(work.sys, n);
    // Each assembly begins the solve again; sized here, the first step's allocates nothing.
    begin_block_solve(n, work.solve);
    work.start.wsel.resize(n);
    work.start.q.resize(n);
    return work;
}

bool assemble_step_system(const reach::NodeList& nodes, const GridState& state, const StepInputs& step,
                          StepWork& work) {
    const std::size_t n = nodes.size();
    StepSystem& sys = work.sys;
    if (state.wsel.size() != n || state.q.size() != n || work.levels.size() != n || work.cell_lengths.size() + 1 < n ||
        sys.lower.size() != n || sys.diag.size() != n || sys.upper.size() != n || sys.rhs.size() != n) {
        broken_invariant("the unsteady step's state or work does not hold one entry per grid node");
    }
    begin_block_solve(n, work.solve);
    if (n == 0) return true;
    if (!work.cells_have_length) return false;
    // Boundaries: the discharge at node 0, the water surface at the last node.
    sys.diag[0][0] = 0.0;
    sys.diag[0][1] = 1.0;
    sys.rhs[0][0] = step.upstream_q - state.q[0];
    if (step.critical_outlet != 0.0) {
        // dQ - s Q_c'(h) dh = s Q_c(h) - Q, s the discharge's sign: the outlet's rating
        // linearised about the node's own level. Linearised as the critical level of the
        // discharge instead, a rating whose critical level jumps (two critical depths)
        // asked the discharge to close the gap in level at once, tens of m³/s in a
        // sub-step of half a second however short the sub-steps, from step to step
        // the other way.
        const OutletDischarge out = critical_outflow(nodes[n - 1], work.outlet, state.wsel[n - 1]);
        const double slope = std::isnan(step.outlet_slope) ? out.dq_dh : step.outlet_slope;
        sys.diag[n - 1][2] = -step.critical_outlet * slope;
        sys.diag[n - 1][3] = 1.0;
        sys.rhs[n - 1][1] = step.critical_outlet * out.q - state.q[n - 1];
    } else {
        sys.diag[n - 1][2] = 1.0;
        sys.diag[n - 1][3] = 0.0;
        sys.rhs[n - 1][1] = step.downstream_wsel - state.wsel[n - 1];
    }

    // Each node's terms serve the cell above it and the cell below it: two are kept,
    // the last node's and the one before.
    NodeTerms terms[2];
    NodeLevel slot;
    for (std::size_t i = 0; i < n; ++i) {
        const double* storage_width = step.sub_step ? &checked_at(work.step_top_widths, i) : nullptr;
        const NodeLevel& at = scheme_level(nodes[i], state.wsel[i], work.levels[i], checked_at(work.floor_levels, i), slot);
        terms[i % 2] = node_terms(nodes[i], at, state.q[i], step, storage_width);
        if (i == 0) continue;
        const std::size_t j = i - 1;
        assemble_cell(sys, j, terms[j % 2], terms[i % 2], work.cell_lengths[j], step);
        // Block row j is complete: its continuity row came with this cell, its
        // momentum row (or node 0's boundary) before it.
        eliminate_block_row(sys, j, work.solve);
    }
    eliminate_block_row(sys, n - 1, work.solve);
    return true;
}

void keep_step_top_widths(const reach::NodeList& nodes, const GridState& state, StepWork& work) {
    work.step_top_widths.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        NodeLevel slot;
        const double t = scheme_level(nodes[i], checked_at(state.wsel, i), checked_at(work.levels, i),
                                      checked_at(work.floor_levels, i), slot)
                             .top_width;
        work.step_top_widths[i] = max_ignoring_nan(t, dry_top_width);
    }
}

double cell_inertia(const reach::NodeList& nodes, const GridState& start, const StepWork& work, std::size_t j,
                    double dt) {
    const std::size_t k = j + 1;
    const double a_j = max_ignoring_nan(
        geometry::lookup_properties(checked_at(nodes, j).table, checked_at(start.wsel, j)).area, dry_area);
    const double a_k = max_ignoring_nan(
        geometry::lookup_properties(checked_at(nodes, k).table, checked_at(start.wsel, k)).area, dry_area);
    return checked_at(work.cell_lengths, j) / (2.0 * gravity * std::sqrt(a_j * a_k) * dt);
}

void set_structure_rows(StepSystem& sys, const std::vector<StructureRow>& rows, const GridState& start) {
    for (const StructureRow& r : rows) {
        const std::size_t j = r.node;
        const std::size_t k = j + 1;
        // dh_j - dh_dq dQ_j - dh_dtw dh_k - inertia (dQ_j + dQ_k) = the relation's
        // headwater at the start state, less the start water surface of node j.
        Block2& a = checked_at(sys.lower, k);
        Block2& b = checked_at(sys.diag, k);
        if (r.reverse) {
            // dh_k + dh_dq dQ_j - dh_dtw dh_j + inertia (dQ_j + dQ_k) = the relation's
            // headwater at the start state, less the start water surface of node k.
            a[0] = -r.dh_dtw;
            a[1] = r.dh_dq + r.inertia;
            b[0] = 1.0;
            b[1] = r.inertia;
            checked_at(sys.rhs, k)[0] = r.headwater + r.dh_dq * (r.q - checked_at(start.q, j)) +
                                        r.dh_dtw * (checked_at(start.wsel, j) - r.tw) - checked_at(start.wsel, k);
            continue;
        }
        a[0] = 1.0;
        a[1] = -r.dh_dq - r.inertia;
        b[0] = -r.dh_dtw;
        b[1] = 0.0 - r.inertia;
        checked_at(sys.rhs, k)[0] = r.headwater + r.dh_dq * (checked_at(start.q, j) - r.q) +
                                    r.dh_dtw * (checked_at(start.wsel, k) - r.tw) - start.wsel[j];
    }
}

bool apply_increments(const std::vector<Vector2>& x, const GridState& start, const StepInputs& step,
                      GridState& state) {
    const std::size_t n = x.size();
    if (start.wsel.size() != n || start.q.size() != n || state.wsel.size() != n || state.q.size() != n || n == 0) {
        broken_invariant("the unsteady step's increments and state do not hold one entry per grid node");
    }
    bool limited = false;
    for (std::size_t i = 0; i < n; ++i) {
        // Node 0's discharge and the last node's water surface are imposed below.
        // Under a critical outlet the last node's water surface is solved as any other.
        const bool level_solved = i + 1 < n || step.critical_outlet != 0.0;
        limited = limited || (std::abs(x[i][0]) > max_dh && level_solved) || (std::abs(x[i][1]) > max_dq && i > 0);
        state.wsel[i] = start.wsel[i] + (step.clip ? clamp_keeping_nan(x[i][0], -max_dh, max_dh) : x[i][0]);
        state.q[i] = start.q[i] + (step.clip ? clamp_keeping_nan(x[i][1], -max_dq, max_dq) : x[i][1]);
    }
    state.q.front() = step.upstream_q;
    if (step.critical_outlet == 0.0) state.wsel.back() = step.downstream_wsel;
    return limited;
}

bool solve_and_apply(const StepSystem& sys, const GridState& start, const StepInputs& step, GridState& state,
                     BlockSolveWork& solve) {
    if (solve_block_tridiagonal(sys, solve) != BlockSolveStatus::Solved) return false;
    apply_increments(solve.x, start, step, state);
    return true;
}

bool advance_state(const reach::NodeList& nodes, GridState& state, const StepInputs& step, StepWork& work) {
    if (nodes.size() < 2) return false;
    if (!assemble_step_system(nodes, state, step, work)) return false;
    // The assembly eliminated the rows; a singular pivot skips the step.
    back_substitute(work.solve);
    if (work.solve.status != BlockSolveStatus::Solved) return false;
    work.start = state;
    work.limited = apply_increments(work.solve.x, work.start, step, state);
    return true;
}

}  // namespace velmora::unsteady
