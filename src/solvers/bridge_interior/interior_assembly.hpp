// The BridgeInterior of one bridge of a steady reach or an unsteady grid, from its
// own sections and lists and the data of the two nodes it lies between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "geometry/unit_system.hpp"
#include "inputs/structure_lists.hpp"
#include "solvers/bridge_interior/interior_input.hpp"
#include "solvers/reach/node_list.hpp"
#include "structures/bridge/bridge_interior.hpp"

namespace velmora::bridge_interior {

// One face of a bridge as the reach offers it, borrowed: the node's section (SI; none
// for an interpolated steady node), its table, and its bed in the run's units.
struct FaceNode {
    const std::optional<geometry::CrossSection>& section;
    const geometry::PropertyTable& table;
    double bed = 0.0;
};

// Where a bridge lies: the nodes at its two faces and the distance between them (m),
// the first fallback of its interior length.
struct BridgeSite {
    FaceNode upstream;
    FaceNode downstream;
    double node_distance = 0.0;
};

// What the bridge's own lists give its interior, taken over as it is.
struct InteriorInputs {
    BridgeInteriorInput input;
    std::optional<geometry::IneffectiveFlowAreas> upstream_blocks;    // run units, relative to the origin
    std::optional<geometry::IneffectiveFlowAreas> downstream_blocks;  // run units, relative to the origin
    double skew_deg = 0.0;
    std::optional<std::vector<double>> pier_stations;
    double bridge_length = 0.0;  // run units: the second fallback of its interior length
};

// Each face takes the bridge's own section, else the node's section (SI), else none;
// its table is built from that section, else copied from the node; its invert is
// the section's lowest point, else the node's bed.
bridge::BridgeInterior assemble_bridge_interior(InteriorInputs own, const BridgeSite& site,
                                                geometry::UnitSystem run_units, std::uint64_t num_slices);

// What entry i of the lists gives the interior of bridge i: its own sections, its
// face blocks, its skew and its pier stations; its length the caller read with the
// rest of the bridge (run units).
InteriorInputs interior_inputs_at(const inputs::BridgeLists& lists, std::size_t i, double bridge_length);

// The interior of a bridge lying between the node `up` at its upstream face and the
// next node `down`, from what its lists give it, the node beds taken into the run's
// units.
bridge::BridgeInterior assemble_bridge_reach(InteriorInputs own, const reach::ReachNode& up,
                                             const reach::ReachNode& down, geometry::UnitSystem run_units,
                                             std::uint64_t num_slices);

}  // namespace velmora::bridge_interior
