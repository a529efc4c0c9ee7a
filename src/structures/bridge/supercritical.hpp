// Passage through a bridge in the supercritical direction: the downstream elevation
// whose forward computation gives the known upstream one.
#pragma once

#include <cstdint>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"

namespace velmora::bridge {

// Numbers in input units (ft, ft³/s and the US weir coefficient for USCustomary)
// except `bridge_length` (m); tables SI; `deck` and `interior` may be null. Returns the
// downstream water-surface elevation in input units.
double bridge_supercritical(double q, double low_chord, double high_chord, double pier_width,
                            std::int32_t num_piers, std::int32_t pier_shape, double weir_coeff,
                            double orifice_coeff, double z_down, double z_up, double ws_up,
                            geometry::UnitSystem units, const geometry::PropertyTable& upstream_table,
                            const geometry::PropertyTable& downstream_table, const BridgeParams& params,
                            double bridge_length, const DeckProfile* deck, const BridgeInterior* interior);

}  // namespace velmora::bridge
