// The input record of a steady run and its JSON reader (object and positional-array
// form, 88 fields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/cross_section.hpp"
#include "inputs/structure_lists.hpp"
#include "json/reader.hpp"

namespace velmora::inputs {

// Values exactly as the document gave them, in the units of the run (those of the
// first cross section, Metric without one). Nothing is defaulted here: the
// computation that reads a field applies its own default when it is none or a
// per-structure list has no entry for a structure.
struct SteadyInputs {
    // Reach and scheme settings (fields 0 to 8).
    std::vector<geometry::CrossSection> cross_sections;  // any order
    double flow_rate = 0.0;                               // cfs or m³/s
    std::optional<std::uint64_t> num_slices;              // levels of each property table
    std::optional<double> coeff_contraction;
    std::optional<double> coeff_expansion;
    std::uint8_t regime = 0;                              // ProfileRegime code; 3..255 run no sweep
    std::optional<double> downstream_wsel;                // known elevation at the downstream end
    std::optional<double> upstream_wsel;                  // known elevation at the upstream end
    std::optional<double> max_spacing;                    // wider gaps get interpolated sections

    // Culverts (fields 9 to 30) and bridges (fields 31 to 76), one entry per structure;
    // their keys stand among the record's own.
    CulvertLists culverts;
    BridgeLists bridges;

    // Boundary conditions (fields 77 to 84); BoundaryConditionType codes.
    std::optional<std::int32_t> downstream_bc_type;
    std::optional<double> downstream_bc_slope;
    std::optional<std::vector<double>> downstream_bc_rating_q;
    std::optional<std::vector<double>> downstream_bc_rating_wsel;  // paired with the discharges
    std::optional<std::int32_t> upstream_bc_type;
    std::optional<double> upstream_bc_slope;
    std::optional<std::vector<double>> upstream_bc_rating_q;
    std::optional<std::vector<double>> upstream_bc_rating_wsel;

    // Tributary junction (fields 85 to 87).
    std::optional<std::vector<geometry::CrossSection>> tributary_cross_sections;
    std::optional<double> tributary_flow_rate;
    std::optional<double> junction_main_station;  // main-reach station the tributary joins

    bool operator==(const SteadyInputs&) const = default;
};

// The number of fields; `steady_inputs_field_id` gives this for a key that names none.
inline constexpr std::size_t steady_inputs_field_count = 88;

// Index of the field whose key equals `key` byte for byte, else 88. Never fails and
// allocates nothing.
std::size_t steady_inputs_field_id(std::string_view key);

// One document value: an object by key or an array by position (the first nine
// positions required, the rest may be left off). Throws json::Error; messages made
// without a position get the one after the closing bracket or brace.
SteadyInputs deserialize_steady_inputs(json::Reader& r);

}  // namespace velmora::inputs
