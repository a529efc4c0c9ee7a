// The energy balance across a bridge: friction over its length plus either
// contraction and expansion losses or the WSPRO-type opening loss. Serves low flow,
// high flow by the energy method and the drowned weir.
#pragma once

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"

namespace velmora::bridge {

// The downstream values of one balance, fixed for every trial upstream elevation.
struct EnergyBalance {
    double q = 0.0;                    // m³/s
    double ws_down = 0.0;              // m
    double length = 0.0;               // m
    double area_down = 0.0;            // net area at ws_down, m²
    double conveyance_down = 0.0;      // net conveyance at ws_down
    double energy_down = 0.0;          // energy elevation at ws_down, m
    double velocity_head_down = 0.0;   // m
    bool wspro = false;                // WSPRO-type loss in place of contraction/expansion
};

EnergyBalance energy_balance_at(double q, double ws_down, const BridgeContext& ctx,
                                const geometry::PropertyTable& downstream_table, bool wspro);

// F(x): upstream energy at trial elevation x less the downstream energy and the losses.
double bridge_energy_residual(const EnergyBalance& balance, double x, const BridgeContext& ctx,
                              const geometry::PropertyTable& upstream_table,
                              const geometry::PropertyTable& downstream_table);

// Upstream water-surface elevation (m) that closes the balance.
double bridge_energy_wsel(double q, double ws_down, const BridgeContext& ctx,
                          const geometry::PropertyTable& upstream_table,
                          const geometry::PropertyTable& downstream_table, bool wspro);

// Whether high flow by the energy method uses the WSPRO-type loss: for the WSPRO
// method, and for the automatic method on a bridge with abutments.
bool high_flow_uses_wspro(const BridgeContext& ctx);

}  // namespace velmora::bridge
