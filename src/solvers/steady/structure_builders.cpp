// Per-structure records from the culvert and bridge groups that the steady record and
// the unsteady record share.
#include "solvers/steady/structure_builders.hpp"

#include "geometry/processor/si.hpp"
#include "solvers/bridge_interior/face_ineffective.hpp"
#include "solvers/bridge_interior/interior_assembly.hpp"
#include "solvers/bridge_interior/interior_input.hpp"
#include "structures/bridge/abutment.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::steady {
namespace {

using geometry::UnitSystem;

using inputs::entry_or;

// Entry i of a list, or none.
template <class T>
std::optional<T> entry_if(const std::optional<std::vector<T>>& list, std::size_t i) {
    // The default is an empty optional, so an entry that the list does not hold reads as none
    // rather than as a number.
    return entry_or(list, i, std::optional<T>{});
}

// The weir coefficient of a bridge without one: the same broad-crested weir in
// each unit system's form.
constexpr double default_bridge_weir_coeff_us = 2.6;
constexpr double default_bridge_weir_coeff_metric = 1.44;

}  // namespace

// Every value is read from entry `i` of its list, with its own default. Discharge and units come
// from `site`, and so do the invert defaults, so an invert that is not given takes the bed of the
// neighbouring node.
culvert::CulvertSolveParams culvert_params_at(const inputs::CulvertLists& l, std::size_t i, const CulvertSite& site) {
    culvert::CulvertSolveParams p;
    p.q = site.q;
    p.shape_type = entry_or(l.culvert_shape_types, i, 0);
    p.inlet_type = entry_or(l.culvert_inlet_types, i, 0);
    p.span = entry_or(l.culvert_spans, i, 4.0);
    p.rise = entry_or(l.culvert_rises, i, 4.0);
    p.roughness_n = entry_or(l.culvert_roughness_ns, i, 0.013);
    p.length = entry_or(l.culvert_lengths, i, 100.0);
    p.entrance_loss_coeff = entry_or(l.culvert_entrance_loss_coeffs, i, 0.5);
    p.exit_loss_coeff = entry_or(l.culvert_exit_loss_coeffs, i, 1.0);
    p.z_up = entry_or(l.culvert_z_ups, i, site.bed_up);
    p.z_down = entry_or(l.culvert_z_downs, i, site.bed_down);
    p.units = site.units;
    // This reads `p.roughness_n`, so it must stay below the line that sets the barrel n. A missing
    // bottom n then equals the barrel n actually used, whether that came from the list or from
    // 0.013.
    p.manning_n_bottom = entry_or(l.culvert_roughness_n_bottoms, i, p.roughness_n);
    p.depth_bottom_n = entry_or(l.culvert_depth_bottom_ns, i, 0.0);
    p.depth_blocked = entry_or(l.culvert_depth_blockeds, i, 0.0);
    // No entry leaves `crest_elev` empty, which means the culvert has no roadway crest.
    p.crest_elev = entry_if(l.culvert_crest_elevs, i);
    p.weir_coeff = entry_or(l.culvert_weir_coeffs, i, 0.0);
    p.weir_length = entry_or(l.culvert_weir_lengths, i, 0.0);
    // Any count below 2 becomes 1, including 0 and negative counts: for example, 0 gives 1, -3
    // gives 1 and 3 stays 3.
    const std::int32_t barrels = entry_or(l.culvert_barrels, i, 1);
    p.num_barrels = barrels < 2 ? 1 : barrels;
    p.active_barrels = entry_or(l.culvert_active_barrels, i, 0);
    p.skew_deg = entry_or(l.culvert_skew_angles, i, 0.0);
    p.barrel_spans = entry_if(l.culvert_barrel_spans, i);
    p.barrel_rises = entry_if(l.culvert_barrel_rises, i);
    return p;
}

// The unit system only chooses the default weir coefficient; every other value is read as given.
BridgeValues bridge_values_at(const inputs::BridgeLists& l, std::size_t i, UnitSystem units) {
    BridgeValues v;
    v.low_chord = entry_or(l.bridge_low_chords, i, 0.0);
    v.high_chord = entry_or(l.bridge_high_chords, i, 0.0);
    v.pier_width = entry_or(l.bridge_pier_widths, i, 0.0);
    v.num_piers = entry_or(l.bridge_num_piers, i, 0);
    v.pier_shape = entry_or(l.bridge_pier_shapes, i, 0);
    // A weir coefficient in the list is kept whatever the units are. Without one, a US run gets
    // 2.6 and a metric run gets 1.44.
    v.weir_coeff = entry_or(l.bridge_weir_coeffs, i,
                            units == UnitSystem::USCustomary ? default_bridge_weir_coeff_us
                                                             : default_bridge_weir_coeff_metric);
    v.orifice_coeff = entry_or(l.bridge_orifice_coeffs, i, 0.5);
    v.skew_deg = entry_or(l.bridge_skew_angles, i, 0.0);
    v.pier_stations = entry_if(l.bridge_pier_stations, i);
    return v;
}

// The contraction and expansion coefficients come from the run rather than from the lists. The
// fallback orifice coefficient is always 0.8; it is not the 0.5 orifice default that
// `bridge_values_at` uses.
bridge::BridgeParams bridge_params_at(const inputs::BridgeLists& l, std::size_t i, const BridgeRun& run) {
    bridge::BridgeParams p;
    // Only the block widths are reduced to entry `i` here. The other abutment lists are passed
    // whole, together with `i`, for the callee to index.
    p.abutments = bridge::gather_abutment_inputs(
        entry_if(l.bridge_abutment_block_widths, i), l.bridge_abutment_left_widths, l.bridge_abutment_right_widths,
        l.bridge_abutment_left_stations, l.bridge_abutment_right_stations, l.bridge_abutment_left_top_elevations,
        l.bridge_abutment_right_top_elevations, l.bridge_abutment_left_top_profile_stations,
        l.bridge_abutment_left_top_profile_elevations, l.bridge_abutment_right_top_profile_stations,
        l.bridge_abutment_right_top_profile_elevations, i);
    // `assemble_bridge_reach` reads `bridge_lengths` as well, with the same 0.0 default, so the
    // two reads agree.
    p.length = entry_or(l.bridge_lengths, i, 0.0);
    p.wspro_coeff = entry_or(l.bridge_wspro_coeffs, i, 0.8);
    p.coeff_contraction = run.coeff_contraction;
    p.coeff_expansion = run.coeff_expansion;
    p.pressure_flow_coeff_inlet = entry_or(l.bridge_pressure_flow_coeffs_inlet, i, 0.0);
    p.fallback_orifice_coeff = 0.8;
    p.max_weir_submergence = entry_or(l.bridge_max_weir_submergence, i, 0.98);
    p.low_flow_method = entry_or(l.bridge_low_flow_methods, i, 0);
    p.high_flow_method = entry_or(l.bridge_high_flow_methods, i, 0);
    return p;
}

// Each of the three deck lists contributes only entry `i`, or none, and `deck_geometry` decides
// what to build from them.
std::optional<bridge::DeckProfile> bridge_deck_at(const inputs::BridgeLists& l, std::size_t i, UnitSystem units) {
    return bridge::deck_geometry(entry_if(l.bridge_deck_stations, i), entry_if(l.bridge_deck_low_elevations, i),
                                 entry_if(l.bridge_deck_high_elevations, i), units);
}

namespace {

// The four block lists of one face: its own, each falling back on the shared one.
struct FaceLists {
    // These members are references into the bridge lists, so a `FaceLists` is valid only while
    // those lists live. Here it is only built as a temporary inside a single call.
    const std::optional<geometry::PerBridgeValues>& left_stations;
    const std::optional<geometry::PerBridgeValues>& left_elevations;
    const std::optional<geometry::PerBridgeValues>& right_stations;
    const std::optional<geometry::PerBridgeValues>& right_elevations;
};

// Each side pairs the face's own station and elevation lists with the lists shared by both faces,
// and `bridge_ineffective_pair` chooses between them for entry `i`.
std::optional<geometry::IneffectiveFlowAreas> face_blocks(const inputs::BridgeLists& l, const FaceLists& face, std::size_t i) {
    const bridge_interior::BlockValues left = bridge_interior::bridge_ineffective_pair(
        face.left_stations, face.left_elevations, l.bridge_ineffective_left_stations,
        l.bridge_ineffective_left_elevations, i);
    const bridge_interior::BlockValues right = bridge_interior::bridge_ineffective_pair(
        face.right_stations, face.right_elevations, l.bridge_ineffective_right_stations,
        l.bridge_ineffective_right_elevations, i);
    return geometry::ineffective_areas_from_lists(left.stations, left.elevations, right.stations,
                                                  right.elevations);
}

}  // namespace

// This differs from the downstream version only in which face lists it passes.
std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_upstream(const inputs::BridgeLists& l, std::size_t i) {
    return face_blocks(l,
                       {l.bridge_ineffective_left_stations_upstream, l.bridge_ineffective_left_elevations_upstream,
                        l.bridge_ineffective_right_stations_upstream,
                        l.bridge_ineffective_right_elevations_upstream},
                       i);
}

std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_downstream(const inputs::BridgeLists& l, std::size_t i) {
    return face_blocks(l,
                       {l.bridge_ineffective_left_stations_downstream,
                        l.bridge_ineffective_left_elevations_downstream,
                        l.bridge_ineffective_right_stations_downstream,
                        l.bridge_ineffective_right_elevations_downstream},
                       i);
}

namespace {

// Node beds are held in metres; the bridge interior takes them in the run's units.
double bed_in_run_units(double bed_m, UnitSystem units) {
    return length_from_si(bed_m, units);
}

}  // namespace

// The upstream face is node `face` and the downstream face is node `face + 1`, so `face` has to be
// an index that has a following node.
bridge::BridgeInterior assemble_bridge_reach(const inputs::BridgeLists& l, std::size_t i, const reach::NodeList& nodes,
                                     std::size_t face, const BridgeRun& run) {
    const reach::ReachNode& up = checked_at(nodes, face);
    const reach::ReachNode& down = checked_at(nodes, face + 1);
    // Only the skew and the pier stations of these values are used here.
    const BridgeValues values = bridge_values_at(l, i, run.units);
    // The distance between the faces is the difference of their stations: stations 1200 and 1150
    // give 50. The bridge's own length is passed separately, from its list.
    return bridge_interior::assemble_bridge_interior(
        bridge_interior::bridge_interior_input(l, i), up.section, down.section, up.table, down.table,
        bed_in_run_units(up.bed, run.units), bed_in_run_units(down.bed, run.units), run.units, run.num_slices,
        bridge_ineffective_upstream(l, i), bridge_ineffective_downstream(l, i), values.skew_deg, values.pier_stations,
        up.station - down.station, entry_or(l.bridge_lengths, i, 0.0));
}

}  // namespace velmora::steady
