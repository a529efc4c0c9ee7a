// The BridgeInterior of one bridge of a steady reach or an unsteady grid, from its
// own sections and the data of the two nodes it lies between.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "geometry/unit_system.hpp"
#include "solvers/bridge_interior/interior_input.hpp"
#include "structures/bridge/bridge_interior.hpp"

namespace velmora::bridge_interior {

// Each face takes the bridge's own section, else the node's section (SI), else none;
// its table is built from that section, else copied from the node; its invert is
// the section's lowest point, else the node's bed. Beds, blocks and the second
// fallback length in the run's units; the first fallback length in metres. The
// blocks and pier stations are taken over as they are.
bridge::BridgeInterior assemble_bridge_interior(
    const BridgeInteriorInput& input, const std::optional<geometry::CrossSection>& upstream_node_section,
    const std::optional<geometry::CrossSection>& downstream_node_section,
    const geometry::PropertyTable& upstream_node_table, const geometry::PropertyTable& downstream_node_table,
    double upstream_node_bed, double downstream_node_bed, geometry::UnitSystem run_units, std::uint64_t num_slices,
    std::optional<geometry::IneffectiveFlowAreas> upstream_blocks,
    std::optional<geometry::IneffectiveFlowAreas> downstream_blocks, double skew_deg,
    std::optional<std::vector<double>> pier_stations, double first_fallback_length,
    double second_fallback_length);

}  // namespace velmora::bridge_interior
