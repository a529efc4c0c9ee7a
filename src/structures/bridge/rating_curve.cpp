// The bridge rating curve: the record's bridge prepared once for solve_bridge, then
// one solve per discharge.
#include "structures/bridge/rating_curve.hpp"

#include <algorithm>
#include <cstdint>

#include "geometry/processor/property_table.hpp"
#include "geometry/processor/si.hpp"
#include "structures/bridge/bridge_interior.hpp"
#include "structures/bridge/interior_length.hpp"
#include "structures/bridge/bridge_params.hpp"
#include "structures/bridge/deck.hpp"
#include "structures/bridge/solve_bridge.hpp"
#include "utils/memory_plan.hpp"
#include "utils/nan_math.hpp"

namespace velmora::bridge {

namespace {

using geometry::CrossSection;
using geometry::UnitSystem;
using P = BridgeSolveParams;
using OptionalList = std::optional<std::vector<double>>;
using OptionalValue = std::optional<double>;

// Defaults of the rating curve's own; they differ on purpose from those a steady or
// unsteady run applies to its per-bridge lists.
constexpr double default_roughness = 0.03;
constexpr double min_channel_width = 0.001;     // ft or m
constexpr double weir_coeff_us = 2.6;           // C of Q = C L H^1.5, ft^0.5/s
constexpr double weir_coeff_metric = 1.44;      // the same, m^0.5/s
constexpr double default_orifice_coeff = 0.5;
constexpr double default_length_us = 50.0;      // ft
constexpr double default_length_metric = 15.0;  // m
constexpr double shortest_bridge_length = 0.001;  // m; a measured length up to it is none
// A roughness, coefficient or length at or below this counts as not given (an absent
// key reads as 0).
constexpr double unset_threshold = 1e-6;
constexpr std::uint64_t min_levels = 2;

// The keys of the blocks of one side of one face.
struct SideKeys {
    OptionalList P::*stations;
    OptionalList P::*elevations;
    OptionalValue P::*station;
    OptionalValue P::*elevation;
};
struct FaceKeys {
    SideKeys left;
    SideKeys right;
};

constexpr FaceKeys both_faces{
    {&P::ineffective_left_stations, &P::ineffective_left_elevations, &P::ineffective_left_station,
     &P::ineffective_left_elevation},
    {&P::ineffective_right_stations, &P::ineffective_right_elevations, &P::ineffective_right_station,
     &P::ineffective_right_elevation}};
constexpr FaceKeys upstream_face{
    {&P::ineffective_left_stations_upstream, &P::ineffective_left_elevations_upstream,
     &P::ineffective_left_station_upstream, &P::ineffective_left_elevation_upstream},
    {&P::ineffective_right_stations_upstream, &P::ineffective_right_elevations_upstream,
     &P::ineffective_right_station_upstream, &P::ineffective_right_elevation_upstream}};
constexpr FaceKeys downstream_face{
    {&P::ineffective_left_stations_downstream, &P::ineffective_left_elevations_downstream,
     &P::ineffective_left_station_downstream, &P::ineffective_left_elevation_downstream},
    {&P::ineffective_right_stations_downstream, &P::ineffective_right_elevations_downstream,
     &P::ineffective_right_station_downstream, &P::ineffective_right_elevation_downstream}};

SideBlockValues side_values(const P& p, const SideKeys& keys) {
    return {p.*keys.stations, p.*keys.elevations, p.*keys.station, p.*keys.elevation};
}

SideBlockLists side_blocks(const P& p, const SideKeys& own, const SideKeys& shared) {
    return bridge_side_arrays(side_values(p, own), side_values(p, shared));
}

// A face's blocks in the record's units; the face's own keys win over the shared ones.
std::optional<geometry::IneffectiveFlowAreas> face_ineffective_areas(const P& p, const FaceKeys& own) {
    const SideBlockLists left = side_blocks(p, own.left, both_faces.left);
    const SideBlockLists right = side_blocks(p, own.right, both_faces.right);
    return geometry::ineffective_areas_from_lists(left.stations, left.elevations, right.stations,
                                                  right.elevations);
}

std::vector<double> first_given(const OptionalList& list, const OptionalValue& single,
                                const OptionalList& fallback_list, const OptionalValue& fallback_single) {
    if (list && !list->empty()) return *list;
    if (single) return {*single};
    if (fallback_list && !fallback_list->empty()) return *fallback_list;
    if (fallback_single) return {*fallback_single};
    return {};
}

// Everything solve_bridge takes besides the discharge; none of it depends on the
// discharge, so it is built once for the whole curve.
struct PreparedBridge {
    geometry::PropertyTable upstream_table;
    geometry::PropertyTable downstream_table;
    BridgeParams params;
    std::optional<DeckProfile> deck;
    BridgeInterior interior;
    double weir_coeff = 0.0;
    double orifice_coeff = 0.0;
    double bridge_length = 0.0;  // m
};

BridgeParams bridge_params_of(const P& p) {
    BridgeParams params;
    params.abutments = AbutmentInputs{{p.abutment_left_width, p.abutment_left_station, p.abutment_left_top_elevation,
                                       p.abutment_left_top_profile_stations, p.abutment_left_top_profile_elevations},
                                      {p.abutment_right_width, p.abutment_right_station,
                                       p.abutment_right_top_elevation, p.abutment_right_top_profile_stations,
                                       p.abutment_right_top_profile_elevations},
                                      p.abutment_block_width};
    params.length = p.length;
    params.wspro_coeff = p.wspro_coeff;
    params.coeff_contraction = p.coeff_contraction;
    params.coeff_expansion = p.coeff_expansion;
    params.pressure_flow_coeff_inlet = p.pressure_coeff_inlet;
    params.fallback_orifice_coeff = 0.8;
    params.max_weir_submergence = p.max_weir_submergence;
    params.low_flow_method = p.low_flow_method;
    params.high_flow_method = p.high_flow_method;
    return params;
}

// The opening origin is carried for completeness: the given origin, else the lowest
// point station of the upstream section. No value solve_bridge reads depends on it.
std::optional<double> opening_origin(const P& p) {
    if (p.opening_reach_station_origin) return p.opening_reach_station_origin;
    if (!p.xs_up || p.xs_up->x.empty()) return std::nullopt;
    double lowest = p.xs_up->x.front();
    for (double x : p.xs_up->x) lowest = min_ignoring_nan(lowest, x);
    return lowest;
}

PreparedBridge prepare_bridge(const P& p) {
    const bool us = p.units == UnitSystem::USCustomary;
    const std::uint64_t levels = std::max(p.num_slices, min_levels);
    // Both face tables live for the whole curve: planned together, each level a
    // gathered elevation and a row, before the first is built.
    reserve_planned(saturating_product(levels, 2), sizeof(double) + sizeof(geometry::PropertyRow));
    const double roughness = p.manning_n > unset_threshold ? p.manning_n : default_roughness;
    const double width = p.channel_width > min_channel_width ? p.channel_width : min_channel_width;

    PreparedBridge b;
    b.interior.upstream_section =
        p.xs_up ? *p.xs_up : rectangular_cross_section(width, p.z_up, roughness, p.units);
    b.interior.downstream_section =
        p.xs_down ? *p.xs_down : rectangular_cross_section(width, p.z_down, roughness, p.units);
    b.upstream_table = geometry::build_property_table(geometry::section_to_si(*b.interior.upstream_section), levels);
    b.downstream_table =
        geometry::build_property_table(geometry::section_to_si(*b.interior.downstream_section), levels);
    b.params = bridge_params_of(p);
    b.deck = deck_geometry(p.deck_stations, p.deck_low_elevations, p.deck_high_elevations, p.units);

    b.interior.origin = opening_origin(p);
    b.interior.upstream_ineffective = face_ineffective_areas(p, upstream_face);
    b.interior.downstream_ineffective = face_ineffective_areas(p, downstream_face);
    b.interior.pier_stations = p.pier_stations;
    b.interior.skew_deg = p.skew_deg;
    // The faces as used: a default rectangle stands at station 0 and so counts.
    BridgeInteriorInput opening{std::nullopt, p.xs_internal.value_or(std::vector<CrossSection>{}),
                                                 b.interior.upstream_section, b.interior.downstream_section};
    b.interior.interior_length = bridge_interior_length(opening, 0.0, p.length, p.units);

    b.weir_coeff = p.weir_coeff > unset_threshold ? p.weir_coeff : (us ? weir_coeff_us : weir_coeff_metric);
    b.orifice_coeff = p.orifice_coeff > unset_threshold ? p.orifice_coeff : default_orifice_coeff;

    // Only the sections the record gives measure the bridge length here.
    opening.upstream_section = p.xs_up;
    opening.downstream_section = p.xs_down;
    const double given = bridge_interior_length(opening, 0.0, p.length, p.units);
    if (given > shortest_bridge_length) {
        b.bridge_length = given;
    } else {
        const double length = p.length > unset_threshold ? p.length : (us ? default_length_us : default_length_metric);
        b.bridge_length = length_to_si(length, p.units);
    }
    return b;
}

}  // namespace

CrossSection rectangular_cross_section(double width, double bed, double n, UnitSystem units) {
    CrossSection section;
    section.station = 0.0;
    section.x = {0.0, 0.0, width, width};
    section.y = {bed + 10.0, bed, bed, bed + 10.0};
    section.n_stations = {0.0};
    section.n_values = {max_ignoring_nan(n, 0.01)};
    section.unit_system = units;
    return section;
}

SideBlockLists bridge_side_arrays(const SideBlockValues& primary, const SideBlockValues& fallback) {
    return {first_given(primary.stations, primary.station, fallback.stations, fallback.station),
            first_given(primary.elevations, primary.elevation, fallback.elevations, fallback.elevation)};
}

BridgeRatingCurveResult compute_bridge_rating_curve(const BridgeRatingCurveInputs& inputs) {
    const P& p = inputs.params;
    const std::size_t n = inputs.q_values.size();
    BridgeRatingCurveResult result;
    json::reserve_columns(result, bridge_rating_columns, n);
    if (n == 0) return result;

    const PreparedBridge b = prepare_bridge(p);
    const BridgeOptions options{.low_chord = p.low_chord, .high_chord = p.high_chord, .pier_width = p.pier_width,
                                .num_piers = p.num_piers, .pier_shape = p.pier_shape_type,
                                .weir_coeff = b.weir_coeff, .orifice_coeff = b.orifice_coeff, .z_down = p.z_down,
                                .z_up = p.z_up, .units = p.units, .bridge_length = b.bridge_length,
                                .deck = b.deck ? &*b.deck : nullptr, .interior = &b.interior};
    const BridgeContexts contexts = build_bridge_contexts(options, b.params);
    for (const double q : inputs.q_values) {
        const BridgeSolveResult row =
            solve_bridge(q, p.tw_wsel, options, b.params, contexts, {b.upstream_table, b.downstream_table});
        result.q.push_back(q);
        json::append_entries(result, bridge_rating_columns, row);
    }
    return result;
}

}  // namespace velmora::bridge
