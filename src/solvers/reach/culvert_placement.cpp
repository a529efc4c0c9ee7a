// Culverts placed into the intervals between nodes.
#include "solvers/reach/culvert_placement.hpp"

#include "utils/units.hpp"

namespace velmora::reach {

// For each entry of culvert_stations, in order, the interval below that station among the node
// stations, so entry i always belongs to culvert i.
std::vector<std::optional<std::size_t>> culvert_intervals(const inputs::CulvertLists& culverts,
                                                          geometry::UnitSystem units,
                                                          std::span<const double> node_stations) {
    std::vector<std::optional<std::size_t>> intervals;
    if (!culverts.culvert_stations) return intervals;
    intervals.reserve(culverts.culvert_stations->size());
    for (const double station : *culverts.culvert_stations) {
        // Culvert stations arrive in the run's units while node stations are metres, so each one
        // is converted before the search.
        intervals.push_back(interval_below(node_stations, length_to_si(station, units)));
    }
    return intervals;
}

}  // namespace velmora::reach
