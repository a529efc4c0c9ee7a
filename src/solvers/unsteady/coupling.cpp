// Structure coupling of the unsteady grid.
#include "solvers/unsteady/coupling.hpp"

#include <algorithm>
#include <cmath>

#include "solvers/reach/structure_builders.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

using geometry::UnitSystem;

// A pass that moves no headwater by more than this ends the coupling.
constexpr double pass_tolerance_ft = 0.01;
constexpr double pass_tolerance_m = 0.003;
// A culvert's headwater iteration stops when its estimate moves no more than this.
constexpr double headwater_tolerance_ft = 0.001;
constexpr double headwater_tolerance_m = 0.0003;
constexpr int max_passes = 5;
constexpr int max_culvert_calls = 12;
// Floor of the channel area under an approach or exit velocity, ft² or m².
constexpr double min_channel_area = 1e-9;

// --- Visits. ---

// Channel velocity of `node` at `wsel_m` for discharge q (run units).
double channel_velocity(const reach::ReachNode& node, double wsel_m, double q, UnitSystem units) {
    const double area = area_from_si(geometry::lookup_properties(node.table, wsel_m).channel_area, units);
    return q / max_ignoring_nan(area, min_channel_area);
}

// One structure between grid nodes `up` and `down` at the current state.
struct Visit {
    const reach::ReachNode& up;
    const reach::ReachNode& down;
    double q;          // the upstream node's discharge, m³/s
    double down_wsel;  // the downstream node's water surface, m
    double hw0;        // the upstream node's water surface, run units
    double tw;         // the downstream node's water surface, run units
};

culvert::CulvertSolveResult visit_culvert(const PreparedCulvert& c, const Visit& v, UnitSystem units) {
    const double tolerance = is_us(units) ? headwater_tolerance_ft : headwater_tolerance_m;
    culvert::CulvertSolveParams p = c.params;
    p.q = discharge_from_si(v.q, units);
    p.tw_wsel = v.tw;
    p.ds_velocity = channel_velocity(v.down, v.down_wsel, p.q, units);
    double estimate = v.hw0;
    culvert::CulvertSolveResult r;
    culvert::BarrelWork barrels;  // the calls differ in the approach velocity alone
    for (int call = 0; call < max_culvert_calls; ++call) {
        p.us_velocity = channel_velocity(v.up, length_to_si(estimate, units), p.q, units);
        r = culvert::solve_culvert(p, barrels);
        if (std::abs(r.wsel - estimate) <= tolerance) break;  // a NaN difference has not converged
        estimate = r.wsel;
    }
    return r;
}

bridge::BridgeSolveResult visit_bridge(const PreparedBridge& b, const Visit& v, UnitSystem units) {
    return bridge::solve_bridge(discharge_from_si(v.q, units), v.tw, bridge_interior::bridge_options(b, units),
                                b.params, b.interior.upstream_table, b.interior.downstream_table);
}

template <class T>
const T& prepared(const std::vector<std::optional<T>>& list, std::size_t index) {
    const std::optional<T>& p = checked_at(list, index);
    if (!p) broken_invariant("structure " + std::to_string(index) + " is visited but was never linked");
    return *p;
}

}  // namespace

StructureCouplingOrder coupling_order_from_code(std::optional<std::int32_t> code) {
    if (code == 1) return StructureCouplingOrder::CulvertsFirst;
    if (code == 2) return StructureCouplingOrder::BridgesFirst;
    return StructureCouplingOrder::ByPosition;
}

std::vector<StructureEvent> visiting_order(const std::vector<StructureLink>& culvert_links,
                                           const std::vector<StructureLink>& bridge_links,
                                           StructureCouplingOrder order) {
    std::vector<StructureEvent> culverts;
    std::vector<StructureEvent> bridges;
    for (const StructureLink& l : culvert_links) culverts.push_back({l.node, l.index, StructureKind::Culvert});
    for (const StructureLink& l : bridge_links) bridges.push_back({l.node, l.index, StructureKind::Bridge});
    const auto downstream_first = [](const StructureEvent& a, const StructureEvent& b) { return a.node > b.node; };
    std::vector<StructureEvent> events;
    if (order == StructureCouplingOrder::ByPosition) {
        // Culverts enter first, so the stable sort keeps them ahead of a bridge at their node.
        events = culverts;
        events.insert(events.end(), bridges.begin(), bridges.end());
        std::stable_sort(events.begin(), events.end(), downstream_first);
        return events;
    }
    std::stable_sort(culverts.begin(), culverts.end(), downstream_first);
    std::stable_sort(bridges.begin(), bridges.end(), downstream_first);
    const bool culverts_first = order == StructureCouplingOrder::CulvertsFirst;
    events = culverts_first ? culverts : bridges;
    const std::vector<StructureEvent>& rest = culverts_first ? bridges : culverts;
    events.insert(events.end(), rest.begin(), rest.end());
    return events;
}

CouplingPlan plan_coupling(const inputs::StructureGroups& structures, StructureCouplingOrder order, const RunSettings& run,
                           const ReachGrid& grid) {
    CouplingPlan plan;
    plan.units = run.units;
    plan.events = visiting_order(grid.culvert_links, grid.bridge_links, order);
    const auto& culvert_stations = structures.culverts.culvert_stations;
    const auto& bridge_stations = structures.bridges.bridge_stations;
    plan.culverts.resize(culvert_stations ? culvert_stations->size() : 0);
    plan.bridges.resize(bridge_stations ? bridge_stations->size() : 0);
    plan.culvert_results = !grid.culvert_links.empty() && !plan.culverts.empty();
    plan.bridge_results = !grid.bridge_links.empty() && !plan.bridges.empty();
    for (const StructureLink& l : grid.culvert_links) {
        const reach::ReachNode& up = checked_at(grid.nodes, l.node);
        const reach::ReachNode& down = checked_at(grid.nodes, l.node + 1);
        // The discharge is set at each visit.
        const reach::CulvertSite site{0.0, length_from_si(up.bed, run.units), length_from_si(down.bed, run.units),
                                      run.units};
        checked_at(plan.culverts, l.index) = PreparedCulvert{reach::culvert_params_at(structures.culverts, l.index, site)};
    }
    for (const StructureLink& l : grid.bridge_links) {
        checked_at(plan.bridges, l.index) =
            bridge_interior::prepare_bridge(structures.bridges, l.index, checked_at(grid.nodes, l.node),
                                            checked_at(grid.nodes, l.node + 1), {run.units, run.scheme});
    }
    return plan;
}

CouplingResults couple_structures(const CouplingPlan& plan, const reach::NodeList& nodes, GridState& state) {
    CouplingResults out;
    if (plan.events.empty()) return out;
    if (plan.culvert_results) out.culverts.emplace(plan.culverts.size());
    if (plan.bridge_results) out.bridges.emplace(plan.bridges.size());
    const UnitSystem units = plan.units;
    const double tolerance = is_us(units) ? pass_tolerance_ft : pass_tolerance_m;
    for (int pass = 0; pass < max_passes; ++pass) {
        double largest = 0.0;
        for (const StructureEvent& ev : plan.events) {
            double& up_wsel = checked_at(state.wsel, ev.node);
            const double down_wsel = checked_at(state.wsel, ev.node + 1);
            const Visit visit{checked_at(nodes, ev.node), checked_at(nodes, ev.node + 1), checked_at(state.q, ev.node),
                              down_wsel, length_from_si(up_wsel, units), length_from_si(down_wsel, units)};
            double h = 0.0;
            if (ev.kind == StructureKind::Culvert) {
                const culvert::CulvertSolveResult r = visit_culvert(prepared(plan.culverts, ev.index), visit, units);
                h = r.wsel;
                if (out.culverts) checked_at(*out.culverts, ev.index) = r;
            } else {
                bridge::BridgeSolveResult r = visit_bridge(prepared(plan.bridges, ev.index), visit, units);
                h = r.wsel;
                if (out.bridges) checked_at(*out.bridges, ev.index) = std::move(r);
            }
            up_wsel = length_to_si(h, units);
            largest = max_ignoring_nan(largest, std::abs(h - visit.hw0));  // a NaN change is ignored
        }
        if (!(largest > tolerance)) break;
    }
    return out;
}

}  // namespace velmora::unsteady
