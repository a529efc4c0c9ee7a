// The nodes of a reach, upstream first: what the steady sweeps, the unsteady grid and
// the bridge placement all walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"

namespace velmora::reach {

// One computation point of the reach, all SI.
struct ReachNode {
    double station = 0.0;              // m, decreasing from node 0 (upstream) downwards
    geometry::PropertyTable table;     // of the section, or blended for an interpolated node
    double bed = 0.0;                  // m: lowest ground of the section, or the blended base
    std::optional<geometry::CrossSection> section;  // SI copy; a steady interpolated node has none
    // The unsteady grid's state columns, interpolated by position wherever a node is
    // inserted; a steady reach leaves them at 0 and never reads them.
    double wsel = 0.0;                 // m
    double q = 0.0;                    // m³/s, positive downstream
    bool operator==(const ReachNode&) const = default;
};

using NodeList = std::vector<ReachNode>;

// The node of an SI section: its station, its table of `num_slices` levels, its
// lowest point as the bed, and the section itself.
ReachNode node_of_section(geometry::CrossSection si, std::uint64_t num_slices);

// One node per SI section, in the sections' order.
NodeList nodes_of_sections(const std::vector<geometry::CrossSection>& si, std::uint64_t num_slices);

// The first interval l from upstream (between nodes l and l + 1) that holds station
// `s` (m), a station on a node belonging to the interval below it: where a culvert,
// or a bridge opening without length, lies. None outside every interval and with
// fewer than two nodes.
std::optional<std::size_t> interval_below(const NodeList& nodes, double s);

}  // namespace velmora::reach
