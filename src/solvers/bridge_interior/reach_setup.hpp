// Every bridge's face and internal sections placed into the node lists of a steady
// reach or an unsteady grid, and each bridge located by its upstream face node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "geometry/unit_system.hpp"
#include "inputs/steady_inputs.hpp"
#include "inputs/unsteady_inputs.hpp"
#include "solvers/bridge_interior/interior_input.hpp"
#include "solvers/bridge_interior/opening_placement.hpp"

namespace velmora::bridge_interior {

// The faces of a bridge at river station `station` with length `length` (both m)
// and the given sections: taken from the face sections' own stations when there are
// some, the missing face one length away (or at the same place without a length);
// without face sections the bridge is centred on its station.
FaceStations bridge_face_stations(const BridgeInteriorInput& input, double station, double length);

// One optional node index per entry of `bridge_stations`: the node at the bridge's
// upstream face, the bridge lying between it and the next node. Node lists as for
// insert_opening_sections; a steady node may hold no section.
std::vector<std::optional<std::size_t>> setup_bridge_interiors(
    const inputs::SteadyInputs& inputs, geometry::UnitSystem run_units, std::uint64_t num_slices,
    std::vector<double>& node_stations, std::vector<geometry::PropertyTable>& node_tables,
    std::vector<double>& node_beds, std::vector<std::optional<geometry::CrossSection>>& node_sections);

// The same for an unsteady grid, whose every node holds a section (its station that
// of the node) and a water surface and discharge, interpolated at inserted nodes.
std::vector<std::optional<std::size_t>> setup_unsteady_bridge_interiors(
    const inputs::UnsteadyInputs& inputs, geometry::UnitSystem run_units, std::uint64_t num_slices,
    std::vector<double>& node_stations, std::vector<geometry::PropertyTable>& node_tables,
    std::vector<double>& node_beds, std::vector<geometry::CrossSection>& node_sections,
    std::vector<double>& node_wsel, std::vector<double>& node_q);

// One present copy per section, in order.
std::vector<std::optional<geometry::CrossSection>> clone_node_sections(
    const std::vector<geometry::CrossSection>& sections);

// Empties `node_sections` and appends each slot's section with its station set to
// that of its node. An empty slot ends the call with a broken invariant.
void collect_grid_sections(const std::vector<std::optional<geometry::CrossSection>>& slots,
                           const std::vector<double>& node_stations,
                           std::vector<geometry::CrossSection>& node_sections);

}  // namespace velmora::bridge_interior
