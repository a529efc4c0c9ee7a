// The key table of BridgeSolveParams.
#include "structures/bridge/bridge_solve_params.hpp"

#include "json/kinds.hpp"
#include "json/record.hpp"

namespace velmora::bridge {

namespace {

using json::F64;
using json::I32;
using json::List;
using json::Opt;
using json::Presence;
using json::Usize;
using P = BridgeSolveParams;
using Number = F64;
using Code = I32;
using OptNumber = Opt<F64>;
using OptNumbers = Opt<List<F64>>;
using OptSection = Opt<geometry::CrossSectionKind>;
using OptSections = Opt<List<geometry::CrossSectionKind>>;

// Keys with a reader default are Defaulted: an absent key leaves the member
// initialiser in place, and their kinds refuse null as a type error; only the
// optional values read null as none.
inline constexpr auto bridge_solve_params_spec = json::record<P>(
    "BridgeSolveParams",
    json::field<&P::q, Number>("q", Presence::Defaulted),
    json::field<&P::low_chord, Number>("low_chord", Presence::Required),
    json::field<&P::high_chord, Number>("high_chord", Presence::Required),
    json::field<&P::z_down, Number>("z_down", Presence::Required),
    json::field<&P::z_up, Number>("z_up", Presence::Required),
    json::field<&P::tw_wsel, Number>("tw_wsel", Presence::Required),
    json::field<&P::units, geometry::UnitSystemKind>("units", Presence::Required),
    json::field<&P::pier_width, Number>("pier_width", Presence::Defaulted),
    json::field<&P::num_piers, Code>("num_piers", Presence::Defaulted),
    json::field<&P::pier_shape_type, Code>("pier_shape_type", Presence::Defaulted),
    json::field<&P::weir_coeff, Number>("weir_coeff", Presence::Defaulted),
    json::field<&P::orifice_coeff, Number>("orifice_coeff", Presence::Defaulted),
    json::field<&P::abutment_block_width, Number>("abutment_block_width", Presence::Defaulted),
    json::field<&P::abutment_left_width, OptNumber>("abutment_left_width", Presence::Optional),
    json::field<&P::abutment_right_width, OptNumber>("abutment_right_width", Presence::Optional),
    json::field<&P::abutment_left_station, OptNumber>("abutment_left_station", Presence::Optional),
    json::field<&P::abutment_right_station, OptNumber>("abutment_right_station", Presence::Optional),
    json::field<&P::abutment_left_top_elevation, OptNumber>("abutment_left_top_elevation",
                                                            Presence::Optional),
    json::field<&P::abutment_right_top_elevation, OptNumber>("abutment_right_top_elevation",
                                                             Presence::Optional),
    json::field<&P::abutment_left_top_profile_stations, OptNumbers>("abutment_left_top_profile_stations",
                                                                    Presence::Optional),
    json::field<&P::abutment_left_top_profile_elevations, OptNumbers>("abutment_left_top_profile_elevations",
                                                                      Presence::Optional),
    json::field<&P::abutment_right_top_profile_stations, OptNumbers>("abutment_right_top_profile_stations",
                                                                     Presence::Optional),
    json::field<&P::abutment_right_top_profile_elevations, OptNumbers>("abutment_right_top_profile_elevations",
                                                                       Presence::Optional),
    json::field<&P::low_flow_method, Code>("low_flow_method", Presence::Defaulted),
    json::field<&P::high_flow_method, Code>("high_flow_method", Presence::Defaulted),
    json::field<&P::length, Number>("length", Presence::Defaulted),
    json::field<&P::wspro_coeff, Number>("wspro_coeff", Presence::Defaulted),
    json::field<&P::coeff_contraction, Number>("coeff_contraction", Presence::Defaulted),
    json::field<&P::coeff_expansion, Number>("coeff_expansion", Presence::Defaulted),
    json::field<&P::pressure_coeff_inlet, Number>("pressure_coeff_inlet", Presence::Defaulted),
    json::field<&P::max_weir_submergence, Number>("max_weir_submergence", Presence::Defaulted),
    json::field<&P::skew_deg, Number>("skew_deg", Presence::Defaulted),
    json::field<&P::pier_stations, OptNumbers>("pier_stations", Presence::Optional),
    json::field<&P::deck_stations, OptNumbers>("deck_stations", Presence::Optional),
    json::field<&P::deck_low_elevations, OptNumbers>("deck_low_elevations", Presence::Optional),
    json::field<&P::deck_high_elevations, OptNumbers>("deck_high_elevations", Presence::Optional),
    json::field<&P::ineffective_left_station, OptNumber>("ineffective_left_station", Presence::Optional),
    json::field<&P::ineffective_left_elevation, OptNumber>("ineffective_left_elevation", Presence::Optional),
    json::field<&P::ineffective_right_station, OptNumber>("ineffective_right_station", Presence::Optional),
    json::field<&P::ineffective_right_elevation, OptNumber>("ineffective_right_elevation", Presence::Optional),
    json::field<&P::ineffective_left_stations, OptNumbers>("ineffective_left_stations", Presence::Optional),
    json::field<&P::ineffective_left_elevations, OptNumbers>("ineffective_left_elevations", Presence::Optional),
    json::field<&P::ineffective_right_stations, OptNumbers>("ineffective_right_stations", Presence::Optional),
    json::field<&P::ineffective_right_elevations, OptNumbers>("ineffective_right_elevations",
                                                             Presence::Optional),
    json::field<&P::ineffective_left_station_upstream, OptNumber>("ineffective_left_station_upstream",
                                                                  Presence::Optional),
    json::field<&P::ineffective_left_elevation_upstream, OptNumber>("ineffective_left_elevation_upstream",
                                                                    Presence::Optional),
    json::field<&P::ineffective_right_station_upstream, OptNumber>("ineffective_right_station_upstream",
                                                                   Presence::Optional),
    json::field<&P::ineffective_right_elevation_upstream, OptNumber>("ineffective_right_elevation_upstream",
                                                                     Presence::Optional),
    json::field<&P::ineffective_left_stations_upstream, OptNumbers>("ineffective_left_stations_upstream",
                                                                    Presence::Optional),
    json::field<&P::ineffective_left_elevations_upstream, OptNumbers>("ineffective_left_elevations_upstream",
                                                                      Presence::Optional),
    json::field<&P::ineffective_right_stations_upstream, OptNumbers>("ineffective_right_stations_upstream",
                                                                     Presence::Optional),
    json::field<&P::ineffective_right_elevations_upstream, OptNumbers>("ineffective_right_elevations_upstream",
                                                                       Presence::Optional),
    json::field<&P::ineffective_left_station_downstream, OptNumber>("ineffective_left_station_downstream",
                                                                    Presence::Optional),
    json::field<&P::ineffective_left_elevation_downstream, OptNumber>("ineffective_left_elevation_downstream",
                                                                      Presence::Optional),
    json::field<&P::ineffective_right_station_downstream, OptNumber>("ineffective_right_station_downstream",
                                                                     Presence::Optional),
    json::field<&P::ineffective_right_elevation_downstream, OptNumber>("ineffective_right_elevation_downstream",
                                                                       Presence::Optional),
    json::field<&P::ineffective_left_stations_downstream, OptNumbers>("ineffective_left_stations_downstream",
                                                                      Presence::Optional),
    json::field<&P::ineffective_left_elevations_downstream, OptNumbers>("ineffective_left_elevations_downstream",
                                                                        Presence::Optional),
    json::field<&P::ineffective_right_stations_downstream, OptNumbers>("ineffective_right_stations_downstream",
                                                                       Presence::Optional),
    json::field<&P::ineffective_right_elevations_downstream, OptNumbers>(
        "ineffective_right_elevations_downstream", Presence::Optional),
    json::field<&P::channel_width, Number>("channel_width", Presence::Defaulted),
    json::field<&P::manning_n, Number>("manning_n", Presence::Defaulted),
    json::field<&P::num_slices, Usize>("num_slices", Presence::Defaulted),
    json::field<&P::xs_up, OptSection>("xs_up", Presence::Optional),
    json::field<&P::xs_down, OptSection>("xs_down", Presence::Optional),
    json::field<&P::opening_reach_station_origin, OptNumber>("opening_reach_station_origin", Presence::Optional),
    json::field<&P::xs_internal, OptSections>("xs_internal", Presence::Optional));

// The table must hold exactly one entry for each id the header promises. It has 67 entries, from q
// at id 0 to xs_internal at id 66, so not_a_bridge_parameter equals the entry count and sits one
// past the last id. Adding or removing a field here, or changing the constant, without changing
// the other stops the build. Otherwise the sentinel could fall on a real field, such as 66 on
// xs_internal. The entries follow the struct's member order, which keeps the ids in declaration
// order; moving an entry renumbers every field after it.
static_assert(bridge_solve_params_spec.fields.size() == not_a_bridge_parameter);

}  // namespace

// The id depends only on the key's text matched against the names in the table above. For example,
// "q" gives 0, "units" gives 6, "num_piers" gives 8 and "xs_internal" gives 66. "Q", or "num_piers
// " with a trailing space, gives not_a_bridge_parameter.
std::size_t bridge_solve_params_field_id(std::string_view key) {
    // The spec is a constexpr object of this file, so the lookup touches no other state and gives
    // the same id for the same key on every call, before or after any read.
    return bridge_solve_params_spec.field_id(key);
}

// Each entry whose key matches a field is converted by that field's kind. F64 is used for plain
// numbers, and I32 for num_piers and the method and shape codes. Usize is used for num_slices, and
// the section kind for xs_up, xs_down and each member of xs_internal. Six keys are Required:
// low_chord, high_chord, z_down, z_up, tw_wsel and units. A Defaulted key that is absent keeps its
// initialiser, so no num_slices gives 50 and no channel_width gives 10.0, but null for it is a
// type error. An Optional key that is absent or null leaves its member empty.
BridgeSolveParams read_bridge_solve_params(json::EntryBuffer& entries) {
    // The buffer is taken by reference and changed. After the call it holds only the entries no
    // field claimed, so what remains can be examined or passed to another reader. On success every
    // member of the returned record is either read from the document or left at its initialiser.
    return json::read_group(entries, bridge_solve_params_spec);
}

}  // namespace velmora::bridge
