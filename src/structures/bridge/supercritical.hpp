// Passage through a bridge in the supercritical direction: the downstream elevation
// whose forward computation gives the known upstream one.
#pragma once

#include <cstdint>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"

namespace velmora::bridge {

// Discharge q and the known upstream elevation ws_up in the options' units (ft³/s
// and ft for USCustomary); tables SI. Returns the downstream water-surface
// elevation in those units.
double bridge_supercritical(double q, double ws_up, const BridgeOptions& options, const BridgeParams& params,
                            const geometry::PropertyTable& upstream_table,
                            const geometry::PropertyTable& downstream_table);

}  // namespace velmora::bridge
