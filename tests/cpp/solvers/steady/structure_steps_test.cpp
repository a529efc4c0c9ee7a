// The four structure steps on two rectangular nodes: the culvert steps against the
// culvert hydraulics called by hand with velocities worked out from the rectangles,
// the bridge steps against the one-bridge operation.
#include "solvers/steady/structure_steps.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "reach_state.hpp"
#include "solvers/bridge_interior/interior_assembly.hpp"
#include "solvers/reach/structure_builders.hpp"
#include "structures/bridge/solve_bridge.hpp"
#include "structures/bridge/supercritical.hpp"
#include "structures/culvert/solve_culvert.hpp"
#include "structures/culvert/tailwater.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::steady {
namespace {

using geometry::UnitSystem;
using testing_reach::groups;
using testing_reach::reach_state;

// Areas interpolate between table rows, the hand velocities divide by the exact
// rectangle: the two agree to round-off, which the culvert hydraulics carry on.
constexpr double round_off = 1e-9;

// Node 0 at 20 m on a bed at 0.5 m, node 1 at 0 m on a bed at 0; both 10 m wide.
SteadyWorkingState two_nodes(UnitSystem units, double q_si = 5.0) {
    return reach_state({{20.0, 10.0, 0.5}, {0.0, 10.0, 0.0}}, q_si, units);
}

inputs::SteadyInputs one_culvert() {
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{10.0};
    in.culverts.culvert_spans = std::vector<double>{2.0};
    in.culverts.culvert_rises = std::vector<double>{1.5};
    return in;
}

// The culvert between the two nodes in the run's units, and the channel velocity
// of a 10 m rectangle at depth y (m): Q / (10 y), the area converted to the run's.
class CulvertStep : public ::testing::TestWithParam<UnitSystem> {
protected:
    const UnitSystem units = GetParam();
    const double f = units == UnitSystem::USCustomary ? ft_to_m : 1.0;
    const SteadyWorkingState state = two_nodes(units);
    const inputs::SteadyInputs in = one_culvert();
    const double q = state.run.q_run;
    culvert::CulvertSolveParams params() const { return reach::culvert_params_at(in.culverts, 0, {q, 0.5 / f, 0.0, units}); }
    double velocity(double depth_m) const { return q / (10.0 * depth_m / (f * f)); }
};

TEST_P(CulvertStep, SubcriticalThreePassesOfTheHeadwater) {
    const double tw = 2.0;  // m at node 1
    culvert::CulvertSolveParams p = params();
    p.tw_wsel = tw / f;
    p.ds_velocity = velocity(tw);
    double h = p.tw_wsel;
    culvert::CulvertSolveResult r;
    for (int pass = 0; pass < 3; ++pass) {
        p.us_velocity = velocity(h * f - 0.5);
        r = culvert::solve_culvert(p);
        h = r.wsel;
    }
    CulvertResultLists lists{{{""}}, {{0}}, {{0}}, {{0}}, {{0}}, {{0}}, {{0}}, {{0}}};
    const double step = subcritical_culvert_step({groups(in), state}, 0, 0, tw, lists);
    EXPECT_NEAR(step, h * f, round_off);
    EXPECT_EQ((*lists.control_types)[0], culvert::culvert_control_text(r.control_type));
    EXPECT_NEAR((*lists.wsel_inlet)[0], r.wsel_inlet, round_off);
    EXPECT_NEAR((*lists.wsel_outlet)[0], r.wsel_outlet, round_off);
    EXPECT_NEAR((*lists.q_barrels)[0], r.q_barrel, round_off);
    EXPECT_NEAR((*lists.barrel_depths)[0], r.barrel_depth, round_off);
    EXPECT_NEAR((*lists.barrel_velocities)[0], r.barrel_velocity, round_off);
    EXPECT_NEAR((*lists.barrel_froude)[0], r.barrel_froude, round_off);
    // The headwater of a culvert lies above its tailwater.
    EXPECT_GT(step, tw);
}

TEST_P(CulvertStep, SupercriticalThreePassesOfTheTailwater) {
    const double hw = 3.0;  // m at node 0
    culvert::CulvertSolveParams p = params();
    const double target = hw / f;
    p.us_velocity = velocity(hw - 0.5);
    double t = target;
    for (int pass = 0; pass < 3; ++pass) {
        p.ds_velocity = velocity(t * f);
        p.tw_wsel = t;
        t = culvert::culvert_tailwater_for_headwater(p, target).tw_wsel;
    }
    EXPECT_NEAR(supercritical_culvert_step({groups(in), state}, 0, 0, hw), t * f, round_off);
}

INSTANTIATE_TEST_SUITE_P(All, CulvertStep, ::testing::Values(UnitSystem::Metric, UnitSystem::USCustomary),
                         [](const auto& info) {
                             return std::string(info.param == UnitSystem::Metric ? "Metric" : "USCustomary");
                         });

// Bridge 0 with its upstream face at node 0: deck underside at 4 m, top at 5 m, no
// piers, so low flow by the energy method below the deck.
struct BridgeReach {
    SteadyWorkingState state = two_nodes(UnitSystem::Metric, 20.0);
    inputs::SteadyInputs in;
    BridgeReach() {
        testing_reach::locate_bridge(state, 0, 0);
        in.bridges.bridge_stations = std::vector<double>{10.0};
        in.bridges.bridge_low_chords = std::vector<double>{4.0};
        in.bridges.bridge_high_chords = std::vector<double>{5.0};
    }
    // The bridge's interior as its steps assemble it.
    bridge::BridgeInterior interior() const {
        const bridge::BridgeParams params = reach::bridge_params_at(in.bridges, 0, state.run.scheme);
        return bridge_interior::assemble_bridge_reach(bridge_interior::interior_inputs_at(in.bridges, 0, params.length),
                                                      state.reach.nodes[0].node, state.reach.nodes[1].node,
                                                      UnitSystem::Metric, state.run.scheme.num_slices);
    }
};

TEST(BridgeStep, SubcriticalIsTheOneBridgeOperationOverTheTailwater) {
    const BridgeReach r;
    const bridge::BridgeInterior interior = r.interior();
    const bridge::BridgeParams params = reach::bridge_params_at(r.in.bridges, 0, r.state.run.scheme);
    const double tw = 1.5;
    const bridge::BridgeSolveResult expected =
        bridge::solve_bridge(20.0, tw, {.low_chord = 4.0, .high_chord = 5.0, .pier_width = 0.0, .num_piers = 0,
                .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.5, .z_down = interior.downstream_invert,
                .z_up = interior.upstream_invert, .units = UnitSystem::Metric, .bridge_length = 20.0,
                .deck = nullptr, .interior = &interior}, params, interior.upstream_table, interior.downstream_table);
    const double step = subcritical_bridge_step({groups(r.in), r.state}, 0, 0, tw);
    EXPECT_EQ(step, expected.wsel);
    EXPECT_EQ(expected.flow_regime, "low_a");
    // The water upstream never stands below the tailwater.
    EXPECT_GE(step, tw);
}

TEST(BridgeStep, PierBridgeRaisesTheTailwaterByYarnell) {
    // Two square piers 1 m wide (K = 1.25) in the 10 m rectangle, Yarnell's method,
    // Q = 20, tailwater 2 m on a bed at 0: gross area 20, pier area 4, alpha =
    // 4 / 16, V = 1, h_v = 1 / 19.6133, omega = h_v / 2;
    // rise = 2 K (K + 10 omega − 0.6)(alpha + 15 alpha⁴) h_v.
    BridgeReach r;
    r.in.bridges.bridge_num_piers = std::vector<std::int32_t>{2};
    r.in.bridges.bridge_pier_widths = std::vector<double>{1.0};
    r.in.bridges.bridge_low_flow_methods = std::vector<std::int32_t>{1};
    const double k = 1.25;
    const double h_v = 1.0 / 19.6133;
    const double alpha = 4.0 / 16.0;
    const double rise = 2 * k * (k + 10 * (h_v / 2) - 0.6) * (alpha + 15 * std::pow(alpha, 4)) * h_v;
    EXPECT_NEAR(subcritical_bridge_step({groups(r.in), r.state}, 0, 0, 2.0), 2.0 + rise, round_off);
}

TEST(BridgeStep, TailwaterBelowTheInvertIsRaisedToIt) {
    // The downstream invert is node 1's bed, 0 m: any tailwater below 1e-4 m, or
    // one that is not a number, is computed at 1e-4 m.
    const BridgeReach r;
    const double at_invert = subcritical_bridge_step({groups(r.in), r.state}, 0, 0, 1e-4);
    EXPECT_EQ(subcritical_bridge_step({groups(r.in), r.state}, 0, 0, -3.0), at_invert);
    EXPECT_EQ(subcritical_bridge_step({groups(r.in), r.state}, 0, 0, std::nan("")), at_invert);
}

TEST(BridgeStep, AFaceAtTheLastNodeEndsTheCall) {
    const BridgeReach r;
    EXPECT_THROW(subcritical_bridge_step({groups(r.in), r.state}, 0, 1, 1.0), BrokenInvariant);
    EXPECT_THROW(supercritical_bridge_step({groups(r.in), r.state}, 0, 1, 1.0), BrokenInvariant);
}

TEST(BridgeStep, SupercriticalIsThePassageFromTheKnownUpstreamElevation) {
    const BridgeReach r;
    const bridge::BridgeInterior interior = r.interior();
    const double ws_up = 1.2;
    const double expected = bridge::bridge_supercritical(20.0, ws_up, {.low_chord = 4.0, .high_chord = 5.0,
            .pier_width = 0.0, .num_piers = 0, .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.5,
            .z_down = interior.downstream_invert, .z_up = interior.upstream_invert, .units = UnitSystem::Metric,
            .bridge_length = 20.0, .deck = nullptr, .interior = &interior}, reach::bridge_params_at(r.in.bridges, 0, r.state.run.scheme),
            interior.upstream_table, interior.downstream_table);
    EXPECT_EQ(supercritical_bridge_step({groups(r.in), r.state}, 0, 0, ws_up), expected);
}

}  // namespace
}  // namespace velmora::steady
