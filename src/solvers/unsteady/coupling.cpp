// Structure coupling of the unsteady grid.
#include "solvers/unsteady/coupling.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/processor/si.hpp"
#include "solvers/bridge_interior/face_ineffective.hpp"
#include "solvers/bridge_interior/interior_assembly.hpp"
#include "solvers/bridge_interior/interior_input.hpp"
#include "solvers/bridge_interior/per_bridge_entry.hpp"
#include "structures/bridge/abutment.hpp"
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

// --- Per-structure values from the lists (entry i, else the default). ---

template <class T>
T entry_or(const std::optional<std::vector<T>>& list, std::size_t i, T fallback) {
    const T* v = bridge_interior::per_bridge_entry(list, i);
    return v ? *v : fallback;
}

template <class T>
std::optional<T> entry(const std::optional<std::vector<T>>& list, std::size_t i) {
    const T* v = bridge_interior::per_bridge_entry(list, i);
    return v ? std::optional<T>(*v) : std::nullopt;
}

culvert::CulvertSolveParams culvert_params(const inputs::UnsteadyCulvertInputs& c, std::size_t i, UnitSystem units,
                                           double upstream_bed, double downstream_bed) {
    culvert::CulvertSolveParams p;
    p.shape_type = entry_or(c.culvert_shape_types, i, 0);
    p.inlet_type = entry_or(c.culvert_inlet_types, i, 0);
    p.span = entry_or(c.culvert_spans, i, 4.0);
    p.rise = entry_or(c.culvert_rises, i, 4.0);
    p.roughness_n = entry_or(c.culvert_roughness_ns, i, 0.013);
    p.length = entry_or(c.culvert_lengths, i, 100.0);
    p.entrance_loss_coeff = entry_or(c.culvert_entrance_loss_coeffs, i, 0.5);
    p.exit_loss_coeff = entry_or(c.culvert_exit_loss_coeffs, i, 1.0);
    p.z_up = entry_or(c.culvert_z_ups, i, length_from_si(upstream_bed, units));
    p.z_down = entry_or(c.culvert_z_downs, i, length_from_si(downstream_bed, units));
    p.units = units;
    p.manning_n_bottom = entry_or(c.culvert_roughness_n_bottoms, i, p.roughness_n);
    p.depth_bottom_n = entry_or(c.culvert_depth_bottom_ns, i, 0.0);
    p.depth_blocked = entry_or(c.culvert_depth_blockeds, i, 0.0);
    p.crest_elev = entry(c.culvert_crest_elevs, i);
    p.weir_coeff = entry_or(c.culvert_weir_coeffs, i, 0.0);
    p.weir_length = entry_or(c.culvert_weir_lengths, i, 0.0);
    const std::int32_t barrels = entry_or(c.culvert_barrels, i, 1);
    p.num_barrels = barrels < 2 ? 1 : barrels;
    p.active_barrels = entry_or(c.culvert_active_barrels, i, 0);
    p.skew_deg = entry_or(c.culvert_skew_angles, i, 0.0);
    p.barrel_spans = entry(c.culvert_barrel_spans, i);
    p.barrel_rises = entry(c.culvert_barrel_rises, i);
    return p;
}

std::optional<geometry::IneffectiveFlowAreas> face_blocks(const bridge_interior::BlockValues& left,
                                                         const bridge_interior::BlockValues& right) {
    return geometry::ineffective_areas_from_lists(left.stations, left.elevations, right.stations, right.elevations);
}

PreparedBridge prepare_bridge(const inputs::UnsteadyBridgeInputs& b, std::size_t i, const RunSettings& run,
                              const reach::ReachNode& up, const reach::ReachNode& down) {
    const UnitSystem units = run.units;
    PreparedBridge p;
    p.low_chord = entry_or(b.bridge_low_chords, i, 0.0);
    p.high_chord = entry_or(b.bridge_high_chords, i, 0.0);
    p.pier_width = entry_or(b.bridge_pier_widths, i, 0.0);
    p.num_piers = entry_or(b.bridge_num_piers, i, 0);
    p.pier_shape = entry_or(b.bridge_pier_shapes, i, 0);
    p.weir_coeff = entry_or(b.bridge_weir_coeffs, i, is_us(units) ? 2.6 : 1.44);
    p.orifice_coeff = entry_or(b.bridge_orifice_coeffs, i, 0.5);
    p.reach_length = up.station - down.station;

    const double length = entry_or(b.bridge_lengths, i, 0.0);
    p.params.abutments = bridge::gather_abutment_inputs(
        entry(b.bridge_abutment_block_widths, i), b.bridge_abutment_left_widths, b.bridge_abutment_right_widths,
        b.bridge_abutment_left_stations, b.bridge_abutment_right_stations, b.bridge_abutment_left_top_elevations,
        b.bridge_abutment_right_top_elevations, b.bridge_abutment_left_top_profile_stations,
        b.bridge_abutment_left_top_profile_elevations, b.bridge_abutment_right_top_profile_stations,
        b.bridge_abutment_right_top_profile_elevations, i);
    p.params.length = length;
    p.params.wspro_coeff = entry_or(b.bridge_wspro_coeffs, i, 0.8);
    p.params.coeff_contraction = run.coeff_contraction;
    p.params.coeff_expansion = run.coeff_expansion;
    p.params.pressure_flow_coeff_inlet = entry_or(b.bridge_pressure_flow_coeffs_inlet, i, 0.0);
    p.params.fallback_orifice_coeff = 0.8;
    p.params.max_weir_submergence = entry_or(b.bridge_max_weir_submergence, i, 0.98);
    p.params.low_flow_method = entry_or(b.bridge_low_flow_methods, i, 0);
    p.params.high_flow_method = entry_or(b.bridge_high_flow_methods, i, 0);
    p.deck = bridge::deck_geometry(entry(b.bridge_deck_stations, i), entry(b.bridge_deck_low_elevations, i),
                                   entry(b.bridge_deck_high_elevations, i), units);

    using bridge_interior::bridge_ineffective_pair;
    const auto upstream = face_blocks(
        bridge_ineffective_pair(b.bridge_ineffective_left_stations_upstream, b.bridge_ineffective_left_elevations_upstream,
                                b.bridge_ineffective_left_stations, b.bridge_ineffective_left_elevations, i),
        bridge_ineffective_pair(b.bridge_ineffective_right_stations_upstream,
                                b.bridge_ineffective_right_elevations_upstream, b.bridge_ineffective_right_stations,
                                b.bridge_ineffective_right_elevations, i));
    const auto downstream = face_blocks(
        bridge_ineffective_pair(b.bridge_ineffective_left_stations_downstream,
                                b.bridge_ineffective_left_elevations_downstream, b.bridge_ineffective_left_stations,
                                b.bridge_ineffective_left_elevations, i),
        bridge_ineffective_pair(b.bridge_ineffective_right_stations_downstream,
                                b.bridge_ineffective_right_elevations_downstream, b.bridge_ineffective_right_stations,
                                b.bridge_ineffective_right_elevations, i));
    p.interior = bridge_interior::assemble_bridge_interior(
        bridge_interior::unsteady_bridge_interior_input(b, i), up.section, down.section, up.table, down.table,
        length_from_si(up.bed, units), length_from_si(down.bed, units), units, run.num_slices, upstream, downstream,
        entry_or(b.bridge_skew_angles, i, 0.0), entry(b.bridge_pier_stations, i), p.reach_length, length);
    return p;
}

// --- Visits. ---

// Channel velocity of `node` at `wsel_m` for discharge q (run units).
double channel_velocity(const reach::ReachNode& node, double wsel_m, double q, UnitSystem units) {
    const double area = area_from_si(geometry::lookup_properties(node.table, wsel_m).channel_area, units);
    return q / max_ignoring_nan(area, min_channel_area);
}

culvert::CulvertSolveResult visit_culvert(const PreparedCulvert& c, const reach::ReachNode& up,
                                          const reach::ReachNode& down, double hw0, double tw, UnitSystem units) {
    const double tolerance = is_us(units) ? headwater_tolerance_ft : headwater_tolerance_m;
    culvert::CulvertSolveParams p = c.params;
    p.q = discharge_from_si(up.q, units);
    p.tw_wsel = tw;
    p.ds_velocity = channel_velocity(down, down.wsel, p.q, units);
    double estimate = hw0;
    culvert::CulvertSolveResult r;
    for (int call = 0; call < max_culvert_calls; ++call) {
        p.us_velocity = channel_velocity(up, length_to_si(estimate, units), p.q, units);
        r = culvert::solve_culvert(p);
        if (std::abs(r.wsel - estimate) <= tolerance) break;  // a NaN difference has not converged
        estimate = r.wsel;
    }
    return r;
}

bridge::BridgeSolveResult visit_bridge(const PreparedBridge& b, const reach::ReachNode& up, double tw,
                                       UnitSystem units) {
    const bridge::BridgeInterior& in = b.interior;
    return bridge::solve_bridge(discharge_from_si(up.q, units), b.low_chord, b.high_chord, b.pier_width, b.num_piers,
                                b.pier_shape, b.weir_coeff, b.orifice_coeff, in.downstream_invert, in.upstream_invert,
                                tw, units, in.upstream_table, in.downstream_table, b.params, b.reach_length,
                                b.deck ? &*b.deck : nullptr, &in);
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

CouplingPlan plan_coupling(const inputs::UnsteadyInputs& inputs, const RunSettings& run, const ReachGrid& grid) {
    CouplingPlan plan;
    plan.units = run.units;
    plan.events = visiting_order(grid.culvert_links, grid.bridge_links,
                                 coupling_order_from_code(inputs.structure_coupling_order));
    const auto& culvert_stations = inputs.culverts.culvert_stations;
    const auto& bridge_stations = inputs.bridges.bridge_stations;
    plan.culverts.resize(culvert_stations ? culvert_stations->size() : 0);
    plan.bridges.resize(bridge_stations ? bridge_stations->size() : 0);
    plan.culvert_results = !grid.culvert_links.empty() && !plan.culverts.empty();
    plan.bridge_results = !grid.bridge_links.empty() && !plan.bridges.empty();
    for (const StructureLink& l : grid.culvert_links) {
        const reach::ReachNode& up = checked_at(grid.nodes, l.node);
        const reach::ReachNode& down = checked_at(grid.nodes, l.node + 1);
        checked_at(plan.culverts, l.index) =
            PreparedCulvert{culvert_params(inputs.culverts, l.index, run.units, up.bed, down.bed)};
    }
    for (const StructureLink& l : grid.bridge_links) {
        const reach::ReachNode& up = checked_at(grid.nodes, l.node);
        const reach::ReachNode& down = checked_at(grid.nodes, l.node + 1);
        checked_at(plan.bridges, l.index) = prepare_bridge(inputs.bridges, l.index, run, up, down);
    }
    return plan;
}

CouplingResults couple_structures(const CouplingPlan& plan, reach::NodeList& nodes) {
    CouplingResults out;
    if (plan.events.empty()) return out;
    if (plan.culvert_results) out.culverts.emplace(plan.culverts.size());
    if (plan.bridge_results) out.bridges.emplace(plan.bridges.size());
    const UnitSystem units = plan.units;
    const double tolerance = is_us(units) ? pass_tolerance_ft : pass_tolerance_m;
    for (int pass = 0; pass < max_passes; ++pass) {
        double largest = 0.0;
        for (const StructureEvent& ev : plan.events) {
            reach::ReachNode& up = checked_at(nodes, ev.node);
            const reach::ReachNode& down = checked_at(nodes, ev.node + 1);
            const double hw0 = length_from_si(up.wsel, units);
            const double tw = length_from_si(down.wsel, units);
            double h = 0.0;
            if (ev.kind == StructureKind::Culvert) {
                const culvert::CulvertSolveResult r = visit_culvert(prepared(plan.culverts, ev.index), up, down, hw0, tw, units);
                h = r.wsel;
                if (out.culverts) checked_at(*out.culverts, ev.index) = r;
            } else {
                bridge::BridgeSolveResult r = visit_bridge(prepared(plan.bridges, ev.index), up, tw, units);
                h = r.wsel;
                if (out.bridges) checked_at(*out.bridges, ev.index) = std::move(r);
            }
            up.wsel = length_to_si(h, units);
            largest = max_ignoring_nan(largest, std::abs(h - hw0));  // a NaN change is ignored
        }
        if (!(largest > tolerance)) break;
    }
    return out;
}

}  // namespace velmora::unsteady
