// The energy balance across a bridge: friction over its length plus either
// contraction and expansion losses or the WSPRO-type opening loss. Serves low flow,
// high flow by the energy method and the drowned weir.
#pragma once

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"

namespace velmora::bridge {

// Upstream water-surface elevation (m) that closes the balance.
double bridge_energy_wsel(double q, double ws_down, const BridgeContext& ctx,
                          const geometry::PropertyTable& upstream_table,
                          const geometry::PropertyTable& downstream_table, bool wspro);

// Whether high flow by the energy method uses the WSPRO-type loss: for the WSPRO
// method, and for the automatic method on a bridge with abutments.
bool high_flow_uses_wspro(const BridgeContext& ctx);

}  // namespace velmora::bridge
