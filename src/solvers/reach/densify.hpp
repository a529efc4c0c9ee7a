// Interpolated nodes where neighbouring sections lie farther apart than a spacing
// limit: the one densification of the steady reach and the unsteady grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "solvers/reach/node_list.hpp"

namespace velmora::reach {

// What an interpolated node holds as its section. Its table and bed are always the
// blend of its neighbours'.
enum class InterpolatedSection : std::uint8_t {
    None = 0,          // steady reach: no section
    CopyUpstream = 1,  // unsteady grid: the upstream section's geometry at the node's station
};

struct DensifiedReach {
    NodeList nodes;
    std::vector<std::size_t> section_nodes;  // per given section: the index of its node
};

// `sections` is one node per station-sorted section, upstream first. Where a gap g
// exceeds `max_spacing` s (m; none, or a value not above 0, inserts nothing), its
// n = ceil(g / s - 1e-9 g / s) intervals, at least 1 (an exact multiple of s keeps
// its whole count after the conversion to metres), get n - 1 nodes at
// station(k) - j × (g / n), weight w = j / n: table and bed blended with `num_slices`
// levels, each carried value taken as upstream × (1 - w) + downstream × w. Each
// carried list enters with one value per section and leaves with one per node. A NaN
// gap inserts nothing. A node count that could never fit in memory (an infinite or
// astronomically large one) throws std::bad_alloc before anything is allocated.
DensifiedReach densify_reach(NodeList sections, std::optional<double> max_spacing, std::uint64_t num_slices,
                             InterpolatedSection policy, CarriedValues carried = {});

// What a reach will be built with, for planning its memory before it is.
struct ReachPlan {
    std::uint64_t num_slices = 0;
    std::optional<double> max_spacing;  // m, as densify_reach takes it
    InterpolatedSection policy = InterpolatedSection::None;
    std::size_t carried = 0;  // values carried per node
    std::size_t bridges = 0;  // entries of `bridge_stations`
};

// The nodes of the SI sections `sorted` as nodes_of_sections makes them: each with its
// table's rows and its copy of the section, and beside them the levels of the table
// being built, the largest. Saturates rather than overflows, so that a plan of it is
// refused.
std::uint64_t planned_section_bytes(const std::vector<geometry::CrossSection>& sorted, std::uint64_t num_slices);

// The most memory a reach of the SI sections `sorted` (upstream first) takes while it
// is built and used: the section nodes (planned_section_bytes), the densified list,
// and the nodes made in it, each interpolated node and four per bridge (the two faces
// it may insert, the two face tables of its interior), each with a table and, under
// CopyUpstream, a section. Never less than densify_reach plans for itself. Counted
// from the stations and sizes alone, before any table is built; allocates nothing and
// saturates rather than overflows.
std::uint64_t planned_reach_bytes(const std::vector<geometry::CrossSection>& sorted, const ReachPlan& plan);

}  // namespace velmora::reach
