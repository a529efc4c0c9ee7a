// Gathering one bridge's sections from the steady or unsteady per-bridge lists and
// ordering them into the sections that enter the reach.
#include "solvers/bridge_interior/interior_input.hpp"

#include "geometry/processor/si.hpp"
#include "utils/stations.hpp"

namespace velmora::bridge_interior {

BridgeInteriorInput bridge_interior_input(const inputs::BridgeLists& bridges, std::size_t i) {
    using inputs::entry_or;
    BridgeInteriorInput input;
    input.upstream_section = entry_or(bridges.bridge_upstream_cross_sections, i, input.upstream_section);
    input.downstream_section = entry_or(bridges.bridge_downstream_cross_sections, i, input.downstream_section);
    input.internal_sections = entry_or(bridges.bridge_internal_cross_sections, i, input.internal_sections);
    input.origin = entry_or(bridges.bridge_opening_reach_station_origins, i, input.origin);
    return input;
}

std::vector<OpeningSection> opening_sections(const BridgeInteriorInput& input, double upstream_station,
                                             double downstream_station) {
    const bool has_sections =
        input.upstream_section || input.downstream_section || !input.internal_sections.empty();
    // Faces that are one station with nothing to place add no node: the bridge is
    // found between existing nodes. NaN faces fail the test; ordering them ends the call.
    if (!has_sections && same_place(upstream_station, downstream_station)) return {};

    std::vector<OpeningSection> openings;
    openings.reserve(input.internal_sections.size() + 2);
    // A face takes the station the caller derived, never its section's own.
    openings.push_back({input.upstream_section, upstream_station});
    for (const geometry::CrossSection& s : input.internal_sections) openings.push_back({s, station_in_metres(s)});
    openings.push_back({input.downstream_section, downstream_station});
    return openings;
}

}  // namespace velmora::bridge_interior
