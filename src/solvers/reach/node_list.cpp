// Nodes made from sections.
#include "solvers/reach/node_list.hpp"

#include <utility>

#include "geometry/processor/section_properties.hpp"
#include "utils/stations.hpp"

namespace velmora::reach {

// The section is taken by value and moved into the node only after its table and bed are read from
// it, so that move must stay last.
ReachNode node_of_section(geometry::CrossSection si, std::uint64_t num_slices) {
    ReachNode node;
    node.station = si.station;
    node.table = geometry::build_property_table(si, num_slices);
    node.bed = geometry::lowest_elevation(si.y);
    node.section = std::move(si);
    return node;
}

NodeList nodes_of_sections(const std::vector<geometry::CrossSection>& si, std::uint64_t num_slices) {
    NodeList nodes;
    nodes.reserve(si.size());
    // Each section is copied into node_of_section, leaving the caller's list untouched.
    for (const geometry::CrossSection& s : si) nodes.push_back(node_of_section(s, num_slices));
    return nodes;
}

std::vector<double> node_stations(const NodeList& nodes) {
    std::vector<double> stations;
    stations.reserve(nodes.size());
    for (const ReachNode& node : nodes) stations.push_back(node.station);
    return stations;
}

// A linear scan from upstream that returns the first interval holding s; with stations {100, 50,
// 0}, s = 70 gives interval 0.
std::optional<std::size_t> interval_below(std::span<const double> stations, double s) {
    // Written as l + 1 < size rather than l < size - 1, so an empty span does not wrap around and
    // the loop simply never runs.
    for (std::size_t l = 0; l + 1 < stations.size(); ++l) {
        if (in_interval_below(s, stations[l], stations[l + 1])) return l;
    }
    return std::nullopt;
}

}  // namespace velmora::reach
