// BridgeSolveParams, one bridge of a bridge rating curve, with its key table and its
// reader over the entries a document reader kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/unit_system.hpp"
#include "json/value.hpp"

namespace velmora::bridge {

// Stations, lengths, widths and elevations in feet for USCustomary and metres for
// Metric (`units`); angles in degrees; sections in their own `unit_system`. The
// member initialisers are the reader's defaults for keys that are left out; the
// reader converts nothing and checks no range.
struct BridgeSolveParams {
    double q = 0.0;  // a discharge of its own; the rating curve takes q_values instead
    double low_chord = 0.0;   // deck underside
    double high_chord = 0.0;  // deck top
    double z_down = 0.0;      // downstream invert
    double z_up = 0.0;        // upstream invert
    double tw_wsel = 0.0;     // tailwater, the same for every discharge
    geometry::UnitSystem units = geometry::UnitSystem::USCustomary;
    double pier_width = 0.0;
    std::int32_t num_piers = 0;
    std::int32_t pier_shape_type = 0;  // PierShape code
    double weir_coeff = 0.0;           // 1e-6 or less: the rating curve's default
    double orifice_coeff = 0.0;        // 1e-6 or less: the rating curve's default
    double abutment_block_width = 0.0;
    std::optional<double> abutment_left_width;
    std::optional<double> abutment_right_width;
    std::optional<double> abutment_left_station;
    std::optional<double> abutment_right_station;
    std::optional<double> abutment_left_top_elevation;
    std::optional<double> abutment_right_top_elevation;
    std::optional<std::vector<double>> abutment_left_top_profile_stations;
    std::optional<std::vector<double>> abutment_left_top_profile_elevations;
    std::optional<std::vector<double>> abutment_right_top_profile_stations;
    std::optional<std::vector<double>> abutment_right_top_profile_elevations;
    std::int32_t low_flow_method = 0;   // LowFlowMethod code
    std::int32_t high_flow_method = 0;  // HighFlowMethod code
    double length = 0.0;                // bridge length
    double wspro_coeff = 0.8;
    double coeff_contraction = 0.1;
    double coeff_expansion = 0.3;
    double pressure_coeff_inlet = 0.0;
    double max_weir_submergence = 0.98;  // fraction
    double skew_deg = 0.0;
    std::optional<std::vector<double>> pier_stations;
    std::optional<std::vector<double>> deck_stations;
    std::optional<std::vector<double>> deck_low_elevations;
    std::optional<std::vector<double>> deck_high_elevations;
    // Ineffective-flow blocks in three groups of eight: both faces, the upstream face,
    // the downstream face; each with one block per side and a list per side.
    std::optional<double> ineffective_left_station;
    std::optional<double> ineffective_left_elevation;
    std::optional<double> ineffective_right_station;
    std::optional<double> ineffective_right_elevation;
    std::optional<std::vector<double>> ineffective_left_stations;
    std::optional<std::vector<double>> ineffective_left_elevations;
    std::optional<std::vector<double>> ineffective_right_stations;
    std::optional<std::vector<double>> ineffective_right_elevations;
    std::optional<double> ineffective_left_station_upstream;
    std::optional<double> ineffective_left_elevation_upstream;
    std::optional<double> ineffective_right_station_upstream;
    std::optional<double> ineffective_right_elevation_upstream;
    std::optional<std::vector<double>> ineffective_left_stations_upstream;
    std::optional<std::vector<double>> ineffective_left_elevations_upstream;
    std::optional<std::vector<double>> ineffective_right_stations_upstream;
    std::optional<std::vector<double>> ineffective_right_elevations_upstream;
    std::optional<double> ineffective_left_station_downstream;
    std::optional<double> ineffective_left_elevation_downstream;
    std::optional<double> ineffective_right_station_downstream;
    std::optional<double> ineffective_right_elevation_downstream;
    std::optional<std::vector<double>> ineffective_left_stations_downstream;
    std::optional<std::vector<double>> ineffective_left_elevations_downstream;
    std::optional<std::vector<double>> ineffective_right_stations_downstream;
    std::optional<std::vector<double>> ineffective_right_elevations_downstream;
    double channel_width = 10.0;  // width of the default rectangular section
    double manning_n = 0.0;       // roughness of the default rectangular section
    std::uint64_t num_slices = 50;  // levels of each property table
    std::optional<geometry::CrossSection> xs_up;
    std::optional<geometry::CrossSection> xs_down;
    std::optional<double> opening_reach_station_origin;
    std::optional<std::vector<geometry::CrossSection>> xs_internal;
    bool operator==(const BridgeSolveParams&) const = default;
};

// Number of the field that a key names (0 to 66, declaration order), or
// `not_a_bridge_parameter` for any other text; the match is exact and case-sensitive.
constexpr std::size_t not_a_bridge_parameter = 67;
std::size_t bridge_solve_params_field_id(std::string_view key);

// Builds the record from the entries a document reader kept, in document order: the
// entries it claims leave the buffer, unknown keys stay; the first repeated or
// ill-typed parameter fails, then the first missing required key. Messages carry no
// position of their own.
BridgeSolveParams read_bridge_solve_params(json::EntryBuffer& entries);

}  // namespace velmora::bridge
