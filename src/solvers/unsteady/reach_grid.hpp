// The reach grid of an unsteady run: every sorted section, interpolated nodes where
// sections lie farther apart than the spacing limit, the bridges' sections, and the
// grid intervals that hold a culvert or a bridge.
#pragma once

#include <cstddef>
#include <vector>

#include "inputs/unsteady_inputs.hpp"
#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/setup.hpp"

namespace velmora::unsteady {

// A structure between grid nodes `node` (upstream) and `node` + 1.
struct StructureLink {
    std::size_t node = 0;
    std::size_t index = 0;  // position in the `culvert_*` or `bridge_*` lists
    bool operator==(const StructureLink&) const = default;
};

struct ReachGrid {
    reach::NodeList nodes;                   // node 0 upstream; every node holds a section
    std::vector<std::size_t> section_nodes;  // per sorted input section: its node
    std::vector<StructureLink> culvert_links;  // in culvert order
    std::vector<StructureLink> bridge_links;   // in bridge order
};

// Builds the grid from the nodes of the sorted sections; `state` enters with the start
// state of each section and leaves with that of each grid node.
ReachGrid build_reach_grid(const inputs::StructureGroups& structures, const RunSettings& run,
                           reach::NodeList sections, GridState& state);

// Culvert c lies in the first interval (l, l + 1) from upstream that holds its station
// (a station on a node belongs to the interval below it); one outside every interval,
// or in a grid of fewer than two nodes, gets no link.
std::vector<StructureLink> link_culverts(const inputs::UnsteadyCulvertInputs& culverts,
                                         geometry::UnitSystem units, const reach::NodeList& nodes);

}  // namespace velmora::unsteady
