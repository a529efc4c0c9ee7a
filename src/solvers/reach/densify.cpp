// Densification of a reach by a spacing limit.
#include "solvers/reach/densify.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "geometry/processor/blending.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/memory_plan.hpp"

namespace velmora::reach {
namespace {

// Nodes inserted in a gap: ceil(gap / spacing) - 1, none unless the gap exceeds the
// spacing (a NaN gap never does). A count no memory could hold saturates, so that
// the memory plan refuses it; a double is never converted out of range.
std::uint64_t interpolated_count(double gap, double spacing) {
    if (!(gap > spacing)) return 0;
    const double intervals = std::ceil(gap / spacing);
    constexpr double beyond_any_memory = 0x1p63;
    if (!(intervals < beyond_any_memory)) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(intervals) - 1;
}

// Heap bytes of a section's lists: what a copied section owns besides itself.
std::uint64_t section_bytes(const std::optional<geometry::CrossSection>& s) {
    if (!s) return 0;
    return (s->x.size() + s->y.size() + s->n_stations.size() + s->n_values.size()) * sizeof(double);
}

// The bytes one node may own: the node, its carried values, its table's rows and, for
// the unsteady policy, the largest section it could copy.
std::uint64_t bytes_per_node(const NodeList& sections, std::uint64_t num_slices, InterpolatedSection policy,
                             std::size_t carried) {
    std::uint64_t bytes = saturating_sum(sizeof(ReachNode) + carried * sizeof(double),
                                         saturating_product(num_slices, sizeof(geometry::PropertyRow)));
    if (policy == InterpolatedSection::CopyUpstream) {
        std::uint64_t largest = 0;
        for (const ReachNode& n : sections) {
            const std::uint64_t b = section_bytes(n.section);
            if (b > largest) largest = b;
        }
        bytes = saturating_sum(bytes, largest);
    }
    return bytes;
}

ReachNode interpolated_node(const ReachNode& up, const ReachNode& down, double station, double w,
                            std::uint64_t num_slices, InterpolatedSection policy) {
    geometry::BlendedTable blended = geometry::blend_property_tables(up.table, up.bed, down.table, down.bed, w, num_slices);
    ReachNode node;
    node.station = station;
    node.table = std::move(blended.table);
    node.bed = blended.thalweg;
    if (policy == InterpolatedSection::CopyUpstream && up.section) {
        node.section = up.section;
        node.section->station = station;
    }
    return node;
}

}  // namespace

DensifiedReach densify_reach(NodeList sections, std::optional<double> max_spacing, std::uint64_t num_slices,
                             InterpolatedSection policy, CarriedValues carried) {
    const bool splits = max_spacing && *max_spacing > 0.0;
    std::vector<std::uint64_t> counts(sections.size(), 0);
    std::uint64_t total = sections.size();
    for (std::size_t k = 0; splits && k + 1 < sections.size(); ++k) {
        counts[k] = interpolated_count(sections[k].station - sections[k + 1].station, *max_spacing);
        total = saturating_sum(total, counts[k]);
    }

    DensifiedReach out;
    // Planned before the first node is made: a spacing tiny against the gaps ends
    // here, not after the machine's memory is exhausted.
    reserve_planned(out.nodes, total, bytes_per_node(sections, num_slices, policy, carried.size()));
    out.section_nodes.reserve(sections.size());
    std::vector<std::vector<double>> values(carried.size());
    for (std::vector<double>& column : values) column.reserve(static_cast<std::size_t>(total));
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const std::size_t at = out.nodes.size();
        out.section_nodes.push_back(at);
        out.nodes.push_back(std::move(sections[k]));
        for (std::size_t c = 0; c < carried.size(); ++c) values[c].push_back(checked_at(*carried[c], k));
        if (counts[k] == 0) continue;
        const ReachNode& down = sections[k + 1];
        const double gap = out.nodes[at].station - down.station;
        const std::uint64_t n = counts[k] + 1;
        const double dx = gap / static_cast<double>(n);
        for (std::uint64_t j = 1; j < n; ++j) {
            const double w = static_cast<double>(j) / static_cast<double>(n);
            const double station = out.nodes[at].station - static_cast<double>(j) * dx;
            ReachNode node = interpolated_node(out.nodes[at], down, station, w, num_slices, policy);
            out.nodes.push_back(std::move(node));
            for (std::size_t c = 0; c < carried.size(); ++c) {
                const std::vector<double>& given = *carried[c];
                values[c].push_back(checked_at(given, k) * (1.0 - w) + checked_at(given, k + 1) * w);
            }
        }
    }
    for (std::size_t c = 0; c < carried.size(); ++c) *carried[c] = std::move(values[c]);
    return out;
}

}  // namespace velmora::reach
