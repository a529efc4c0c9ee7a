// The nodes of a reach, upstream first: what the steady sweeps, the unsteady grid and
// the bridge placement all walk, and the values a reach may carry per node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"

namespace velmora::reach {

// One computation point of the reach, all SI. Nothing here changes once the reach is
// built; a run's moving state is kept apart from its nodes.
struct ReachNode {
    double station = 0.0;              // m, decreasing from node 0 (upstream) downwards
    geometry::PropertyTable table;     // of the section, or blended for an interpolated node
    double bed = 0.0;                  // m: lowest ground of the section, or the blended base
    std::optional<geometry::CrossSection> section;  // SI copy; a steady interpolated node has none
    bool operator==(const ReachNode&) const = default;
};

using NodeList = std::vector<ReachNode>;

// Lists of values a reach carries per node besides its nodes (an unsteady grid's water
// surface and discharge), kept in step with the nodes: a node inserted between two
// others takes each value by interpolation between theirs. A steady reach carries none.
using CarriedValues = std::span<std::vector<double>* const>;

// The node of an SI section: its station, its table of `num_slices` levels, its
// lowest point as the bed, and the section itself.
ReachNode node_of_section(geometry::CrossSection si, std::uint64_t num_slices);

// One node per SI section, in the sections' order.
NodeList nodes_of_sections(const std::vector<geometry::CrossSection>& si, std::uint64_t num_slices);

// The station of every node, in node order.
std::vector<double> node_stations(const NodeList& nodes);

// The first interval l from upstream (between the nodes at stations[l] and
// stations[l + 1]) that holds station `s` (m), a station on a node belonging to the
// interval below it: where a culvert, or a bridge opening without length, lies. None
// outside every interval and with fewer than two nodes.
std::optional<std::size_t> interval_below(std::span<const double> stations, double s);

}  // namespace velmora::reach
