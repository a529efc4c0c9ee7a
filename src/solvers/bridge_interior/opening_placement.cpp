// Opening sections into the node list, and the face node of a bridge.
#include "solvers/bridge_interior/opening_placement.hpp"

#include <utility>

#include "geometry/processor/blending.hpp"
#include "geometry/processor/si.hpp"
#include "solvers/reach/sections.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/stations.hpp"

namespace velmora::bridge_interior {
namespace {

using geometry::CrossSection;
using reach::NodeList;
using reach::ReachNode;

std::optional<std::size_t> matching_node(const NodeList& nodes, double u) {
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        if (same_place(nodes[j].station, u)) return j;
    }
    return std::nullopt;
}

// The first interval l (nodes l and l + 1) that holds u, its bounds widened by the tolerance.
std::optional<std::size_t> holding_interval(const NodeList& nodes, double u) {
    for (std::size_t l = 0; l + 1 < nodes.size(); ++l) {
        if (in_widened_interval(u, nodes[l].station, nodes[l + 1].station)) return l;
    }
    return std::nullopt;
}

// The node an opening without a section makes at weight w between nodes l and l + 1:
// the blend of their tables, and the geometry of the nearer upstream section at its
// new station.
ReachNode blended_node(const ReachNode& up, const ReachNode& down, double u, double w, std::uint64_t num_slices) {
    geometry::BlendedTable blended =
        geometry::blend_property_tables(up.table, up.bed, down.table, down.bed, w, num_slices);
    ReachNode node;
    node.station = u;
    node.table = std::move(blended.table);
    node.bed = blended.thalweg;
    node.section = up.section ? up.section : down.section;
    if (node.section) node.section->station = u;
    return node;
}

ReachNode sectioned_node(const CrossSection& section, double u, std::uint64_t num_slices) {
    CrossSection si = geometry::section_to_si(section);
    si.station = u;
    return reach::node_of_section(std::move(si), num_slices);
}

void place_opening(NodeList& nodes, const OpeningSection& opening, std::uint64_t num_slices,
                   reach::CarriedValues carried) {
    const double u = opening.station;
    if (const std::optional<std::size_t> j = matching_node(nodes, u)) {
        if (!opening.section) return;
        // The node keeps its station and carried values; the section keeps its own station.
        ReachNode& node = nodes[*j];
        ReachNode sectioned = reach::node_of_section(geometry::section_to_si(*opening.section), num_slices);
        node.table = std::move(sectioned.table);
        node.bed = sectioned.bed;
        node.section = std::move(sectioned.section);
        return;
    }
    if (nodes.size() < 2) return;
    const std::optional<std::size_t> interval = holding_interval(nodes, u);
    if (!interval) return;
    const std::size_t l = *interval;
    const ReachNode& up = nodes[l];
    const ReachNode& down = nodes[l + 1];
    // An interval this short cannot place a node between its ends.
    if (up.station - down.station <= station_tolerance) return;

    const double w = (up.station - u) / (up.station - down.station);
    ReachNode node = opening.section ? sectioned_node(*opening.section, u, num_slices)
                                     : blended_node(up, down, u, w, num_slices);
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(l + 1), std::move(node));
    for (std::vector<double>* values : carried) {
        const double a = checked_at(*values, l);
        const double b = checked_at(*values, l + 1);
        values->insert(values->begin() + static_cast<std::ptrdiff_t>(l + 1), a + w * (b - a));
    }
}

}  // namespace

void insert_opening_sections(NodeList& nodes, std::vector<OpeningSection> openings, std::uint64_t num_slices,
                             reach::CarriedValues carried) {
    reach::sort_upstream_first(openings, [](const OpeningSection& o) { return o.station; },
                               "bridge opening station is not a number and cannot be ordered");
    // Each opening sees the nodes the ones before it inserted.
    for (const OpeningSection& opening : openings) place_opening(nodes, opening, num_slices, carried);
}

void take_out_enclosed_nodes(NodeList& nodes, const std::vector<FaceStations>& faces, reach::CarriedValues carried) {
    for (const FaceStations& f : faces) {
        if (nodes.empty()) return;
        const double top = nodes.front().station;
        const double bottom = nodes.back().station;
        if (!in_widened_interval(f.upstream, top, bottom) || !in_widened_interval(f.downstream, top, bottom)) continue;
        // A NaN face encloses nothing.
        std::vector<bool> enclosed(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const double s = nodes[i].station;
            enclosed[i] = s < f.upstream && s > f.downstream && !same_place(s, f.upstream) && !same_place(s, f.downstream);
        }
        const auto keep = [&](auto& list) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < enclosed.size(); ++i) {
                if (enclosed[i]) continue;
                if (kept != i) list[kept] = std::move(checked_at(list, i));
                ++kept;
            }
            list.resize(kept);
        };
        for (std::vector<double>* values : carried) keep(*values);
        keep(nodes);
    }
}

std::optional<std::size_t> find_face_node(double upstream, double downstream, const NodeList& nodes) {
    if (nodes.size() < 2) return std::nullopt;
    for (std::size_t l = 0; l + 1 < nodes.size(); ++l) {
        if (same_place(nodes[l].station, upstream) && same_place(nodes[l + 1].station, downstream)) return l;
    }
    // An opening without length lies in the interval just below the node at or
    // above it; it never starts at the last node.
    if (same_place(upstream, downstream)) return reach::interval_below(reach::node_stations(nodes), upstream);
    return std::nullopt;
}

std::vector<std::optional<std::size_t>> locate_bridge_faces(const std::vector<FaceStations>& faces,
                                                            const NodeList& nodes) {
    std::vector<std::optional<std::size_t>> located;
    located.reserve(faces.size());
    for (const FaceStations& f : faces) located.push_back(find_face_node(f.upstream, f.downstream, nodes));
    return located;
}

}  // namespace velmora::bridge_interior
