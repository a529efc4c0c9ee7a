// Where the culverts and bridges of a steady reach lie among its nodes, found once
// before the sweeps.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "inputs/structure_lists.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// What the structures make of one node.
struct StructureNode {
    // The face blocks of the bridge it is a face of, m. Its standard steps take the
    // velocity head over its whole (effective) flow area, as every node's do.
    std::optional<geometry::IneffectiveFlowAreas> ineffective_areas;
    bool operator==(const StructureNode&) const = default;
};

struct StructureSetup {
    std::vector<StructureNode> nodes;  // one per reach node
    // Per step from node a to node a + 1: the first culvert (in list order) whose
    // station lies in that interval.
    std::vector<std::optional<std::size_t>> culvert_at_step;
};

StructureSetup setup_structures(const inputs::StructureGroups& groups, const SteadyWorkingState& state);

}  // namespace velmora::steady
