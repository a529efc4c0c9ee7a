// The unsteady reach grid.
#include "solvers/unsteady/reach_grid.hpp"

#include "solvers/bridge_interior/reach_setup.hpp"
#include "solvers/reach/culvert_placement.hpp"
#include "solvers/reach/densify.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"

namespace velmora::unsteady {
namespace {

// Inserted nodes never share a station with a node that was there before them (an
// opening within the tolerance of a node goes into that node), and the earlier nodes
// keep their stations and order; so they are found again as a subsequence. A node
// taken out between a bridge's faces is found as the node above the place it held:
// the bridge's upstream face.
std::vector<std::size_t> relocate_nodes(const std::vector<double>& before, const reach::NodeList& after) {
    std::vector<std::size_t> moved;
    moved.reserve(before.size());
    std::size_t j = 0;
    for (const double station : before) {
        while (j < after.size() && !equal_or_both_nan(after[j].station, station) && !(after[j].station < station)) ++j;
        // The last node was never taken out, and neither was the first.
        if (j == after.size() || (j == 0 && !equal_or_both_nan(after[j].station, station))) {
            broken_invariant("a grid node was lost while placing bridge sections");
        }
        moved.push_back(equal_or_both_nan(after[j].station, station) ? j++ : j - 1);
    }
    return moved;
}

}  // namespace

std::vector<StructureLink> link_culverts(const inputs::UnsteadyCulvertInputs& culverts, geometry::UnitSystem units,
                                         const reach::NodeList& nodes) {
    std::vector<StructureLink> links;
    const std::vector<std::optional<std::size_t>> intervals = reach::culvert_intervals(culverts, units, reach::node_stations(nodes));
    for (std::size_t c = 0; c < intervals.size(); ++c) {
        if (intervals[c]) links.push_back({*intervals[c], c});
    }
    return links;
}

ReachGrid build_reach_grid(const inputs::StructureGroups& structures, const RunSettings& run,
                           reach::NodeList sections, GridState& state) {
    reach::DensifiedReach densified =
        reach::densify_reach(std::move(sections), run.max_spacing, run.scheme.num_slices,
                             reach::InterpolatedSection::CopyUpstream, state.columns());
    ReachGrid grid;
    grid.nodes = std::move(densified.nodes);
    grid.section_nodes = std::move(densified.section_nodes);

    const std::vector<double> before = reach::node_stations(grid.nodes);
    const std::vector<std::optional<std::size_t>> faces =
        bridge_interior::setup_bridge_interiors(structures.bridges, run.units, run.scheme.num_slices, grid.nodes,
                                                state.columns());
    bridge_interior::align_grid_sections(grid.nodes);
    const std::vector<std::size_t> moved = relocate_nodes(before, grid.nodes);
    for (std::size_t& node : grid.section_nodes) node = checked_at(moved, node);

    for (std::size_t b = 0; b < faces.size(); ++b) {
        if (faces[b]) grid.bridge_links.push_back({*faces[b], b});
    }
    grid.culvert_links = link_culverts(structures.culverts, run.units, grid.nodes);
    return grid;
}

}  // namespace velmora::unsteady
