// Opening sections into the node lists, and the face node of a bridge.
#include "solvers/bridge_interior/opening_placement.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "geometry/processor/blending.hpp"
#include "geometry/processor/section_properties.hpp"
#include "geometry/processor/si.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::bridge_interior {
namespace {

using geometry::CrossSection;
using geometry::PropertyTable;

// Stations typed by hand and stations made by densification or by a face length
// differ by round-off; within 1e-4 m (bound included) they are one place.
constexpr double station_tolerance = 1e-4;  // m

// A node to be inserted, everything but the extra values.
struct NewNode {
    double station = 0.0;
    PropertyTable table;
    double bed = 0.0;
    std::optional<CrossSection> section;
};

// Inserting at `pos` shifts the list; a list that is already shorter than the node
// lists cannot take the node at its place.
template <class T>
void checked_insert(std::vector<T>& list, std::size_t pos, T value) {
    if (pos > list.size()) {
        broken_invariant("insertion index (is " + std::to_string(pos) + ") should be <= len (is " +
                         std::to_string(list.size()) + ")");
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::move(value));
}

void order_from_upstream(std::vector<OpeningSection>& openings) {
    if (openings.size() < 2) return;
    for (const OpeningSection& o : openings) {
        if (std::isnan(o.station)) broken_invariant("bridge opening station is not a number and cannot be ordered");
    }
    std::stable_sort(openings.begin(), openings.end(),
                     [](const OpeningSection& a, const OpeningSection& b) { return a.station > b.station; });
}

std::optional<std::size_t> matching_node(const std::vector<double>& stations, double u) {
    for (std::size_t j = 0; j < stations.size(); ++j) {
        if (std::abs(stations[j] - u) <= station_tolerance) return j;
    }
    return std::nullopt;
}

// The first interval l (nodes l and l + 1) that holds u, its bounds widened by the tolerance.
std::optional<std::size_t> holding_interval(const std::vector<double>& stations, double u) {
    for (std::size_t l = 0; l + 1 < stations.size(); ++l) {
        if (stations[l + 1] - station_tolerance <= u && u <= stations[l] + station_tolerance) return l;
    }
    return std::nullopt;
}

// The node an opening without a section makes at weight w between nodes l and l + 1:
// the blend of their tables, and the geometry of the nearer upstream section at its
// new station.
NewNode blended_node(const std::vector<PropertyTable>& tables, const std::vector<double>& beds,
                     const std::vector<std::optional<CrossSection>>& sections, std::size_t l, double u, double w,
                     std::uint64_t num_slices) {
    geometry::BlendedTable blended = geometry::blend_property_tables(
        checked_at(tables, l), checked_at(beds, l), checked_at(tables, l + 1), checked_at(beds, l + 1), w, num_slices);
    std::optional<CrossSection> section = checked_at(sections, l);
    if (!section) section = checked_at(sections, l + 1);
    if (section) section->station = u;
    return {u, std::move(blended.table), blended.thalweg, std::move(section)};
}

void place_opening(std::vector<double>& stations, std::vector<PropertyTable>& tables, std::vector<double>& beds,
                   std::vector<std::optional<CrossSection>>& sections, const OpeningSection& opening,
                   std::uint64_t num_slices, std::span<std::vector<double>* const> extra_lists) {
    const double u = opening.station;
    if (const std::optional<std::size_t> j = matching_node(stations, u)) {
        if (!opening.section) return;
        // The node keeps its station; the section keeps its own.
        CrossSection si = geometry::section_to_si(*opening.section);
        checked_at(tables, *j) = geometry::build_property_table(si, num_slices);
        checked_at(beds, *j) = geometry::lowest_elevation(si.y);
        checked_at(sections, *j) = std::move(si);
        return;
    }
    if (stations.size() < 2) return;
    const std::optional<std::size_t> interval = holding_interval(stations, u);
    if (!interval) return;
    const std::size_t l = *interval;
    // An interval this short cannot place a node between its ends.
    if (stations[l] - stations[l + 1] <= station_tolerance) return;

    const double w = (stations[l] - u) / (stations[l] - stations[l + 1]);
    NewNode node;
    if (opening.section) {
        CrossSection si = geometry::section_to_si(*opening.section);
        si.station = u;
        node = {u, geometry::build_property_table(si, num_slices), geometry::lowest_elevation(si.y), std::move(si)};
    } else {
        node = blended_node(tables, beds, sections, l, u, w, num_slices);
    }
    std::vector<double> extra_values;
    extra_values.reserve(extra_lists.size());
    for (const std::vector<double>* a : extra_lists) {
        const double lo = checked_at(*a, l);
        extra_values.push_back(lo + w * (checked_at(*a, l + 1) - lo));
    }

    checked_insert(stations, l + 1, node.station);
    checked_insert(tables, l + 1, std::move(node.table));
    checked_insert(beds, l + 1, node.bed);
    checked_insert(sections, l + 1, std::move(node.section));
    for (std::size_t k = 0; k < extra_lists.size(); ++k) checked_insert(*extra_lists[k], l + 1, extra_values[k]);
}

}  // namespace

void insert_opening_sections(std::vector<double>& node_stations, std::vector<PropertyTable>& node_tables,
                             std::vector<double>& node_beds, std::vector<std::optional<CrossSection>>& node_sections,
                             std::vector<OpeningSection> openings, std::uint64_t num_slices,
                             std::span<std::vector<double>* const> extra_lists) {
    order_from_upstream(openings);
    // Each opening sees the nodes the ones before it inserted.
    for (const OpeningSection& opening : openings) {
        place_opening(node_stations, node_tables, node_beds, node_sections, opening, num_slices, extra_lists);
    }
}

std::optional<std::size_t> find_face_node(double upstream, double downstream,
                                          const std::vector<double>& node_stations) {
    const std::vector<double>& s = node_stations;
    if (s.size() < 2) return std::nullopt;
    for (std::size_t l = 0; l + 1 < s.size(); ++l) {
        if (std::abs(s[l] - upstream) <= station_tolerance && std::abs(s[l + 1] - downstream) <= station_tolerance) {
            return l;
        }
    }
    // An opening without length lies in the interval just below the node at or
    // above it; it never starts at the last node.
    if (std::abs(upstream - downstream) <= station_tolerance) {
        for (std::size_t l = 0; l + 1 < s.size(); ++l) {
            if (s[l + 1] + station_tolerance < upstream && upstream <= s[l] + station_tolerance) return l;
        }
    }
    return std::nullopt;
}

std::vector<std::optional<std::size_t>> locate_bridge_faces(const std::vector<FaceStations>& faces,
                                                            const std::vector<double>& node_stations) {
    std::vector<std::optional<std::size_t>> nodes;
    nodes.reserve(faces.size());
    for (const FaceStations& f : faces) nodes.push_back(find_face_node(f.upstream, f.downstream, node_stations));
    return nodes;
}

}  // namespace velmora::bridge_interior
