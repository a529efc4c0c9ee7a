// Densification of a reach by a spacing limit.
#include "solvers/reach/densify.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/processor/blending.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/memory_plan.hpp"

namespace velmora::reach {
namespace {

// Relative allowance on the quotient of gap and spacing: stations and spacing converted
// to metres one by one leave an exact multiple a hair above its whole count.
constexpr double count_allowance = 1e-9;

// Nodes inserted in a gap: the quotient gap / spacing less its relative allowance,
// rounded up to a count of intervals, less 1; none unless the gap exceeds the spacing
// (a NaN gap never does). The spacing is above 0, so the quotient is at least 1 and
// keeps a count of at least 1 after the allowance. A count no memory could hold
// saturates, so that the memory plan refuses it, as does an infinite quotient, whose
// allowance leaves NaN; a double is never converted out of range.
std::uint64_t interpolated_count(double gap, double spacing) {
    if (!(gap > spacing)) return 0;
    const double quotient = gap / spacing;
    const double intervals = std::ceil(quotient - quotient * count_allowance);
    constexpr double beyond_any_memory = 0x1p63;
    if (!(intervals < beyond_any_memory)) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(intervals) - 1;
}

// Each bridge may insert its two faces into the reach, and its interior holds two face
// tables: four nodes' worth of memory.
constexpr std::uint64_t nodes_per_bridge = 4;

// Heap bytes of a section's lists: what a copied section owns besides itself.
std::uint64_t section_bytes(const geometry::CrossSection& s) {
    return (s.x.size() + s.y.size() + s.n_stations.size() + s.n_values.size()) * sizeof(double);
}

// A steady interpolated node holds no section.
std::uint64_t section_bytes(const ReachNode& node) { return node.section ? section_bytes(*node.section) : 0; }

// Per section k of `items` (nodes or SI sections, upstream first): the nodes inserted
// between it and section k + 1, none after the last.
template <class Item>
std::vector<std::uint64_t> interpolated_counts(const std::vector<Item>& items, std::optional<double> max_spacing) {
    const bool splits = max_spacing && *max_spacing > 0.0;
    std::vector<std::uint64_t> counts(items.size(), 0);
    for (std::size_t k = 0; splits && k + 1 < items.size(); ++k) {
        counts[k] = interpolated_count(items[k].station - items[k + 1].station, *max_spacing);
    }
    return counts;
}

// The sections' own nodes and the inserted ones.
std::uint64_t node_total(const std::vector<std::uint64_t>& counts) {
    std::uint64_t total = counts.size();
    for (const std::uint64_t n : counts) total = saturating_sum(total, n);
    return total;
}

// A node of the densified list with its carried values.
std::uint64_t entry_bytes(std::size_t carried) { return sizeof(ReachNode) + carried * sizeof(double); }

// What a node made in the reach owns: its table's rows and, for the unsteady policy,
// the largest section of `items` it could copy.
template <class Item>
std::uint64_t made_node_bytes(const std::vector<Item>& items, std::uint64_t num_slices, InterpolatedSection policy) {
    std::uint64_t bytes = saturating_product(num_slices, sizeof(geometry::PropertyRow));
    if (policy == InterpolatedSection::CopyUpstream) {
        std::uint64_t largest = 0;
        for (const Item& item : items) {
            const std::uint64_t b = section_bytes(item);
            if (b > largest) largest = b;
        }
        bytes = saturating_sum(bytes, largest);
    }
    return bytes;
}

// The bytes one node may own: the node, its carried values, its table's rows and, for
// the unsteady policy, the largest section it could copy.
template <class Item>
std::uint64_t bytes_per_node(const std::vector<Item>& items, std::uint64_t num_slices, InterpolatedSection policy,
                             std::size_t carried) {
    return saturating_sum(entry_bytes(carried), made_node_bytes(items, num_slices, policy));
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
    const std::vector<std::uint64_t> counts = interpolated_counts(sections, max_spacing);
    const std::uint64_t total = node_total(counts);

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

std::uint64_t planned_section_bytes(const std::vector<geometry::CrossSection>& sorted, std::uint64_t num_slices) {
    std::uint64_t kept = 0;
    std::uint64_t gathering = 0;
    for (const geometry::CrossSection& s : sorted) {
        const std::uint64_t levels = geometry::planned_table_levels(s, num_slices);
        const std::uint64_t node = saturating_sum(sizeof(ReachNode) + section_bytes(s),
                                                  saturating_product(levels, sizeof(geometry::PropertyRow)));
        kept = saturating_sum(kept, node);
        gathering = std::max(gathering, saturating_product(levels, sizeof(double)));
    }
    return saturating_sum(kept, gathering);
}

std::uint64_t planned_reach_bytes(const std::vector<geometry::CrossSection>& sorted, const ReachPlan& plan) {
    const std::uint64_t total = node_total(interpolated_counts(sorted, plan.max_spacing));
    const std::uint64_t made = saturating_sum(total - sorted.size(), saturating_product(plan.bridges, nodes_per_bridge));
    const std::uint64_t entries = saturating_product(saturating_sum(sorted.size(), made), entry_bytes(plan.carried));
    const std::uint64_t owned = saturating_product(made, made_node_bytes(sorted, plan.num_slices, plan.policy));
    const std::uint64_t whole =
        saturating_sum(planned_section_bytes(sorted, plan.num_slices), saturating_sum(entries, owned));
    // Never below the densification's own plan, which counts a table for every node:
    // a run this plan lets through is not refused later.
    const std::uint64_t densified =
        saturating_product(total, bytes_per_node(sorted, plan.num_slices, plan.policy, plan.carried));
    return std::max(whole, densified);
}

}  // namespace velmora::reach
