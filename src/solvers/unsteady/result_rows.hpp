// The rows an unsteady run reports after every time step: the state at each input
// section, in input order and the run's units.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/unit_system.hpp"
#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "solvers/unsteady/node_levels.hpp"
#include "solvers/unsteady/unsteady_result.hpp"

namespace velmora::unsteady {

// Where input section i is found: node section_nodes[section_order[i]]; and the units
// its values are reported in.
struct SectionLookup {
    std::vector<std::size_t> section_order;  // input section -> sorted position
    std::vector<std::size_t> section_nodes;  // sorted position -> grid node
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
};

// Appends one row of water surfaces, discharges and mean velocities (0 at a dry node),
// gathered in `row`, whose storage every step reuses. The water surface is the node's
// own, not the level its table lookup may raise it to. `levels` holds one entry per node.
void append_section_rows(UnsteadyResult& result, const reach::NodeList& nodes, const GridState& state,
                         const SectionLookup& lookup, NodeLevels& levels, std::vector<SectionState>& row);

}  // namespace velmora::unsteady
