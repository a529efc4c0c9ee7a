// Face ineffective areas of a bridge and the choice of its per-bridge block lists.
#include "solvers/bridge_interior/face_ineffective.hpp"

#include <utility>

#include "geometry/processor/section_properties.hpp"
#include "geometry/processor/si.hpp"
#include "inputs/structure_lists.hpp"

namespace velmora::bridge_interior {
namespace {

// A face-specific entry that is empty says nothing and yields to the generic one; a
// generic entry, even empty, is the bridge's answer.
std::vector<double> pick_values(const std::optional<geometry::PerBridgeValues>& primary,
                                const std::optional<geometry::PerBridgeValues>& generic, std::size_t i) {
    // With an empty vector as the fallback, a missing face entry and an empty one are treated
    // alike: both go on to the generic list, whose entry stands even when empty.
    std::vector<double> own = inputs::entry_or(primary, i, std::vector<double>{});
    if (!own.empty()) return own;
    return inputs::entry_or(generic, i, std::vector<double>{});
}

// Stations are kept relative to the opening origin; adding the origin places them on the section's
// station axis. For example, station 5 with origin 120 becomes 125. Elevations are left as they
// are.
void shift_stations(std::vector<geometry::IneffectiveBlock>& blocks, double origin) {
    for (geometry::IneffectiveBlock& b : blocks) b.station = b.station + origin;
}

}  // namespace

// Stations and elevations are picked separately, so one side may take its stations from the face
// list and its elevations from the generic list when only one of the face entries is empty.
BlockValues bridge_ineffective_pair(const std::optional<geometry::PerBridgeValues>& primary_stations,
                                    const std::optional<geometry::PerBridgeValues>& primary_elevations,
                                    const std::optional<geometry::PerBridgeValues>& generic_stations,
                                    const std::optional<geometry::PerBridgeValues>& generic_elevations,
                                    std::size_t i) {
    return {pick_values(primary_stations, generic_stations, i), pick_values(primary_elevations, generic_elevations, i)};
}

namespace {

// The four block lists of one face: its own, each falling back on the shared one.
struct FaceLists {
    // These are references, not copies: a FaceLists must not outlive the BridgeLists whose members
    // it names. The two callers below build it as a temporary that lasts only for the call.
    const std::optional<geometry::PerBridgeValues>& left_stations;
    const std::optional<geometry::PerBridgeValues>& left_elevations;
    const std::optional<geometry::PerBridgeValues>& right_stations;
    const std::optional<geometry::PerBridgeValues>& right_elevations;
};

std::optional<geometry::IneffectiveFlowAreas> face_blocks(const inputs::BridgeLists& l, const FaceLists& face,
                                                          std::size_t i) {
    // Each side pairs the face's own lists with the generic lists of the same side, which are
    // shared by the upstream and downstream faces.
    const BlockValues left = bridge_ineffective_pair(face.left_stations, face.left_elevations,
                                                     l.bridge_ineffective_left_stations,
                                                     l.bridge_ineffective_left_elevations, i);
    const BlockValues right = bridge_ineffective_pair(face.right_stations, face.right_elevations,
                                                      l.bridge_ineffective_right_stations,
                                                      l.bridge_ineffective_right_elevations, i);
    return geometry::ineffective_areas_from_lists(left.stations, left.elevations, right.stations,
                                                  right.elevations);
}

}  // namespace

std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_upstream(const inputs::BridgeLists& l,
                                                                          std::size_t i) {
    // The upstream face supplies its four upstream lists; the downstream function below differs
    // only in the members it names.
    return face_blocks(l,
                       {l.bridge_ineffective_left_stations_upstream, l.bridge_ineffective_left_elevations_upstream,
                        l.bridge_ineffective_right_stations_upstream,
                        l.bridge_ineffective_right_elevations_upstream},
                       i);
}

std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_downstream(const inputs::BridgeLists& l,
                                                                            std::size_t i) {
    return face_blocks(l,
                       {l.bridge_ineffective_left_stations_downstream,
                        l.bridge_ineffective_left_elevations_downstream,
                        l.bridge_ineffective_right_stations_downstream,
                        l.bridge_ineffective_right_elevations_downstream},
                       i);
}

// The blocks are taken by value, so the shift edits this copy and returns it without touching the
// caller's value.
std::optional<geometry::IneffectiveFlowAreas> offset_ineffective_blocks(
    std::optional<geometry::IneffectiveFlowAreas> blocks, std::optional<double> origin) {
    // Relative stations without an origin have no place on the section: dropped.
    if (!geometry::has_blocks(blocks ? &*blocks : nullptr) || !origin) return std::nullopt;
    // Both sides share one origin. The shift runs only after the block and origin checks above, so
    // a result that is dropped is never shifted.
    shift_stations(blocks->left_blocks, *origin);
    shift_stations(blocks->right_blocks, *origin);
    return blocks;
}

std::optional<geometry::IneffectiveFlowAreas> face_ineffective_areas(
    const std::optional<geometry::CrossSection>& face_section, std::optional<geometry::IneffectiveFlowAreas> blocks,
    std::optional<double> origin, geometry::UnitSystem run_units) {
    // The section's own areas win only when they hold at least one block. A section whose areas
    // are present but empty falls through to the per-bridge blocks instead of hiding them.
    if (face_section && face_section->ineffective_flow_areas &&
        geometry::has_blocks(&*face_section->ineffective_flow_areas)) {
        // The surveyed section's own areas outrank the per-bridge blocks.
        return geometry::convert_ineffective_areas(*face_section->ineffective_flow_areas, face_section->unit_system,
                                                   run_units);
    }
    // Per-bridge blocks get no unit conversion here; they are only offset by the origin, or
    // dropped when there is none.
    return offset_ineffective_blocks(std::move(blocks), origin);
}

}  // namespace velmora::bridge_interior
