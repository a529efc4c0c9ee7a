// One bridge at one discharge and one tailwater: the upstream elevation, the head
// loss and the governing flow regime. The rating curve and the unsteady coupling
// both compute bridges through this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/opening_geometry.hpp"

namespace velmora::bridge {

enum class BridgeFlowRegime : std::uint8_t { LowA, LowB, LowC, Energy, Weir, Pressure };

// "low_a", "low_b", "low_c", "energy", "weir", "pressure".
std::string_view bridge_flow_regime_text(BridgeFlowRegime regime);

// In the input units.
struct BridgeSolveResult {
    std::string flow_regime;  // a BridgeFlowRegime text; empty for a bridge not computed
    double wsel = 0.0;        // upstream water-surface elevation
    double wsel_down = 0.0;   // the tailwater exactly as passed in
    double head_loss = 0.0;   // wsel - wsel_down, at least 0
};

// Upstream elevation (m) of discharge q (m³/s) over the tailwater tw (m): low flow
// while the lowest deck underside lies above the tailwater, high flow otherwise. A
// tailwater below the downstream invert, or one that is not a number, is computed
// 1e-4 m above that invert.
double bridge_upstream_wsel(double q, double tw, const BridgeContext& ctx,
                            const geometry::PropertyTable& upstream_table,
                            const geometry::PropertyTable& downstream_table);

// Discharge q and tailwater tw in the options' units (ft³/s and ft for USCustomary);
// tables SI.
BridgeSolveResult solve_bridge(double q, double tw, const BridgeOptions& options, const BridgeParams& params,
                               const geometry::PropertyTable& upstream_table,
                               const geometry::PropertyTable& downstream_table);

// The context solve_bridge works with: the bridge as placed, which gives both the
// level and its label. It depends neither on the discharge nor on the tailwater, so a
// rating curve builds it once.
struct BridgeContexts {
    BridgeContext placed;
};
BridgeContexts build_bridge_contexts(const BridgeOptions& options, const BridgeParams& params);

// The same with the contexts built from `options` and `params` beforehand.
BridgeSolveResult solve_bridge(double q, double tw, const BridgeOptions& options, const BridgeParams& params,
                               const BridgeContexts& contexts, const FaceTables& tables);

}  // namespace velmora::bridge
