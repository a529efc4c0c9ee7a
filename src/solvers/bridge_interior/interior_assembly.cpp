// Assembly of a bridge interior for the bridge hydraulics.
#include "solvers/bridge_interior/interior_assembly.hpp"

#include <utility>

#include "geometry/processor/section_properties.hpp"
#include "geometry/processor/si.hpp"
#include "solvers/bridge_interior/face_ineffective.hpp"
#include "structures/bridge/interior_length.hpp"

namespace velmora::bridge_interior {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;

// A length of a section in the run's units. Feet to metres multiplies, metres to
// feet divides by the same factor, as the inverts and origins of the method do.
double to_run_units(double value, UnitSystem section_units, UnitSystem run_units) {
    return length_between(value, section_units, run_units);
}

struct Face {
    std::optional<CrossSection> section;
    geometry::PropertyTable table;
    double invert = 0.0;  // run units
};

Face face_of(const std::optional<CrossSection>& own, const std::optional<CrossSection>& node_section,
             const geometry::PropertyTable& node_table, double node_bed, UnitSystem run_units,
             std::uint64_t num_slices) {
    Face face{own ? own : node_section, {}, node_bed};
    if (!face.section) {
        face.table = node_table;
        return face;
    }
    face.table = geometry::build_property_table(geometry::section_to_si(*face.section), num_slices);
    // No point gives +infinity, as for any bed of a section without points.
    face.invert = to_run_units(geometry::lowest_elevation(face.section->y), face.section->unit_system, run_units);
    return face;
}

// The given origin, else the left end (lowest point station) of the upstream face.
std::optional<double> opening_origin(const BridgeInteriorInput& input, const std::optional<CrossSection>& upstream,
                                     UnitSystem run_units) {
    if (input.origin) return input.origin;
    if (!upstream) return std::nullopt;
    return to_run_units(geometry::lowest_elevation(upstream->x), upstream->unit_system, run_units);
}

}  // namespace

bridge::BridgeInterior assemble_bridge_interior(
    const BridgeInteriorInput& input, const std::optional<CrossSection>& upstream_node_section,
    const std::optional<CrossSection>& downstream_node_section, const geometry::PropertyTable& upstream_node_table,
    const geometry::PropertyTable& downstream_node_table, double upstream_node_bed, double downstream_node_bed,
    UnitSystem run_units, std::uint64_t num_slices, std::optional<geometry::IneffectiveFlowAreas> upstream_blocks,
    std::optional<geometry::IneffectiveFlowAreas> downstream_blocks, double skew_deg,
    std::optional<std::vector<double>> pier_stations, double first_fallback_length,
    double second_fallback_length) {
    Face up = face_of(input.upstream_section, upstream_node_section, upstream_node_table, upstream_node_bed,
                      run_units, num_slices);
    Face down = face_of(input.downstream_section, downstream_node_section, downstream_node_table,
                        downstream_node_bed, run_units, num_slices);

    bridge::BridgeInterior interior;
    interior.origin = opening_origin(input, up.section, run_units);
    interior.upstream_ineffective =
        face_ineffective_areas(up.section, std::move(upstream_blocks), interior.origin, run_units);
    interior.downstream_ineffective =
        face_ineffective_areas(down.section, std::move(downstream_blocks), interior.origin, run_units);
    interior.interior_length =
        bridge_interior_length(input, first_fallback_length, second_fallback_length, run_units);
    interior.internal_sections = input.internal_sections;
    interior.pier_stations = std::move(pier_stations);
    interior.skew_deg = skew_deg;
    interior.upstream_section = std::move(up.section);
    interior.downstream_section = std::move(down.section);
    interior.upstream_table = std::move(up.table);
    interior.downstream_table = std::move(down.table);
    interior.upstream_invert = up.invert;
    interior.downstream_invert = down.invert;
    return interior;
}

}  // namespace velmora::bridge_interior
