// Per-structure records from the culvert and bridge groups that the steady record and
// the unsteady record share.
#include "solvers/reach/structure_builders.hpp"

#include "structures/bridge/abutment.hpp"

namespace velmora::reach {
namespace {

using geometry::UnitSystem;
using inputs::entry_if;
using inputs::entry_or;

}  // namespace

// Each field is entry i of its list through entry_or, else the list's default number. The inverts
// instead fall back to the site's beds, and the discharge and units come straight from the site. A
// missing list and a list too short for i both reach the fallback.
culvert::CulvertSolveParams culvert_params_at(const inputs::CulvertLists& l, std::size_t i, const CulvertSite& site) {
    const inputs::CulvertListDefaults& d = inputs::culvert_list_defaults;
    culvert::CulvertSolveParams p;
    p.q = site.q;
    p.shape_type = entry_or(l.culvert_shape_types, i, d.culvert_shape_types.number());
    p.inlet_type = entry_or(l.culvert_inlet_types, i, d.culvert_inlet_types.number());
    p.span = entry_or(l.culvert_spans, i, d.culvert_spans.number());
    p.rise = entry_or(l.culvert_rises, i, d.culvert_rises.number());
    p.roughness_n = entry_or(l.culvert_roughness_ns, i, d.culvert_roughness_ns.number());
    p.length = entry_or(l.culvert_lengths, i, d.culvert_lengths.number());
    p.entrance_loss_coeff = entry_or(l.culvert_entrance_loss_coeffs, i, d.culvert_entrance_loss_coeffs.number());
    p.exit_loss_coeff = entry_or(l.culvert_exit_loss_coeffs, i, d.culvert_exit_loss_coeffs.number());
    p.z_up = entry_or(l.culvert_z_ups, i, site.bed_up);
    p.z_down = entry_or(l.culvert_z_downs, i, site.bed_down);
    p.units = site.units;
    // This line must stay after roughness_n is set: the fallback is the barrel's n as already
    // resolved, whether from its own list entry or from its default.
    p.manning_n_bottom = entry_or(l.culvert_roughness_n_bottoms, i, p.roughness_n);
    p.depth_bottom_n = entry_or(l.culvert_depth_bottom_ns, i, d.culvert_depth_bottom_ns.number());
    p.depth_blocked = entry_or(l.culvert_depth_blockeds, i, d.culvert_depth_blockeds.number());
    // Read through entry_if with no fallback value, unlike the numeric fields around it, as are
    // the per-barrel spans and rises below.
    p.crest_elev = entry_if(l.culvert_crest_elevs, i);
    p.weir_coeff = entry_or(l.culvert_weir_coeffs, i, d.culvert_weir_coeffs.number());
    p.weir_length = entry_or(l.culvert_weir_lengths, i, d.culvert_weir_lengths.number());
    const std::int32_t barrels = entry_or(l.culvert_barrels, i, d.culvert_barrels.number());
    // Any entry below 2 becomes one barrel: 0, 1 and negative counts all give 1, while 3 stays 3.
    // The active-barrel count below is taken as given and is not limited by this count.
    p.num_barrels = barrels < 2 ? 1 : barrels;
    p.active_barrels = entry_or(l.culvert_active_barrels, i, d.culvert_active_barrels.number());
    p.skew_deg = entry_or(l.culvert_skew_angles, i, d.culvert_skew_angles.number());
    p.barrel_spans = entry_if(l.culvert_barrel_spans, i);
    p.barrel_rises = entry_if(l.culvert_barrel_rises, i);
    return p;
}

BridgeValues bridge_values_at(const inputs::BridgeLists& l, std::size_t i, UnitSystem units) {
    const inputs::BridgeListDefaults& d = inputs::bridge_list_defaults;
    BridgeValues v;
    v.low_chord = entry_or(l.bridge_low_chords, i, d.bridge_low_chords.number());
    v.high_chord = entry_or(l.bridge_high_chords, i, d.bridge_high_chords.number());
    v.pier_width = entry_or(l.bridge_pier_widths, i, d.bridge_pier_widths.number());
    v.num_piers = entry_or(l.bridge_num_piers, i, d.bridge_num_piers.number());
    v.pier_shape = entry_or(l.bridge_pier_shapes, i, d.bridge_pier_shapes.number());
    // The only fallback here that depends on the run: USCustomary takes the US default, and every
    // other unit system takes the metric one.
    v.weir_coeff = entry_or(l.bridge_weir_coeffs, i,
                            units == UnitSystem::USCustomary ? inputs::default_bridge_weir_coeff_us
                                                             : inputs::default_bridge_weir_coeff_metric);
    v.orifice_coeff = entry_or(l.bridge_orifice_coeffs, i, d.bridge_orifice_coeffs.number());
    return v;
}

// The contraction and expansion coefficients come from the scheme settings, not the lists, so
// every bridge of a run shares them. The abutments are gathered by gather_abutment_inputs from the
// same entry i.
bridge::BridgeParams bridge_params_at(const inputs::BridgeLists& l, std::size_t i, const SchemeSettings& scheme) {
    const inputs::BridgeListDefaults& d = inputs::bridge_list_defaults;
    bridge::BridgeParams p;
    p.abutments = bridge::gather_abutment_inputs(l, i);
    p.length = entry_or(l.bridge_lengths, i, d.bridge_lengths.number());
    p.wspro_coeff = entry_or(l.bridge_wspro_coeffs, i, d.bridge_wspro_coeffs.number());
    p.coeff_contraction = scheme.coeff_contraction;
    p.coeff_expansion = scheme.coeff_expansion;
    p.pressure_flow_coeff_inlet =
        entry_or(l.bridge_pressure_flow_coeffs_inlet, i, d.bridge_pressure_flow_coeffs_inlet.number());
    p.max_weir_submergence = entry_or(l.bridge_max_weir_submergence, i, d.bridge_max_weir_submergence.number());
    p.low_flow_method = entry_or(l.bridge_low_flow_methods, i, d.bridge_low_flow_methods.number());
    p.high_flow_method = entry_or(l.bridge_high_flow_methods, i, d.bridge_high_flow_methods.number());
    return p;
}

// Entry i of the three deck lists, each through entry_if, goes with the run's units to
// deck_geometry, which alone decides whether a profile results.
std::optional<bridge::DeckProfile> bridge_deck_at(const inputs::BridgeLists& l, std::size_t i, UnitSystem units) {
    return bridge::deck_geometry(entry_if(l.bridge_deck_stations, i), entry_if(l.bridge_deck_low_elevations, i),
                                 entry_if(l.bridge_deck_high_elevations, i), units);
}

}  // namespace velmora::reach
