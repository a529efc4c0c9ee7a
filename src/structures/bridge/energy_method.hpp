// The energy balance across a bridge: friction over its length plus either
// contraction and expansion losses or the WSPRO-type opening loss. Serves low flow,
// high flow by the energy method and the drowned weir.
#pragma once

#include <limits>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/opening_geometry.hpp"

namespace velmora::bridge {

// What the upstream answer over a given tailwater asks of the balance besides closing
// it. The balance can close twice, below critical depth upstream and above it, and
// only the subcritical closing is that answer: it is searched from `lowest`, the
// upstream face's critical level. Near critical depth downstream the losses fall
// faster than the downstream energy rises, so that the closing would fall as the
// tailwater rose: the answer is never below the balance with the tailwater at
// `choke_tailwater`, the downstream face's critical level, where the opening chokes.
// From that level up it neither falls nor leaps where the balance stops having energy
// to spare at its start as the tailwater rises.
// The defaults ask nothing (the supercritical passage's forward model).
struct EnergyLimits {
    double lowest = -std::numeric_limits<double>::infinity();          // m
    double choke_tailwater = std::numeric_limits<double>::quiet_NaN();  // m; none when not a number
};

// Upstream water-surface elevation (m) that closes the balance, searched upwards from
// the tailwater, the upstream invert and `limits.lowest`, whichever is highest.
double bridge_energy_wsel(double q, double ws_down, const BridgeContext& ctx, const FaceTables& tables, bool wspro,
                          const EnergyLimits& limits);
// The same with no limits.
double bridge_energy_wsel(double q, double ws_down, const BridgeContext& ctx, const FaceTables& tables, bool wspro);

// Length (m) over which the balances between the faces count friction: the bridge
// length, or 10 m for a bridge of 0.001 m or less.
double balance_length(const BridgeContext& ctx);

// Friction loss (m) of discharge q over `length`, from the mean of the two faces'
// net conveyances.
double friction_loss(double q, double conveyance_up, double conveyance_down, double length);

// Whether high flow by the energy method uses the WSPRO-type loss: for the WSPRO
// method, and for the automatic method on a bridge with abutments.
bool high_flow_uses_wspro(const BridgeContext& ctx);

}  // namespace velmora::bridge
