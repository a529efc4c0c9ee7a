// Assembly of a bridge interior for the bridge hydraulics.
#include "solvers/bridge_interior/interior_assembly.hpp"

#include <utility>

#include "geometry/processor/section_properties.hpp"
#include "geometry/processor/si.hpp"
#include "solvers/bridge_interior/face_ineffective.hpp"
#include "structures/bridge/interior_length.hpp"
#include "utils/units.hpp"

namespace velmora::bridge_interior {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;

// A length of a section in the run's units. Feet to metres multiplies, metres to
// feet divides by the same factor, as the inverts and origins of the method do.
double to_run_units(double value, UnitSystem section_units, UnitSystem run_units) {
    return length_between(value, section_units, run_units);
}

// One resolved face: the section chosen for it, the property table the hydraulics use, and its
// invert, kept in run units whatever units the section is in.
struct Face {
    std::optional<CrossSection> section;
    geometry::PropertyTable table;
    double invert = 0.0;  // run units
};

Face face_of(const std::optional<CrossSection>& own, const FaceNode& node, UnitSystem run_units,
             std::uint64_t num_slices) {
    // The bridge's own section takes precedence over the node's, and the invert starts as the
    // node's bed, which is already in run units. It is replaced only once a section is found.
    Face face{own ? own : node.section, {}, node.bed};
    if (!face.section) {
        // With no section anywhere, the node's table is copied and the node's bed stays as the
        // invert.
        face.table = node.table;
        return face;
    }
    // The table is rebuilt from the chosen section even when that section came from the node, so
    // node.table is used only in the sectionless case.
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
    // lowest_elevation is applied here to the stations x, not to the elevations y, so the origin
    // is the face's leftmost station converted to run units.
    return to_run_units(geometry::lowest_elevation(upstream->x), upstream->unit_system, run_units);
}

}  // namespace

bridge::BridgeInterior assemble_bridge_interior(InteriorInputs own, const BridgeSite& site, UnitSystem run_units,
                                                std::uint64_t num_slices) {
    const BridgeInteriorInput& input = own.input;
    Face up = face_of(input.upstream_section, site.upstream, run_units, num_slices);
    Face down = face_of(input.downstream_section, site.downstream, run_units, num_slices);

    bridge::BridgeInterior interior;
    // The origin has to be set before the ineffective areas are built, because both faces' blocks
    // are placed relative to it.
    interior.origin = opening_origin(input, up.section, run_units);
    interior.upstream_ineffective =
        face_ineffective_areas(up.section, std::move(own.upstream_blocks), interior.origin, run_units);
    interior.downstream_ineffective =
        face_ineffective_areas(down.section, std::move(own.downstream_blocks), interior.origin, run_units);
    // The length comes from the input's section stations first, then from node_distance (m), then
    // from own.bridge_length (run units). For example, sections at stations 105 and 100 give 5 m.
    interior.interior_length = bridge_interior_length(input, site.node_distance, own.bridge_length, run_units);
    interior.internal_sections = input.internal_sections;
    interior.pier_stations = std::move(own.pier_stations);
    interior.skew_deg = own.skew_deg;
    // The sections are moved out only after the origin and the ineffective areas have read them.
    interior.upstream_section = std::move(up.section);
    interior.downstream_section = std::move(down.section);
    interior.upstream_table = std::move(up.table);
    interior.downstream_table = std::move(down.table);
    // A face section without points leaves +infinity here.
    interior.upstream_invert = up.invert;
    interior.downstream_invert = down.invert;
    return interior;
}

InteriorInputs interior_inputs_at(const inputs::BridgeLists& lists, std::size_t i, double bridge_length) {
    using inputs::entry_if;
    using inputs::entry_or;
    InteriorInputs own;
    own.input = bridge_interior_input(lists, i);
    own.upstream_blocks = bridge_ineffective_upstream(lists, i);
    own.downstream_blocks = bridge_ineffective_downstream(lists, i);
    // An absent or short skew list falls back to the list default.
    own.skew_deg = entry_or(lists.bridge_skew_angles, i, inputs::bridge_list_defaults.bridge_skew_angles.number());
    own.pier_stations = entry_if(lists.bridge_pier_stations, i);
    own.bridge_length = bridge_length;
    return own;
}

bridge::BridgeInterior assemble_bridge_reach(InteriorInputs own, const reach::ReachNode& up,
                                             const reach::ReachNode& down, UnitSystem run_units,
                                             std::uint64_t num_slices) {
    // Sections and tables are borrowed by reference, and only the beds are converted from SI.
    // Stations 250 and 240 give a node distance of 10 m.
    const BridgeSite site{{up.section, up.table, length_from_si(up.bed, run_units)},
                          {down.section, down.table, length_from_si(down.bed, run_units)},
                          up.station - down.station};
    return assemble_bridge_interior(std::move(own), site, run_units, num_slices);
}

}  // namespace velmora::bridge_interior
