// Flow through a bridge below its deck: the flow class, then Yarnell's pier
// equation, a momentum balance or an energy balance, handed over to high flow when
// the result reaches the deck.
#pragma once

#include <cstdint>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/energy_method.hpp"

namespace velmora::bridge {

enum class LowFlowClass : std::uint8_t {
    A = 0,  // subcritical through the opening
    B = 1,  // the flow passes through critical depth in the opening
    C = 2,  // supercritical at the downstream face below the deck
};

// Critical depth above a face's invert (m) and the specific force there (m³).
struct CriticalDepth {
    double depth = 0.0;
    double force = 0.0;
};

// Both faces at critical depth for discharge q: they do not depend on the downstream
// elevation, so one computation serves the class and the methods at any of them.
struct CriticalFaces {
    CriticalDepth up;
    CriticalDepth down;
};

CriticalFaces critical_faces(double q, const BridgeContext& ctx, const geometry::PropertyTable& upstream_table,
                             const geometry::PropertyTable& downstream_table);

LowFlowClass bridge_flow_class(double q, double ws_down, const BridgeContext& ctx,
                               const geometry::PropertyTable& upstream_table,
                               const geometry::PropertyTable& downstream_table);
// The same with the faces at critical depth already worked out for q and this opening.
LowFlowClass bridge_flow_class(double q, double ws_down, const BridgeContext& ctx,
                               const geometry::PropertyTable& upstream_table,
                               const geometry::PropertyTable& downstream_table, const CriticalFaces& critical);

// Upstream water-surface elevation (m) for discharge q (m³/s) and downstream
// elevation ws_down (m), as the supercritical passage asks it: in class C from the
// force of the supercritical tailwater itself.
double bridge_low_flow(double q, double ws_down, const BridgeContext& ctx,
                       const geometry::PropertyTable& upstream_table,
                       const geometry::PropertyTable& downstream_table);
double bridge_low_flow(double q, double ws_down, const BridgeContext& ctx,
                       const geometry::PropertyTable& upstream_table,
                       const geometry::PropertyTable& downstream_table, const CriticalFaces& critical);

// The downstream level (m) on which the upstream water stands: ws_down, raised to the
// critical level of the downstream face (its invert plus critical depth) where it lies
// below: a supercritical tailwater cannot draw the water above the bridge lower than
// critical depth holds it.
double choked_tailwater(double q, double ws_down, const BridgeContext& ctx,
                        const geometry::PropertyTable& upstream_table,
                        const geometry::PropertyTable& downstream_table, const CriticalFaces& critical);

// The limits of the energy balance for the upstream answer over a tailwater: the
// critical levels of the two faces (see EnergyLimits).
EnergyLimits upstream_energy_limits(const BridgeContext& ctx, const geometry::PropertyTable& upstream_table,
                                    const geometry::PropertyTable& downstream_table, const CriticalFaces& critical);

// The upstream water over the tailwater ws_down, with the branch that gave it: the
// class at ws_down, and whether the hand-over took the answer to the deck (pressure,
// weir or energy flow). In class C the opening is choked: the answer is class B's with
// the tailwater at its choked level.
struct LowFlowAnswer {
    double wsel = 0.0;  // m
    LowFlowClass flow_class = LowFlowClass::A;
    bool high_flow = false;
};
LowFlowAnswer bridge_low_flow_answer(double q, double ws_down, const BridgeContext& ctx,
                                     const geometry::PropertyTable& upstream_table,
                                     const geometry::PropertyTable& downstream_table, const CriticalFaces& critical);

}  // namespace velmora::bridge
