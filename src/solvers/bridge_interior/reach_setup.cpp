// Bridge sections into a steady reach or an unsteady grid.
#include "solvers/bridge_interior/reach_setup.hpp"

#include <utility>

#include "geometry/processor/si.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"

namespace velmora::bridge_interior {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;

struct BridgeOpenings {
    std::vector<FaceStations> faces;       // one pair per bridge, in bridge order
    std::vector<OpeningSection> openings;  // of all bridges, in bridge order
};

// `bridge_stations` is present.
BridgeOpenings gather_openings(const inputs::BridgeLists& lists, UnitSystem run_units) {
    BridgeOpenings out;
    for (std::size_t i = 0; i < lists.bridge_stations->size(); ++i) {
        const double s = length_to_si((*lists.bridge_stations)[i], run_units);
        const double l = length_to_si(
            inputs::entry_or(lists.bridge_lengths, i, inputs::bridge_list_defaults.bridge_lengths.number()), run_units);
        BridgeInteriorInput input = bridge_interior_input(lists, i);
        const FaceStations faces = bridge_face_stations(input, s, l);
        out.faces.push_back(faces);
        // Only the faces become nodes; a node inside the opening would part them.
        input.internal_sections.clear();
        std::vector<OpeningSection> openings = opening_sections(input, faces.upstream, faces.downstream);
        for (OpeningSection& o : openings) out.openings.push_back(std::move(o));
    }
    return out;
}

}  // namespace

FaceStations bridge_face_stations(const BridgeInteriorInput& input, double station, double length) {
    const bool has_length = length > 0.0;
    if (input.upstream_section && input.downstream_section) {
        // Faces given the wrong way round still span the same opening; a NaN face
        // is ignored and both faces take the other.
        const double u = station_in_metres(*input.upstream_section);
        const double d = station_in_metres(*input.downstream_section);
        return {max_ignoring_nan(u, d), min_ignoring_nan(u, d)};
    }
    if (input.upstream_section) {
        const double u = station_in_metres(*input.upstream_section);
        return {u, has_length ? u - length : u};
    }
    if (input.downstream_section) {
        const double d = station_in_metres(*input.downstream_section);
        return {has_length ? d + length : d, d};
    }
    if (has_length) return {station + length / 2.0, station - length / 2.0};
    return {station, station};
}

std::vector<std::optional<std::size_t>> setup_bridge_interiors(const inputs::BridgeLists& bridges,
                                                               UnitSystem run_units, std::uint64_t num_slices,
                                                               reach::NodeList& nodes, reach::CarriedValues carried) {
    if (!bridges.bridge_stations) return {};
    BridgeOpenings placed = gather_openings(bridges, run_units);
    take_out_enclosed_nodes(nodes, placed.faces, carried);
    insert_opening_sections(nodes, std::move(placed.openings), num_slices, carried);
    return locate_bridge_faces(placed.faces, nodes);
}

void align_grid_sections(reach::NodeList& nodes) {
    for (reach::ReachNode& node : nodes) {
        // Every grid node starts with a section and every inserted node receives
        // one; a node without one means the grid was built wrongly.
        if (!node.section) broken_invariant("unsteady reach grid requires a cross-section at every node");
        node.section->station = node.station;
    }
}

}  // namespace velmora::bridge_interior
