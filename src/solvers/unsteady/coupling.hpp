// Culverts and bridges brought into agreement with the grid state: at each structure
// the water surface of its upstream node becomes the headwater that the structure's
// own hydraulics give for that node's discharge and the next node's water surface.
#pragma once

#include <array>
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
// tailwater and the two velocities are set at each visit. Run units. For flow running
// upstream the water meets the culvert at its outlet: its inverts swapped.
struct PreparedCulvert {
    culvert::CulvertSolveParams params;
    culvert::CulvertSolveParams reverse_params;
};

// A bridge's record: none of it depends on the grid state, so it is built once per
// run, and so are the contexts solve_bridge builds from it; once as placed and once
// seen from its downstream face, for flow running upstream.
using bridge_interior::PreparedBridge;
struct BridgeSide {
    PreparedBridge prepared;
    bridge::BridgeContexts contexts;
};
struct CoupledBridge {
    BridgeSide forward;
    BridgeSide reverse;
};

// What every coupling of one run shares: the visiting order and the prepared
// structures (by list position; none for a structure without a link).
struct CouplingPlan {
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
    std::vector<StructureEvent> events;
    // Per cell that holds a structure, the one whose relation stands in for the
    // cell's momentum equation in the time step: of the events at the cell's upstream
    // node, the last in visiting order, whose headwater is the one that stands after
    // the coupling. The cells in the order of their upstream node's first event.
    std::vector<StructureEvent> governing;
    std::vector<std::optional<PreparedCulvert>> culverts;  // one per `culvert_stations` entry
    std::vector<std::optional<CoupledBridge>> bridges;     // one per `bridge_stations` entry
    bool culvert_results = false;  // the culvert result list exists
    bool bridge_results = false;   // the bridge result list exists
};

// A link whose nodes lie outside the grid, or whose structure lies outside its list,
// ends the call with a broken invariant.
CouplingPlan plan_coupling(const inputs::StructureGroups& structures, StructureCouplingOrder order, const RunSettings& run,
                           const ReachGrid& grid);

// Of `events` in visiting order, the last at each node; the nodes in the order of
// their first event.
std::vector<StructureEvent> governing_events(const std::vector<StructureEvent>& events);

// One culvert visit: the headwater iteration's last result, and the record of its
// last call (run units); how many calls it made, whether it has settled (its last
// call moved the estimate by no more than the headwater tolerance, or it made the
// last call allowed), and the estimate its next call starts from.
struct CulvertVisit {
    culvert::CulvertSolveResult result;
    culvert::CulvertSolveParams params;
    int calls = 0;
    bool settled = false;
    double estimate = 0.0;
};

// How far a culvert visit to a grid state is carried.
enum class VisitNeed : std::uint8_t {
    // Settled, at this very state: the results a coupling reports.
    Settled,
    // At this discharge and tailwater, from whatever water surface an earlier visit
    // started (it agrees with a settled one to the iteration's tolerance); settled
    // when begun anew: where a linearisation starts.
    AnyEstimate,
    // One call at this very state, from its own water surface: whether the state meets
    // the relation. Where it does, that call settles the visit; where it does not, the
    // next solve wants only that call's headwater.
    FirstCall,
};

// What the visits of one run remember: the barrels of the culvert solved last, and
// each structure's latest visit by the exact bits of the grid state it read (discharge
// and water surface of the upstream node, water surface of the downstream one). A
// visit to the same state gives those bits again, so it is not computed twice. One
// set of barrels serves all culverts, so that a run's memory does not grow with them.
// A structure's headwater slopes (SI) and where they were taken: the discharge
// magnitude and tailwater, and the side the water came from.
struct HeadwaterSlopes {
    double q = 0.0;       // m³/s
    double tw = 0.0;      // m
    bool reverse = false;
    double dh_dq = 0.0;   // m per m³/s
    double dh_dtw = 0.0;  // m per m
};
struct CulvertMemory {
    std::optional<std::array<double, 3>> state;
    CulvertVisit visit;
    std::optional<HeadwaterSlopes> slopes;
};
struct BridgeMemory {
    std::optional<std::array<double, 2>> state;
    bridge::BridgeSolveResult result;
    std::optional<HeadwaterSlopes> slopes;
};
struct CouplingWork {
    culvert::BarrelWork barrels;
    std::vector<CulvertMemory> culverts;  // one per entry of the plan's culverts
    std::vector<BridgeMemory> bridges;    // one per entry of the plan's bridges
};
CouplingWork coupling_work(const CouplingPlan& plan);

// A culvert visit's headwater iteration ends when its estimate moves no more than
// this, in run units: 0.001 ft, 0.0003 m.
double headwater_tolerance(geometry::UnitSystem units);

// The headwater (run units) that the structure gives at the grid state: a culvert
// visit's first call from the headwater side's water surface, never below that side's
// critical water surface for the discharge (where it is, the section controls), or
// solve_bridge; and the node it stands for: the structure's upstream node, or its
// downstream node where the discharge of the upstream node runs upstream.
struct HeadwaterSide {
    double headwater = 0.0;
    std::size_t node = 0;
};
HeadwaterSide structure_headwater(const CouplingPlan& plan, const StructureEvent& ev, const reach::NodeList& nodes,
                                  const GridState& state, CouplingWork& work);

// That relation linearised about the grid state, SI: the headwater and how it
// answers the magnitude of the upstream node's discharge and the tailwater side's
// water surface, by forward differences (m per m³/s and m per m). The culvert's
// headwater may be that of its latest visit at the same discharge and tailwater,
// whatever water surface that visit's iteration started from: the two agree to the
// iteration's tolerance. Where a culvert's headwater lies below the critical water
// surface of its headwater side, that surface with its slope (a difference of 1 % of
// the discharge) and no tailwater slope.
struct LinearisedHeadwater {
    double headwater = 0.0;
    double dh_dq = 0.0;
    double dh_dtw = 0.0;
    bool reverse = false;  // the headwater side is the downstream node
};
//
// With `fresh` false, slopes taken at a nearby discharge and tailwater with the water
// coming from the same side (within 5 % of the discharge, 0.03 m of tailwater) serve
// again, and only the headwater is computed: a time step's first solve then costs no
// structure solution beyond the visit the step before already made, and its second
// (the headwater at the state the first reached, with the same slopes: a chord step)
// only the call that found the first one short. Slopes only steer the solves toward
// the relation; whether it is met is judged on the relation itself, and a step's
// third and fourth solves take fresh slopes.
LinearisedHeadwater linearised_headwater(const CouplingPlan& plan, const StructureEvent& ev,
                                         const reach::NodeList& nodes, const GridState& state, CouplingWork& work,
                                         bool fresh = true);

// Per structure, in list order and run units; a structure without a link keeps ""
// and zeros. Each list is none when no structure of its kind is linked.
struct CouplingResults {
    std::optional<std::vector<culvert::CulvertSolveResult>> culverts;
    std::optional<std::vector<bridge::BridgeSolveResult>> bridges;
};

// Up to five passes over the events, until no headwater moves by more than 0.01 ft
// (0.003 m in a metric run). Changes only the water surface of each structure's
// headwater side. For the start state, which no balance counts.
CouplingResults couple_structures(const CouplingPlan& plan, const reach::NodeList& nodes, GridState& state,
                                  CouplingWork& work);

// Each structure's result at a solved state, which it leaves as it is. A time step's
// solve already holds every structure's relation in place of its cell's momentum
// equation, with the continuity of every cell; a headwater written over the solved
// water surface afterwards would add or take water that no discharge carried, and
// where the relation cannot be met (a rating that jumps at a chord) that write moves
// whole floods over a run. So the solved, balanced state stands, and the rows report
// what the structure's hydraulics give at it.
CouplingResults structure_results(const CouplingPlan& plan, const reach::NodeList& nodes, const GridState& state,
                                  CouplingWork& work);

}  // namespace velmora::unsteady
