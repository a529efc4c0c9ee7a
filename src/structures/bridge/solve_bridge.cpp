// One bridge at one discharge.
#include "structures/bridge/solve_bridge.hpp"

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

BridgeFlowRegime low_flow_regime(LowFlowClass c) {
    switch (c) {
        case LowFlowClass::A: return BridgeFlowRegime::LowA;
        case LowFlowClass::B: return BridgeFlowRegime::LowB;
        case LowFlowClass::C: return BridgeFlowRegime::LowC;
    }
    return BridgeFlowRegime::LowA;
}

}  // namespace

std::string_view bridge_flow_regime_text(BridgeFlowRegime regime) {
    for (const RegimeText& row : regime_texts) {
        if (row.regime == regime) return row.text;
    }
    return regime_texts[0].text;
}

namespace {

struct UpstreamSolution {
    double wsel = 0.0;                      // m
    std::optional<CriticalFaces> critical;  // worked out when the flow stays below the deck
};

UpstreamSolution upstream_solution(double q, double tw, const BridgeContext& ctx, const FaceTables& tables) {
    // A tailwater below the opening is computed just above its invert.
    const double ws = max_ignoring_nan(ctx.invert_down + 1e-4, tw);
    UpstreamSolution s;
    if (ctx.low_chord_min > ws) {
        s.critical = critical_faces(q, ctx, tables.upstream, tables.downstream);
        s.wsel = bridge_low_flow(q, ws, ctx, tables.upstream, tables.downstream, *s.critical);
    } else {
        s.wsel = bridge_high_flow(q, ctx, ws, tables.upstream, tables.downstream);
    }
    return s;
}

}  // namespace

double bridge_upstream_wsel(double q, double tw, const BridgeContext& ctx,
                            const geometry::PropertyTable& upstream_table,
                            const geometry::PropertyTable& downstream_table) {
    return upstream_solution(q, tw, ctx, {upstream_table, downstream_table}).wsel;
}

BridgeContexts build_bridge_contexts(const BridgeOptions& options, const BridgeParams& params) {
    // The plain opening: without the deck profile and the interior.
    BridgeOptions unplaced = options;
    unplaced.deck = nullptr;
    unplaced.interior = nullptr;
    BridgeContexts c{build_bridge_context(options, params), build_bridge_context(unplaced, params), false};
    c.plain_opens_alike = same_net_opening(c.placed, c.plain);
    return c;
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

    // The label follows the tailwater against the chords as given, not the deck.
    BridgeFlowRegime regime = BridgeFlowRegime::LowA;
    if (tw >= options.low_chord) {
        if (high_flow_method_from_code(params.high_flow_method) == HighFlowMethod::Energy) {
            regime = BridgeFlowRegime::Energy;
        } else {
            regime = result.wsel >= options.high_chord ? BridgeFlowRegime::Weir : BridgeFlowRegime::Pressure;
        }
    } else {
        // The class of the plain opening; where it opens as the placed one does, its
        // faces at critical depth are those the low flow just worked out.
        const BridgeContext& plain = contexts.plain;
        const CriticalFaces critical = solution.critical && contexts.plain_opens_alike
                                           ? *solution.critical
                                           : critical_faces(q_si, plain, tables.upstream, tables.downstream);
        regime = low_flow_regime(bridge_flow_class(q_si, tw_si, plain, tables.upstream, tables.downstream, critical));
    }
    result.flow_regime = std::string(bridge_flow_regime_text(regime));
    result.wsel_down = tw;
    result.head_loss = max_ignoring_nan(result.wsel - tw, 0.0);
    return result;
}

}  // namespace velmora::bridge
