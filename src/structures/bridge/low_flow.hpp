// Flow through a bridge below its deck: the flow class, then Yarnell's pier
// equation, a momentum balance or an energy balance, handed over to high flow when
// the result reaches the deck.
#pragma once

#include <cstdint>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"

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
// elevation ws_down (m).
double bridge_low_flow(double q, double ws_down, const BridgeContext& ctx,
                       const geometry::PropertyTable& upstream_table,
                       const geometry::PropertyTable& downstream_table);
double bridge_low_flow(double q, double ws_down, const BridgeContext& ctx,
                       const geometry::PropertyTable& upstream_table,
                       const geometry::PropertyTable& downstream_table, const CriticalFaces& critical);

}  // namespace velmora::bridge
