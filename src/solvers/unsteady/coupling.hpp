// Culverts and bridges brought into agreement with the grid state: at each structure
// the water surface of its upstream node becomes the headwater that the structure's
// own hydraulics give for that node's discharge and the next node's water surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/unit_system.hpp"
#include "inputs/unsteady_inputs.hpp"
#include "solvers/bridge_interior/prepared_bridge.hpp"
#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "solvers/unsteady/reach_grid.hpp"
#include "solvers/unsteady/setup.hpp"
#include "structures/bridge/solve_bridge.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::unsteady {

enum class StructureKind : std::uint8_t { Culvert = 0, Bridge = 1 };

// Which structures a coupling pass visits first; within each group, and for equal
// nodes, downstream nodes come first and link order is kept.
enum class StructureCouplingOrder : std::uint8_t {
    ByPosition = 0,     // by node only; at one node culverts before bridges
    CulvertsFirst = 1,  // every culvert, then every bridge
    BridgesFirst = 2,   // every bridge, then every culvert
};

// Codes 1 and 2; absent and every other code visit by position.
StructureCouplingOrder coupling_order_from_code(std::optional<std::int32_t> code);

// One visit of one structure.
struct StructureEvent {
    std::size_t node = 0;   // the structure's upstream node
    std::size_t index = 0;  // its position in the `culvert_*` or `bridge_*` lists
    StructureKind kind = StructureKind::Culvert;
    bool operator==(const StructureEvent&) const = default;
};

// The events of both link lists in visiting order.
std::vector<StructureEvent> visiting_order(const std::vector<StructureLink>& culvert_links,
                                           const std::vector<StructureLink>& bridge_links,
                                           StructureCouplingOrder order);

// A culvert's record with every list value and default resolved; the discharge,
// tailwater and the two velocities are set at each visit. Run units.
struct PreparedCulvert {
    culvert::CulvertSolveParams params;
};

// A bridge's record: none of it depends on the grid state, so it is built once per run.
using bridge_interior::PreparedBridge;

// What every coupling of one run shares: the visiting order and the prepared
// structures (by list position; none for a structure without a link).
struct CouplingPlan {
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
    std::vector<StructureEvent> events;
    std::vector<std::optional<PreparedCulvert>> culverts;  // one per `culvert_stations` entry
    std::vector<std::optional<PreparedBridge>> bridges;    // one per `bridge_stations` entry
    bool culvert_results = false;  // the culvert result list exists
    bool bridge_results = false;   // the bridge result list exists
};

// A link whose nodes lie outside the grid, or whose structure lies outside its list,
// ends the call with a broken invariant.
CouplingPlan plan_coupling(const inputs::StructureGroups& structures, StructureCouplingOrder order, const RunSettings& run,
                           const ReachGrid& grid);

// Per structure, in list order and run units; a structure without a link keeps ""
// and zeros. Each list is none when no structure of its kind is linked.
struct CouplingResults {
    std::optional<std::vector<culvert::CulvertSolveResult>> culverts;
    std::optional<std::vector<bridge::BridgeSolveResult>> bridges;
};

// Up to five passes over the events, until no headwater moves by more than 0.01 ft
// (0.003 m in a metric run). Changes only the water surface of each structure's
// upstream node.
CouplingResults couple_structures(const CouplingPlan& plan, const reach::NodeList& nodes, GridState& state);

}  // namespace velmora::unsteady
