// CulvertSolveParams, one culvert at one discharge, with its key table, its reader
// over kept entries and the normalised working copy every culvert operation uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/unit_system.hpp"
#include "json/value.hpp"

namespace velmora::culvert {

// Lengths, elevations, discharges and velocities are in the units that `units`
// names: ft, cfs and ft/s for USCustomary; m, m³/s and m/s for Metric. The member
// initialisers are the reader's defaults for keys that are left out.
struct CulvertSolveParams {
    double q = 0.0;                    // discharge
    std::int32_t shape_type = 0;       // CulvertShape code; outside 0..6 Circular
    std::int32_t inlet_type = 0;       // CulvertInletType code; 0 Automatic
    double span = 0.0;                 // horizontal width of one barrel
    double rise = 0.0;                 // invert to crown
    double roughness_n = 0.0;          // Manning n of the barrel
    double length = 0.0;               // barrel length
    double entrance_loss_coeff = 0.0;  // ke; also picks the automatic inlet row
    double exit_loss_coeff = 0.0;      // kx
    double z_down = 0.0;               // outlet invert elevation
    double z_up = 0.0;                 // inlet invert elevation
    double tw_wsel = 0.0;              // tailwater elevation at the outlet
    geometry::UnitSystem units = geometry::UnitSystem::USCustomary;
    double manning_n_bottom = 0.0;     // Manning n of the bottom zone; 0 means roughness_n
    double depth_bottom_n = 0.0;       // top of the bottom roughness zone above the invert
    double depth_blocked = 0.0;        // top of the blocked (sediment) layer above the invert
    double ds_velocity = 0.0;          // channel velocity below the outlet
    double us_velocity = 0.0;          // approach velocity above the inlet
    std::optional<double> crest_elev;  // roadway crest; none: no flow over the road
    double weir_coeff = 0.0;           // C of Q = C L h^1.5; 0 or less: 2.6 in the feet form
    double weir_length = 0.0;          // L; 0 or less: the skewed sum of the spans
    std::int32_t num_barrels = 1;      // below 1 counts as 1
    std::int32_t active_barrels = 0;   // below 1 or above num_barrels: num_barrels
    double skew_deg = 0.0;             // skew of the barrels, degrees
    std::optional<std::vector<double>> barrel_spans;  // per barrel; beyond the end: span
    std::optional<std::vector<double>> barrel_rises;  // per barrel; beyond the end: rise
};

// Number of the field that a key names (0 to 25, declaration order), or
// `not_a_culvert_parameter` for any other text; the match is exact and case-sensitive.
constexpr std::size_t not_a_culvert_parameter = 26;
std::size_t culvert_solve_params_field_id(std::string_view key);

// Builds the record from the entries a document reader kept, in document order:
// unknown keys are passed over, the first repeated or ill-typed parameter fails, then
// the first missing required key. Messages carry no position of their own.
CulvertSolveParams read_culvert_solve_params(json::EntryBuffer& entries);

// The copy every culvert operation works on: a bottom roughness of exactly 0 (either
// sign) takes roughness_n; fewer than 1 barrel counts as 1; an active count below 1
// or above the barrels counts as all barrels.
CulvertSolveParams working_copy(const CulvertSolveParams& params);

}  // namespace velmora::culvert
