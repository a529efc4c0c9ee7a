#include "solvers/unsteady/time_step.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "grid_fixtures.hpp"
#include "solvers/unsteady/state_guards.hpp"
#include "test_support.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

using testing_grid::Grid;
using testing_grid::grid_of;
using testing_grid::uniform_channel;

// Entries pass through a table lookup, a square root and a few products: they agree
// with the hand arithmetic to round-off.
constexpr double round_off = 1e-12;

// Fresh work: no level looked up before.
bool advance(Grid& g, const StepInputs& step) {
    StepWork work = step_work(g.nodes);
    return advance_state(g.nodes, g.state, step, work);
}

std::optional<StepSystem> assemble(const Grid& g, const StepInputs& step) {
    StepWork work = step_work(g.nodes);
    if (!assemble_step_system(g.nodes, g.state, step, work)) return std::nullopt;
    return work.sys;
}

StepInputs step_of(double upstream_q, double downstream_wsel, double dt = 60.0) {
    return {upstream_q, downstream_wsel, dt, 0.85, 0.1, 0.3};
}

// Still water with a level surface: every residual is zero, so nothing moves at all.
TEST(TimeStep, StillLevelWaterStaysExactly) {
    Grid g = uniform_channel(5, 400.0, 100.0, 0.001, 10.0, 2.0, 0.0);
    for (double& wsel : g.state.wsel) wsel = 2.0;
    const GridState before = g.state;
    ASSERT_TRUE(advance(g, step_of(0.0, 2.0)));
    EXPECT_EQ(g.state, before);
}

// Two nodes of a 10 m rectangle 100 m apart in still water, the upper one 0.1 m
// higher: the momentum residual is the gravity term alone, g Ā (h_j - h_k) / dx with
// Ā = sqrt(21 × 20); continuity has no residual; the boundary rows are unit rows.
TEST(TimeStep, AssemblyOfStillWaterWithASurfaceSlope) {
    const Grid g = grid_of({{100.0, 0.0, 10.0, 2.1, 0.0}, {0.0, 0.0, 10.0, 2.0, 0.0}});
    const StepInputs step = step_of(0.0, 2.0, 30.0);
    const std::optional<StepSystem> sys = assemble(g, step);
    ASSERT_TRUE(sys);
    const double a_mean = std::sqrt(21.0 * 20.0);
    EXPECT_NEAR(sys->rhs[1][0], gravity * a_mean * 0.1 / 100.0, round_off);
    EXPECT_EQ(sys->rhs[0][1], 0.0);
    EXPECT_EQ(sys->rhs[0][0], 0.0);
    EXPECT_EQ(sys->rhs[1][1], 0.0);
    // Upstream boundary: dQ_0 = Q_up - Q_0; downstream boundary: dh_1 = h_down - h_1.
    EXPECT_EQ(sys->diag[0][0], 0.0);
    EXPECT_EQ(sys->diag[0][1], 1.0);
    EXPECT_EQ(sys->diag[1][2], 1.0);
    EXPECT_EQ(sys->diag[1][3], 0.0);
    // Continuity of the cell: T / (2 dt) on each water surface, ∓θ / dx on the discharges.
    EXPECT_NEAR(sys->diag[0][2], 10.0 / 60.0, round_off);
    EXPECT_EQ(sys->diag[0][3], -0.85 / 100.0);
    EXPECT_NEAR(sys->upper[0][2], 10.0 / 60.0, round_off);
    EXPECT_EQ(sys->upper[0][3], 0.85 / 100.0);
    // Momentum without flow: time derivative and gravity only (no friction, no inertia).
    EXPECT_NEAR(sys->lower[1][0], -0.85 * gravity * a_mean / 100.0, round_off);
    EXPECT_NEAR(sys->diag[1][0], 0.85 * gravity * a_mean / 100.0, round_off);
    EXPECT_NEAR(sys->lower[1][1], 1.0 / 60.0, round_off);
    EXPECT_NEAR(sys->diag[1][1], 1.0 / 60.0, round_off);
    // Rows that no equation fills stay zero.
    EXPECT_EQ(sys->lower[0], (Block2{0, 0, 0, 0}));
    EXPECT_EQ(sys->upper[1], (Block2{0, 0, 0, 0}));
    EXPECT_EQ(sys->lower[1][2], 0.0);
    EXPECT_EQ(sys->lower[1][3], 0.0);
}

// Flow at 1 m/s in 2 m of water: Froude = 1 / sqrt(2 g), so the convective term carries
// σ = 1 - 1 / sqrt(19.6133) at both nodes; equal speeds take the expansion coefficient and
// leave no eddy loss.
TEST(TimeStep, PartialInertiaAndEddyLossOfAFlowingCell) {
    const Grid g = grid_of({{100.0, 0.0, 10.0, 2.0, 20.0}, {0.0, 0.0, 10.0, 2.0, 20.0}});
    const std::optional<StepSystem> sys = assemble(g, step_of(20.0, 2.0));
    ASSERT_TRUE(sys);
    const double froude = 1.0 / std::sqrt(19.6133);  // 1 m/s at 2 m depth
    const double a_mean = 20.0;
    // The convective terms cancel, the eddy term is zero: only friction drives the residual.
    const double k = geometry::lookup_properties(g.nodes[0].table, 2.0).conveyance;
    EXPECT_NEAR(sys->rhs[1][0], -gravity * a_mean * 400.0 / (k * k), 1e-12);
    // dQ_k: σ / (2 dt) + θ ∂M/∂Q / dx + θ g Ā |Q̄| / K̄², plus the eddy term with e = Ce and
    // s_Δ = +1; the flux M = (1 - Fr) Q²/A changes by ∂M/∂Q = V (2 - 3 Fr), its factor's change
    // included. The local inertia carries the nodes' mean factor σ = 1 - Fr = 0.774, above
    // its least weight 0.6.
    const double expected = 0.85 * 1.0 * 0.3 * a_mean / 100.0 * 1.0 / 20.0 + (1.0 - froude) / 120.0 +
                            0.85 * (2.0 - 3.0 * froude) * 1.0 / 100.0 + 0.85 * gravity * a_mean * 20.0 / (k * k);
    EXPECT_NEAR(sys->diag[1][1], expected, 1e-12);
}

// A channel 10 m wide and 2 m deep with level benches 40 m wide on both sides, one
// roughness over the whole section: as the water spreads onto the benches the wetted
// perimeter grows by 80 m at once while the area barely grows, and the conveyance
// A R^(2/3) / n falls. The friction slope's water-surface derivative then leaves that
// slope out (with it the derivative took the wrong sign and a node swung across the
// dip from step to step): the row of a node 2 cm up the benches holds gravity, the
// convective flux and the eddy loss alone.
TEST(TimeStep, AConveyanceThatFallsAsTheWaterRisesGivesNoFrictionDerivative) {
    geometry::CrossSection benched;
    benched.x = {0.0, 0.0, 40.0, 40.0, 50.0, 50.0, 90.0, 90.0};
    benched.y = {10.0, 2.0, 2.0, 0.0, 0.0, 2.0, 2.0, 10.0};
    benched.n_stations = {0.0};
    benched.n_values = {0.03};
    benched.unit_system = geometry::UnitSystem::Metric;
    Grid g;
    for (const double station : {100.0, 0.0}) {
        benched.station = station;
        g.nodes.push_back(reach::node_of_section(benched, steady::testing_reach::slices));
        g.state.wsel.push_back(2.02);
        g.state.q.push_back(20.0);
    }
    NodeLevel at;
    level_with_slope(g.nodes[1], 2.02, at);
    ASSERT_LT(at.conveyance_slope, 0.0);
    const std::optional<StepSystem> sys = assemble(g, step_of(20.0, 2.02));
    ASSERT_TRUE(sys);
    const double v = 20.0 / at.area;
    const double froude = v / std::sqrt(gravity * at.area / at.top_width);
    // Both nodes alike: no change of velocity, so the eddy loss takes the expansion
    // coefficient 0.3 and s_Δ = +1.
    const double eddy = 0.85 * 0.3 * at.area / 100.0;
    const double expected = -eddy * at.top_width * v * v / at.area + 0.85 * gravity * at.area / 100.0 -
                            0.85 * (1.0 - 2.5 * froude) * at.top_width * v * v / 100.0;
    EXPECT_NEAR(sys->diag[1][0], expected, round_off * std::abs(expected));
}

// Depth at which the table's conveyance carries q on `slope` (Manning: Q = K sqrt(S)),
// by bisection on the table itself so that the scheme's friction matches it exactly.
double normal_depth(const geometry::PropertyTable& table, double q, double slope) {
    double lo = 0.06;
    double hi = 9.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (geometry::lookup_properties(table, mid).conveyance * std::sqrt(slope) < q) lo = mid; else hi = mid;
    }
    return 0.5 * (lo + hi);
}

// Uniform flow is a fixed point of the scheme: surface parallel to the bed at normal
// depth, friction slope equal to the bed slope, no convective or eddy change. Forty
// steps of ten minutes (with the step guards) leave it where it was.
TEST(TimeStep, UniformFlowStaysUniform) {
    const double slope = 0.001;
    const double q = 20.0;
    Grid g = uniform_channel(11, 1000.0, 100.0, slope, 10.0, 1.0, q);
    const double depth = normal_depth(g.nodes[0].table, q, slope);
    for (std::size_t i = 0; i < g.nodes.size(); ++i) g.state.wsel[i] = g.nodes[i].bed + depth;
    const GridState start = g.state;
    for (int s = 0; s < 40; ++s) {
        const StepInputs step = step_of(q, downstream_target(g.nodes, start.wsel.back(), q), 600.0);
        ASSERT_TRUE(advance(g, step));
        apply_step_guards(g.nodes, g.state, step.upstream_q, step.downstream_wsel);
    }
    for (std::size_t i = 0; i < g.nodes.size(); ++i) {
        EXPECT_NEAR(g.state.wsel[i], start.wsel[i], 1e-9) << i;
        EXPECT_NEAR(g.state.q[i], q, 1e-9) << i;
    }
}

// A flood stepped with one work for the whole run (each node's level kept from the
// assembly of one step to the next, the rows eliminated as the cells
// complete them) moves exactly as steps that start afresh and solve the whole
// assembled system.
TEST(TimeStep, KeptWorkStepsAsFreshWorkToTheBit) {
    Grid kept = uniform_channel(12, 1100.0, 100.0, 0.001, 10.0, 1.0, 10.0);
    Grid fresh = kept;
    StepWork work = step_work(kept.nodes);
    const double h_down = downstream_target(kept.nodes, kept.state.wsel.back(), 10.0);
    for (int s = 0; s < 30; ++s) {
        const StepInputs step = step_of(10.0 + 3.0 * s, h_down, 120.0);
        ASSERT_TRUE(advance_state(kept.nodes, kept.state, step, work));
        apply_step_guards(kept.nodes, kept.state, step.upstream_q, step.downstream_wsel);

        StepWork once = step_work(fresh.nodes);
        ASSERT_TRUE(assemble_step_system(fresh.nodes, fresh.state, step, once));
        const GridState start = fresh.state;
        BlockSolveWork solve;
        ASSERT_TRUE(solve_and_apply(once.sys, start, step, fresh.state, solve));
        apply_step_guards(fresh.nodes, fresh.state, step.upstream_q, step.downstream_wsel);

        ASSERT_EQ(kept.state, fresh.state) << "step " << s;
    }
    EXPECT_GT(kept.state.q[6], 30.0);  // the flood has reached the middle of the reach
}

// A structure's relation in place of the momentum row of cell (1, 2): after the
// solve the water above it stands where the linearised relation puts it, and the
// cell's continuity row, like every other row, is the channel's.
TEST(TimeStep, StructureRowReplacesTheCellMomentum) {
    Grid g = uniform_channel(4, 300.0, 100.0, 0.001, 10.0, 2.0, 20.0);
    const StepInputs step = step_of(25.0, g.state.wsel.back(), 60.0);
    const std::optional<StepSystem> channel = assemble(g, step);
    ASSERT_TRUE(channel);
    // Linearised about a state that is not the start state.
    const StructureRow row{1, 2.4, 21.0, 1.95, 0.05, 0.6};
    StepSystem sys = *channel;
    const GridState start = g.state;
    set_structure_rows(sys, {row}, start);
    for (std::size_t i = 0; i < sys.diag.size(); ++i) {
        EXPECT_EQ(sys.upper[i], channel->upper[i]) << i;
        for (int e : {2, 3}) {
            EXPECT_EQ(sys.lower[i][e], channel->lower[i][e]) << i;
            EXPECT_EQ(sys.diag[i][e], channel->diag[i][e]) << i;
        }
        EXPECT_EQ(sys.rhs[i][1], channel->rhs[i][1]) << i;
        if (i == 2) continue;
        EXPECT_EQ(sys.lower[i], channel->lower[i]) << i;
        EXPECT_EQ(sys.diag[i], channel->diag[i]) << i;
        EXPECT_EQ(sys.rhs[i], channel->rhs[i]) << i;
    }
    GridState& s = g.state;
    BlockSolveWork solve;
    ASSERT_TRUE(solve_and_apply(sys, start, step, s, solve));
    // Small increments: no limit acts.
    EXPECT_NEAR(s.wsel[1], row.headwater + row.dh_dq * (s.q[1] - row.q) + row.dh_dtw * (s.wsel[2] - row.tw), 1e-9);
    // Continuity of the cell: T (dh_1 + dh_2) / (2 dt) + θ (dQ_2 - dQ_1) / dx = (Q_1 - Q_2) / dx at the start.
    const double dh1 = s.wsel[1] - start.wsel[1];
    const double dh2 = s.wsel[2] - start.wsel[2];
    const double dq1 = s.q[1] - start.q[1];
    const double dq2 = s.q[2] - start.q[2];
    EXPECT_NEAR(10.0 * (dh1 + dh2) / 120.0 + 0.85 * (dq2 - dq1) / 100.0, (start.q[1] - start.q[2]) / 100.0, 1e-12);
}

TEST(TimeStep, NodesWithoutSpacingSkipTheStep) {
    Grid g = grid_of({{100.0, 0.0, 10.0, 2.0, 5.0}, {100.0, 0.0, 10.0, 2.0, 5.0}, {0.0, 0.0, 10.0, 2.0, 5.0}});
    EXPECT_FALSE(assemble(g, step_of(50.0, 3.0)));
    const GridState before = g.state;
    EXPECT_FALSE(advance(g, step_of(50.0, 3.0)));
    EXPECT_EQ(g.state, before);
}

TEST(TimeStep, ASingleNodeIsNeverStepped) {
    Grid g = grid_of({{0.0, 0.0, 10.0, 2.0, 5.0}});
    EXPECT_FALSE(advance(g, step_of(50.0, 3.0)));
    EXPECT_EQ(g.state.q[0], 5.0);
    EXPECT_EQ(g.state.wsel[0], 2.0);
}

// A sudden rise of 100 m³/s: node 0 takes the boundary value exactly, every other node
// moves by at most the 25 m³/s increment limit, and no surface by more than 1 m.
TEST(TimeStep, IncrementsAreLimited) {
    Grid g = uniform_channel(6, 500.0, 100.0, 0.001, 10.0, 2.0, 10.0);
    const GridState before = g.state;
    const double h_down = g.state.wsel.back();
    ASSERT_TRUE(advance(g, step_of(110.0, h_down, 600.0)));
    EXPECT_EQ(g.state.q[0], 110.0);
    EXPECT_EQ(g.state.wsel.back(), h_down);
    bool some_limited = false;
    for (std::size_t i = 1; i < g.nodes.size(); ++i) {
        EXPECT_LE(std::abs(g.state.q[i] - before.q[i]), 25.0) << i;
        EXPECT_LE(std::abs(g.state.wsel[i] - before.wsel[i]), 1.0) << i;
        some_limited = some_limited || g.state.q[i] - before.q[i] == 25.0;
    }
    EXPECT_TRUE(some_limited);
}

TEST(TimeStep, DownstreamTargetNeverBelowTheBedFloor) {
    const reach::NodeList nodes = grid_of({{100.0, 1.0, 10.0, 2.0, 0.0}, {0.0, 0.5, 10.0, 2.0, 0.0}}).nodes;
    EXPECT_EQ(downstream_target(nodes, 0.2, 0.0), 0.5 + 0.05);
    EXPECT_EQ(downstream_target(nodes, 3.0, 0.0), 3.0);
    EXPECT_EQ(downstream_target(nodes, std::nan(""), 0.0), 0.5 + 0.05);
}

// 20 m³/s in the 10 m rectangle pass critical depth (q² / g b²)^(1/3) = 0.7415 m; a
// stage below it stands at it, for flow either way; a stage above it stays as given.
TEST(TimeStep, DownstreamTargetNeverBelowCriticalDepth) {
    const reach::NodeList nodes = grid_of({{100.0, 1.0, 10.0, 2.0, 0.0}, {0.0, 0.5, 10.0, 2.0, 0.0}}).nodes;
    const double critical = 0.5 + std::cbrt(20.0 * 20.0 / (9.80665 * 100.0));
    EXPECT_NEAR(downstream_target(nodes, 0.2, 20.0), critical, 1e-5);
    EXPECT_NEAR(downstream_target(nodes, 1.0, -20.0), critical, 1e-5);
    EXPECT_EQ(downstream_target(nodes, 1.5, 20.0), 1.5);
}

// The outlet of the 10 m rectangle passes the critical discharge of its depth,
// b g^½ d^1.5 (20 m³/s at 0.7415 m), rising throughout, with the slope of a 1 mm
// difference. It controls where the stage passes less than the step's discharge, with
// that discharge's sign.
TEST(TimeStep, TheOutletOfARectanglePassesTheCriticalDischargeOfItsDepth) {
    const reach::NodeList nodes = grid_of({{100.0, 1.0, 10.0, 2.0, 0.0}, {0.0, 0.5, 10.0, 2.0, 0.0}}).nodes;
    const OutletRating rating = outlet_rating(nodes.back());
    const auto critical = [](double d) { return 10.0 * std::sqrt(9.80665) * std::pow(d, 1.5); };
    for (const double d : {0.3, 0.7415, 1.2}) {
        const OutletDischarge out = critical_outflow(nodes.back(), rating, 0.5 + d);
        EXPECT_NEAR(out.q, critical(d), 1e-9 * critical(d)) << d;
        EXPECT_NEAR(out.dq_dh, (critical(d + 0.001) - critical(d)) / 0.001, 1e-6 * critical(d)) << d;
    }
    EXPECT_TRUE(std::isnan(critical_outflow(nodes.back(), rating, std::nan("")).q));
    EXPECT_EQ(critical_outlet_at(nodes, rating, 0.2, 20.0), 1.0);
    EXPECT_EQ(critical_outlet_at(nodes, rating, 1.0, -20.0), -1.0);
    EXPECT_EQ(critical_outlet_at(nodes, rating, 1.5, 20.0), 0.0);
    EXPECT_EQ(critical_outlet_at(nodes, rating, 0.2, std::nan("")), 0.0);
}

TEST(TimeStep, AGridWithoutNodesIsABrokenInvariant) {
    EXPECT_THROW(downstream_target({}, 1.0, 0.0), BrokenInvariant);
}

// The work is sized for its grid once; a system list of another length is never
// resized behind the step's back.
TEST(TimeStep, ASystemOfAnotherSizeIsABrokenInvariant) {
    const Grid g = uniform_channel(4, 300.0, 100.0, 0.001, 10.0, 2.0, 20.0);
    StepWork work = step_work(g.nodes);
    work.sys.rhs.pop_back();
    EXPECT_EQ(test_support::broken_message([&] { assemble_step_system(g.nodes, g.state, step_of(20.0, 2.0), work); }),
              "the unsteady step's state or work does not hold one entry per grid node");
}

// Under the wetting floor a node reads a slot: in a rectangle 10 m wide, the floor
// (0.05 m) holds A_f = 0.5 m² over T_f = 10 m, so 0.05 m below it s = exp(10 × -0.05 /
// 0.5) = 1/e: the top width 10/e, the conveyance K_f e^(-5/3), the area still A_f.
// At the floor itself the slot meets the table's row.
TEST(TimeStep, ANodeBelowItsFloorReadsASlotThatNarrowsUnderIt) {
    const reach::ReachNode node = testing_grid::rectangular_node(0.0, 0.0, 10.0);
    NodeLevel floor;
    level_with_slope(node, 0.05, floor);
    ASSERT_NEAR(floor.area, 0.5, 1e-9);
    ASSERT_NEAR(floor.top_width, 10.0, 1e-9);
    NodeLevel level;
    NodeLevel slot;
    const NodeLevel& below = scheme_level(node, 0.0, level, floor, slot);
    EXPECT_NEAR(below.top_width, 10.0 / std::exp(1.0), 1e-9);
    EXPECT_NEAR(below.area, 0.5, 1e-12);
    EXPECT_NEAR(below.conveyance, floor.conveyance * std::exp(-5.0 / 3.0), 1e-9 * floor.conveyance);
    EXPECT_NEAR(below.conveyance_slope, below.conveyance * (5.0 / 3.0) * 10.0 / 0.5, 1e-9 * floor.conveyance);
    const NodeLevel& at = scheme_level(node, 0.05, level, floor, slot);
    EXPECT_EQ(&at, &level);
    EXPECT_EQ(at.top_width, floor.top_width);
}

}  // namespace
}  // namespace velmora::unsteady
