// Culverts placed into the intervals between nodes, bridge faces marked with their
// blocks in metres.
#include "solvers/steady/structure_setup.hpp"

#include "geometry/processor/si.hpp"
#include "solvers/bridge_interior/face_ineffective.hpp"
#include "solvers/reach/culvert_placement.hpp"

namespace velmora::steady {
namespace {

void place_culverts(const inputs::CulvertLists& culverts, const SteadyWorkingState& state, StructureSetup& setup) {
    const std::vector<std::optional<std::size_t>> intervals =
        reach::culvert_intervals(culverts, state.run.units, node_stations(state.reach));
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const std::optional<std::size_t>& a = intervals[i];
        if (!a) continue;
        // The first culvert of an interval is the one its steps compute.
        if (!setup.culvert_at_step[*a]) setup.culvert_at_step[*a] = i;
    }
}

// Face blocks in metres; stations stay relative to the opening.
std::optional<geometry::IneffectiveFlowAreas> face_blocks_si(std::optional<geometry::IneffectiveFlowAreas> blocks,
                                                             geometry::UnitSystem units) {
    if (!blocks || units != geometry::UnitSystem::USCustomary) return blocks;
    return geometry::convert_ineffective_areas(*blocks, units, geometry::UnitSystem::Metric);
}

void mark_bridges(const inputs::BridgeLists& bridges, const SteadyWorkingState& state, StructureSetup& setup) {
    const std::vector<std::optional<std::size_t>>& faces = state.reach.bridge_face_nodes;
    for (std::size_t b = 0; b < faces.size(); ++b) {
        if (!faces[b]) continue;
        const std::size_t u = *faces[b];
        // A face node at the downstream end has no next node; no step reads one.
        // A later bridge with the same face node replaces an earlier one's blocks.
        auto up = face_blocks_si(bridge_interior::bridge_ineffective_upstream(bridges, b), state.run.units);
        if (up && u < setup.nodes.size()) setup.nodes[u].ineffective_areas = std::move(up);
        auto down = face_blocks_si(bridge_interior::bridge_ineffective_downstream(bridges, b), state.run.units);
        if (down && u + 1 < setup.nodes.size()) setup.nodes[u + 1].ineffective_areas = std::move(down);
    }
}

}  // namespace

StructureSetup setup_structures(const inputs::StructureGroups& groups, const SteadyWorkingState& state) {
    const std::size_t n = state.reach.nodes.size();
    StructureSetup setup;
    setup.nodes.resize(n);
    setup.culvert_at_step.resize(n == 0 ? 0 : n - 1);
    place_culverts(groups.culverts, state, setup);
    mark_bridges(groups.bridges, state, setup);
    return setup;
}

}  // namespace velmora::steady
