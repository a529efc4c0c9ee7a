// One bridge of a steady reach or an unsteady grid prepared for the bridge
// hydraulics, and the options through which they see it.
#pragma once

#include <cstddef>
#include <optional>

#include "inputs/structure_lists.hpp"
#include "solvers/reach/node_list.hpp"
#include "solvers/reach/structure_builders.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/bridge_interior.hpp"
#include "structures/bridge/bridge_params.hpp"
#include "structures/bridge/deck.hpp"

namespace velmora::bridge_interior {

// Everything the bridge hydraulics take besides the discharge and the tailwater.
// None of it depends on the water surface.
struct PreparedBridge {
    reach::BridgeValues values;  // chords, piers and coefficients, run units
    double reach_length = 0.0;   // between the bridge's two nodes, m
    bridge::BridgeParams params;
    std::optional<bridge::DeckProfile> deck;
    bridge::BridgeInterior interior;
};

// Bridge i between the node at its upstream face and the next node downstream.
PreparedBridge prepare_bridge(const inputs::BridgeLists& lists, std::size_t i, const reach::ReachNode& up,
                              const reach::ReachNode& down, const reach::BridgeRun& run);

// The bridge as the hydraulics take it: chords and piers from its lists, inverts from
// its interior, the deck and the interior borrowed from `bridge`, which must outlive
// the options.
bridge::BridgeOptions bridge_options(const PreparedBridge& bridge, geometry::UnitSystem units);

}  // namespace velmora::bridge_interior
