// One bridge at one discharge.
#include "structures/bridge/solve_bridge.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "geometry/processor/si.hpp"
#include "structures/bridge/high_flow.hpp"
#include "structures/bridge/low_flow.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

struct RegimeText {
    BridgeFlowRegime regime;
    std::string_view text;
};
constexpr RegimeText regime_texts[] = {
    {BridgeFlowRegime::LowA, "low_a"},     {BridgeFlowRegime::LowB, "low_b"}, {BridgeFlowRegime::LowC, "low_c"},
    {BridgeFlowRegime::Energy, "energy"},  {BridgeFlowRegime::Weir, "weir"},  {BridgeFlowRegime::Pressure, "pressure"},
};

}  // namespace

std::string_view bridge_flow_regime_text(BridgeFlowRegime regime) {
    for (const RegimeText& row : regime_texts) {
        if (row.regime == regime) return row.text;
    }
    return regime_texts[0].text;
}

namespace {

struct UpstreamSolution {
    double wsel = 0.0;  // m
    LowFlowClass flow_class = LowFlowClass::A;
    bool high_flow = true;  // pressure, weir or energy flow at the deck
};

UpstreamSolution solution_over(double q, double tw, const BridgeContext& ctx, const FaceTables& tables) {
    // A tailwater below the opening is computed just above its invert.
    const double ws = max_ignoring_nan(ctx.invert_down + 1e-4, tw);
    const CriticalFaces critical = critical_faces(q, ctx, tables.upstream, tables.downstream);
    UpstreamSolution s;
    if (ctx.low_chord_min > ws) {
        const LowFlowAnswer low = bridge_low_flow_answer(q, ws, ctx, tables.upstream, tables.downstream, critical);
        s.wsel = low.wsel;
        s.flow_class = low.flow_class;
        s.high_flow = low.high_flow;
    } else {
        // The energy balance stands on a tailwater below critical depth as on one at
        // critical depth; the orifice and the weir on the tailwater itself.
        const double tail =
            ctx.high_flow_energy ? choked_tailwater(q, ws, ctx, tables.upstream, tables.downstream, critical) : ws;
        s.wsel = bridge_high_flow(q, ctx, tail, tables.upstream, tables.downstream,
                                  upstream_energy_limits(ctx, tables.upstream, tables.downstream, critical));
        // A tailwater reaching the chord drowns the outlet but lowers nothing: the
        // answer never falls below the one for a tailwater just under the chord, so
        // the relation runs on where the tailwater reaches it.
        const double under_chord = std::nextafter(ctx.low_chord_min, -std::numeric_limits<double>::infinity());
        if (under_chord > ctx.invert_down + 1e-4) {
            const LowFlowAnswer low =
                bridge_low_flow_answer(q, under_chord, ctx, tables.upstream, tables.downstream, critical);
            if (low.wsel > s.wsel) {
                s.wsel = low.wsel;
                s.flow_class = low.flow_class;
                s.high_flow = low.high_flow;
            }
        }
    }
    return s;
}

// How far either side of a level at which a face's effective area or conveyance jumps
// the answer is read, m: the jump lies within it (a piece's middle is worked out to
// round-off).
constexpr double face_jump_side = 1e-7;
// How much faster than the tailwater the answer may rise towards the answer over a
// tailwater ahead (past a jump, or at the chord), and how far below a jump it looks
// ahead, m.
constexpr double approach_slope = 3.0;
constexpr double face_jump_approach_window = 1.0;

// `s`, the answer over tw, raised where it lies lower to the answer over the tailwater
// `ahead` less three times the distance left, so that it arrives there without a leap.
UpstreamSolution approached(const UpstreamSolution& s, double q, double tw, double ahead, const BridgeContext& ctx,
                            const FaceTables& tables) {
    const UpstreamSolution past = solution_over(q, ahead, ctx, tables);
    const double raised = past.wsel - approach_slope * (ahead - tw);
    if (raised > s.wsel) return {raised, past.flow_class, past.high_flow};
    return s;
}

// A face's effective area jumps as the water passes a block's elevation (the block
// turns effective), or a level at which a wet piece's middle crosses a block's
// station (the piece turns effective or not); its conveyance jumps where that middle
// crosses a break between two roughness values (the piece takes the other one). A
// tailwater passing such a level changes the downstream energy and the losses at
// once, and the balances on them would drop the water above the bridge at once, or
// raise it and let it fall back as the face widens above. A rising tailwater never
// lowers that water: the answer over a tailwater at or above such a level is never
// below the answers over the tailwaters just under and just over it.
UpstreamSolution upstream_solution(double q, double tw, const BridgeContext& ctx, const FaceTables& tables) {
    UpstreamSolution s = solution_over(q, tw, ctx, tables);
    // High flow by the energy method takes the balance over a tailwater at or above the
    // chord as it stands, while under the chord the balance looks for nothing past the
    // chord: the answer could leap metres as the tailwater reaches it. It rises towards
    // the answer over a tailwater at the chord instead, never lower than that answer
    // less three times the distance left, and meets it there.
    const double chord = ctx.low_chord_min;
    if (ctx.high_flow_energy && chord > tw && chord > ctx.invert_down + 1e-4) {
        s = approached(s, q, tw, chord, ctx, tables);
    }
    for (const double level : ctx.face_jump_levels) {
        if (!(level <= tw)) {
            // Approaching a jump that raises the water, the answer rises towards the
            // answer past it.
            if (!(level - tw <= face_jump_approach_window)) break;
            const double over = level + face_jump_side;
            if (over > ctx.invert_down + 1e-4) s = approached(s, q, tw, over, ctx, tables);
            continue;
        }
        for (const double side : {level - face_jump_side, level + face_jump_side}) {
            if (!(side < tw) || !(side > ctx.invert_down + 1e-4)) continue;
            const UpstreamSolution held = solution_over(q, side, ctx, tables);
            if (held.wsel > s.wsel) s = held;
        }
    }
    return s;
}

// The label names the branch whose level is returned, against the deck the level was
// computed with: low flow by its class; at the deck "energy" where high flow takes the
// energy method, else "weir" at or above the deck top (the weir flows there) and
// "pressure" below it. A level at the deck that stays below the lowest low chord
// (pressure flow held up by the low-flow level) keeps the low-flow class.
BridgeFlowRegime regime_of(const UpstreamSolution& s, const BridgeContext& ctx) {
    if (s.high_flow) {
        if (ctx.high_flow_energy) return BridgeFlowRegime::Energy;
        if (s.wsel >= ctx.high_chord_min) return BridgeFlowRegime::Weir;
        if (s.wsel >= ctx.low_chord_min) return BridgeFlowRegime::Pressure;
    }
    switch (s.flow_class) {
        case LowFlowClass::A: return BridgeFlowRegime::LowA;
        case LowFlowClass::B: return BridgeFlowRegime::LowB;
        case LowFlowClass::C: return BridgeFlowRegime::LowC;
    }
    return BridgeFlowRegime::LowA;
}

}  // namespace

double bridge_upstream_wsel(double q, double tw, const BridgeContext& ctx,
                            const geometry::PropertyTable& upstream_table,
                            const geometry::PropertyTable& downstream_table) {
    return upstream_solution(q, tw, ctx, {upstream_table, downstream_table}).wsel;
}

BridgeContexts build_bridge_contexts(const BridgeOptions& options, const BridgeParams& params) {
    return {build_bridge_context(options, params)};
}

BridgeSolveResult solve_bridge(double q, double tw, const BridgeOptions& options, const BridgeParams& params,
                               const geometry::PropertyTable& upstream_table,
                               const geometry::PropertyTable& downstream_table) {
    return solve_bridge(q, tw, options, params, build_bridge_contexts(options, params),
                        {upstream_table, downstream_table});
}

BridgeSolveResult solve_bridge(double q, double tw, const BridgeOptions& options, const BridgeParams& params,
                               const BridgeContexts& contexts, const FaceTables& tables) {
    const geometry::UnitSystem units = options.units;
    const double tw_si = length_to_si(tw, units);
    const double q_si = discharge_to_si(q, units);

    const UpstreamSolution solution = upstream_solution(q_si, tw_si, contexts.placed, tables);

    BridgeSolveResult result;
    result.wsel = length_from_si(solution.wsel, units);
    // A level at or above the tailwater stays so in the caller's units: converted
    // there and back, a level at the tailwater can come back an ulp below it.
    if (solution.wsel >= tw_si && result.wsel < tw) result.wsel = tw;
    const BridgeFlowRegime regime = regime_of(solution, contexts.placed);
    result.flow_regime = std::string(bridge_flow_regime_text(regime));
    result.wsel_down = tw;
    result.head_loss = max_ignoring_nan(result.wsel - tw, 0.0);
    return result;
}

}  // namespace velmora::bridge
