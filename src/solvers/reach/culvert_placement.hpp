// Where the culverts of a run lie among the nodes of its reach.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "geometry/unit_system.hpp"
#include "inputs/structure_lists.hpp"
#include "solvers/reach/node_list.hpp"

namespace velmora::reach {

// Per entry of `culvert_stations` (none without the list): the interval below the
// culvert's station, taken to metres from the run's units, among the nodes at
// `node_stations` (m); none for a culvert outside the reach.
std::vector<std::optional<std::size_t>> culvert_intervals(const inputs::CulvertLists& culverts,
                                                          geometry::UnitSystem units,
                                                          std::span<const double> node_stations);

}  // namespace velmora::reach
