// Every bridge's face and internal sections placed into the node lists of a steady
// reach or an unsteady grid, and each bridge located by its upstream face node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/unit_system.hpp"
#include "inputs/structure_lists.hpp"
#include "solvers/bridge_interior/interior_input.hpp"
#include "solvers/bridge_interior/opening_placement.hpp"
#include "solvers/reach/node_list.hpp"

namespace velmora::bridge_interior {

// The faces of a bridge at river station `station` with length `length` (both m)
// and the given sections: taken from the face sections' own stations when there are
// some, the missing face one length away (or at the same place without a length);
// without face sections the bridge is centred on its station.
FaceStations bridge_face_stations(const BridgeInteriorInput& input, double station, double length);

// One optional node index per entry of `bridge_stations`: the node at the bridge's
// upstream face, the bridge lying between it and the next node. The nodes between a
// bridge's faces are taken out first (take_out_enclosed_nodes); then the faces enter
// the node list as insert_opening_sections places them; internal sections do not:
// they shape the bridge's interior and its length, while the faces stay neighbouring
// nodes so that every placed bridge is located and stepped the same way. A steady
// node may hold no section; an unsteady grid carries its state through the insertions
// and aligns its sections afterwards.
std::vector<std::optional<std::size_t>> setup_bridge_interiors(const inputs::BridgeLists& bridges,
                                                               geometry::UnitSystem run_units,
                                                               std::uint64_t num_slices, reach::NodeList& nodes,
                                                               reach::CarriedValues carried = {});

// Every node's section set to the node's station, as an unsteady grid, whose every
// node holds a section, keeps them; a node without one ends the call with a broken
// invariant.
void align_grid_sections(reach::NodeList& nodes);

}  // namespace velmora::bridge_interior
