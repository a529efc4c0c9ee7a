// Structure steps: the culvert hydraulics in the run's units, the bridge hydraulics
// in SI (the supercritical passage in the run's units), the node lists in SI.
#include "solvers/steady/structure_steps.hpp"

#include <functional>

#include "geometry/processor/si.hpp"
#include "solvers/bridge_interior/prepared_bridge.hpp"
#include "solvers/reach/structure_builders.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/solve_bridge.hpp"
#include "structures/bridge/supercritical.hpp"
#include "structures/culvert/solve_culvert.hpp"
#include "structures/culvert/tailwater.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::steady {
namespace {

using geometry::UnitSystem;

// Each culvert step lets the velocity beside the culvert follow the elevation it
// seeks this many times; the third result stands.
constexpr int culvert_passes = 3;
// Below this channel area (run units²) a node's velocity is not computed.
constexpr double min_channel_area = 1e-9;

// Channel area of a node at elevation z (m), in the run's units.
double channel_area(const reach::ReachNode& node, double z, UnitSystem units) {
    const double a = geometry::lookup_properties(node.table, z).channel_area;
    return area_from_si(a, units);
}

// Bridge b between its upstream face at node a and node a + 1, as both sweeps
// compute it: prepared from the node lists for each step.
bridge_interior::PreparedBridge bridge_at_step(const StructureStepContext& c, std::size_t b, std::size_t a) {
    const RunSettings& run = c.state.run;
    const std::vector<SteadyNode>& nodes = c.state.reach.nodes;
    return bridge_interior::prepare_bridge(c.groups.bridges, b, checked_at(nodes, a).node, checked_at(nodes, a + 1).node,
                                           {run.units, run.scheme});
}

culvert::CulvertSolveParams culvert_params(const StructureStepContext& c, std::size_t i, std::size_t a) {
    const RunSettings& run = c.state.run;
    const std::vector<SteadyNode>& nodes = c.state.reach.nodes;
    const reach::CulvertSite site{run.q_run, length_from_si(checked_at(nodes, a).node.bed, run.units),
                                  length_from_si(checked_at(nodes, a + 1).node.bed, run.units), run.units};
    return reach::culvert_params_at(c.groups.culverts, i, site);
}

void store_culvert_result(CulvertResultLists& lists, std::size_t i, const culvert::CulvertSolveResult& r) {
    json::for_each_column(reach::culvert_columns<reach::OptionalList>, [&](const auto& c) {
        if (auto& column = lists.*c.list) checked_at(*column, i) = std::invoke(c.from, r);
    });
}

}  // namespace

double subcritical_bridge_step(const StructureStepContext& c, std::size_t b, std::size_t a, double tw) {
    const RunSettings& run = c.state.run;
    const bridge_interior::PreparedBridge br = bridge_at_step(c, b, a);
    const bridge::BridgeContext ctx =
        bridge::build_bridge_context(bridge_interior::bridge_options(br, run.units), br.params);
    return bridge::bridge_upstream_wsel(run.q_si, tw, ctx, br.interior.upstream_table,
                                        br.interior.downstream_table);
}

double supercritical_bridge_step(const StructureStepContext& c, std::size_t b, std::size_t a, double ws_up) {
    const RunSettings& run = c.state.run;
    const bridge_interior::PreparedBridge br = bridge_at_step(c, b, a);
    const double ws_down = bridge::bridge_supercritical(run.q_run, length_from_si(ws_up, run.units),
                                                        bridge_interior::bridge_options(br, run.units), br.params,
                                                        br.interior.upstream_table, br.interior.downstream_table);
    return length_to_si(ws_down, run.units);
}

double subcritical_culvert_step(const StructureStepContext& c, std::size_t i, std::size_t a, double tw,
                                CulvertResultLists& results) {
    const RunSettings& run = c.state.run;
    const reach::ReachNode& up = checked_at(c.state.reach.nodes, a).node;
    const reach::ReachNode& down = checked_at(c.state.reach.nodes, a + 1).node;
    culvert::CulvertSolveParams p = culvert_params(c, i, a);
    p.tw_wsel = length_from_si(tw, run.units);
    // A channel without water has no velocity (one that is not a number keeps it).
    const auto velocity = [&](const reach::ReachNode& node, double z) {
        const double area = channel_area(node, z, run.units);
        return area <= min_channel_area ? 0.0 : run.q_run / area;
    };
    p.ds_velocity = velocity(down, tw);
    double h = p.tw_wsel;
    culvert::CulvertSolveResult r;
    culvert::BarrelWork barrels;  // the passes differ in the approach velocity alone
    for (int pass = 0; pass < culvert_passes; ++pass) {
        p.us_velocity = velocity(up, length_to_si(h, run.units));
        r = culvert::solve_culvert(p, barrels);
        h = r.wsel;
    }
    store_culvert_result(results, i, r);
    return length_to_si(h, run.units);
}

double supercritical_culvert_step(const StructureStepContext& c, std::size_t i, std::size_t a, double hw) {
    const RunSettings& run = c.state.run;
    const reach::ReachNode& up = checked_at(c.state.reach.nodes, a).node;
    const reach::ReachNode& down = checked_at(c.state.reach.nodes, a + 1).node;
    culvert::CulvertSolveParams p = culvert_params(c, i, a);
    // A dry channel (or an area that is not a number) divides by the floor instead.
    const auto velocity = [&](const reach::ReachNode& node, double z) {
        return run.q_run / max_ignoring_nan(channel_area(node, z, run.units), min_channel_area);
    };
    const double target = length_from_si(hw, run.units);
    p.us_velocity = velocity(up, hw);
    double t = target;
    culvert::BarrelWork barrels;  // the passes differ in the tailwater and its velocity alone
    for (int pass = 0; pass < culvert_passes; ++pass) {
        p.ds_velocity = velocity(down, length_to_si(t, run.units));
        p.tw_wsel = t;
        t = culvert::culvert_tailwater_for_headwater(p, target, barrels).tw_wsel;
    }
    return length_to_si(t, run.units);
}

}  // namespace velmora::steady
