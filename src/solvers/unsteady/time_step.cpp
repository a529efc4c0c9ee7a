// Assembly and solution of one box-scheme time step.
#include "solvers/unsteady/time_step.hpp"

#include <cmath>

#include "solvers/unsteady/state_guards.hpp"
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
// Half the elevation step of the central difference of conveyance.
constexpr double conveyance_offset = 0.01;  // m
// In shallower water the friction slope's water-surface derivative is left out: the
// conveyance slope of a nearly dry table is too erratic to linearise.
constexpr double friction_derivative_depth = 0.1;  // m
// Largest change of one step: the linearisation holds only for small increments.
constexpr double max_dh = 1.0;              // m
constexpr double max_dq = 25.0;             // m³/s

// What the cell equations read of one of its two nodes.
struct NodeTerms {
    double h = 0.0;        // water surface, m
    double q = 0.0;        // discharge, m³/s
    double a = 0.0;        // area with its floor, m²
    double t = 0.0;        // top width with its floor, m
    double k = 0.0;        // conveyance
    double dk = 0.0;       // conveyance slope dK/dh
    double v = 0.0;        // mean velocity, m/s
    double v2 = 0.0;       // its square
    double sigma = 0.0;    // partial-inertia factor: the convective term fades to 0 at Froude 1
    double depth = 0.0;    // above the bed, m
};

NodeTerms node_terms(const reach::ReachNode& node, double wsel, double q, std::size_t& hint) {
    NodeTerms n;
    n.h = wsel;
    n.q = q;
    constexpr auto conveyance = &geometry::PropertyRow::conveyance;
    const double k_up = geometry::lookup_column_near(node.table, n.h + conveyance_offset, conveyance, hint);
    const double k_down = geometry::lookup_column_near(node.table, n.h - conveyance_offset, conveyance, hint);
    const geometry::PropertyRow row = geometry::lookup_properties_near(node.table, n.h, hint);
    n.k = row.conveyance;
    n.dk = (k_up - k_down) / (2.0 * conveyance_offset);
    n.a = max_ignoring_nan(row.area, dry_area);
    n.t = max_ignoring_nan(row.top_width, dry_top_width);
    n.v = n.q / n.a;
    n.v2 = n.v * n.v;
    const double c = std::sqrt(gravity * n.a / n.t);
    const double froude = c > still_celerity ? std::abs(n.v) / c : 0.0;
    n.sigma = froude < 1.0 ? max_ignoring_nan(1.0 - froude * froude, 0.0) : 0.0;
    n.depth = max_ignoring_nan(n.h - node.bed, 0.0);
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
    const double k_mean = max_ignoring_nan(
        (max_ignoring_nan(j.k, min_conveyance) + max_ignoring_nan(k.k, min_conveyance)) * 0.5, min_mean_conveyance);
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
    bj[2] = nj.t / (2.0 * step.dt);
    bj[3] = -th / dx;
    cj[2] = nk.t / (2.0 * step.dt);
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
    ak[0] = eddy * nj.t * nj.v2 / nj.a + th * nj.sigma * nj.t * nj.v2 / dx - gravity_term +
            friction_term * f.dsf_dh_j;
    ak[1] = -eddy * nj.v / nj.a + inv_two_dt - 2.0 * th * nj.sigma * nj.v / dx + friction_term * f.dsf_dq;
    bk[0] = -eddy * nk.t * nk.v2 / nk.a + gravity_term - th * nk.sigma * nk.t * nk.v2 / dx +
            friction_term * f.dsf_dh_k;
    bk[1] = eddy * nk.v / nk.a + inv_two_dt + 2.0 * th * nk.sigma * nk.v / dx + friction_term * f.dsf_dq;
    sys.rhs[j + 1][0] = gravity * a_mean * (nj.h - nk.h) / dx +
                        (nj.sigma * (nj.q * nj.q) / nj.a - nk.sigma * (nk.q * nk.q) / nk.a) / dx -
                        gravity * a_mean * f.sf - e * a_mean * std::abs(delta) / (2.0 * dx);
}

}  // namespace

double downstream_target(const reach::NodeList& nodes, double downstream_wsel) {
    if (nodes.empty()) broken_invariant("the unsteady reach grid has no nodes to step");
    return max_ignoring_nan(nodes.back().bed + wetting_floor, downstream_wsel);
}

std::optional<StepSystem> assemble_step_system(const reach::NodeList& nodes, const GridState& state,
                                               const StepInputs& step, TableHints& hints) {
    const std::size_t n = nodes.size();
    StepSystem sys{std::vector<Block2>(n, Block2{}), std::vector<Block2>(n, Block2{}),
                   std::vector<Block2>(n, Block2{}), std::vector<Vector2>(n, Vector2{})};
    if (n == 0) return sys;
    // Boundaries: the discharge at node 0, the water surface at the last node.
    sys.diag[0][0] = 0.0;
    sys.diag[0][1] = 1.0;
    sys.rhs[0][0] = step.upstream_q - checked_at(state.q, 0);
    sys.diag[n - 1][2] = 1.0;
    sys.diag[n - 1][3] = 0.0;
    sys.rhs[n - 1][1] = step.downstream_wsel - checked_at(state.wsel, n - 1);

    NodeTerms upstream = node_terms(nodes[0], checked_at(state.wsel, 0), checked_at(state.q, 0), checked_at(hints, 0));
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const double dx = checked_at(nodes, j).station - checked_at(nodes, j + 1).station;
        if (dx <= 0.0) return std::nullopt;  // coincident or misordered nodes
        const NodeTerms downstream = node_terms(nodes[j + 1], checked_at(state.wsel, j + 1),
                                                checked_at(state.q, j + 1), checked_at(hints, j + 1));
        assemble_cell(sys, j, upstream, downstream, dx, step);
        upstream = downstream;
    }
    return sys;
}

void set_structure_rows(StepSystem& sys, const std::vector<StructureRow>& rows, const GridState& start) {
    for (const StructureRow& r : rows) {
        const std::size_t j = r.node;
        const std::size_t k = j + 1;
        // dh_j - dh_dq dQ_j - dh_dtw dh_k = the relation's headwater at the start
        // state, less the start water surface of node j.
        Block2& a = checked_at(sys.lower, k);
        Block2& b = checked_at(sys.diag, k);
        a[0] = 1.0;
        a[1] = -r.dh_dq;
        b[0] = -r.dh_dtw;
        b[1] = 0.0;
        checked_at(sys.rhs, k)[0] = r.headwater + r.dh_dq * (checked_at(start.q, j) - r.q) +
                                    r.dh_dtw * (checked_at(start.wsel, k) - r.tw) - start.wsel[j];
    }
}

bool solve_and_apply(const StepSystem& sys, const GridState& start, const StepInputs& step, GridState& state) {
    const BlockSolveResult solved = solve_block_tridiagonal(sys.lower, sys.diag, sys.upper, sys.rhs);
    if (!solved.solved()) return false;
    for (std::size_t i = 0; i < sys.diag.size(); ++i) {
        const Vector2& x = checked_at(solved.x, i);
        checked_at(state.wsel, i) = checked_at(start.wsel, i) + clamp_keeping_nan(x[0], -max_dh, max_dh);
        checked_at(state.q, i) = checked_at(start.q, i) + clamp_keeping_nan(x[1], -max_dq, max_dq);
    }
    state.q.front() = step.upstream_q;
    state.wsel.back() = step.downstream_wsel;
    return true;
}

bool advance_state(const reach::NodeList& nodes, GridState& state, const StepInputs& step, TableHints& hints) {
    if (nodes.size() < 2) return false;
    const std::optional<StepSystem> sys = assemble_step_system(nodes, state, step, hints);
    if (!sys) return false;
    const GridState start = state;
    return solve_and_apply(*sys, start, step, state);
}

}  // namespace velmora::unsteady
