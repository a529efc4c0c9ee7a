// A bridge's own sections (faces, internal sections, opening origin) gathered from
// the per-bridge lists, and the ordered sections it brings into the reach.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "inputs/structure_lists.hpp"
#include "structures/bridge/interior_length.hpp"

namespace velmora::bridge_interior {

// The bridge hydraulics define a bridge's own sections and its length; the reach
// gathers and places them.
using bridge::BridgeInteriorInput;
using bridge::bridge_interior_length;
using bridge::station_in_metres;

// One section that is to enter the reach's node lists.
struct OpeningSection {
    std::optional<geometry::CrossSection> section;  // own units; none for a face without one
    double station = 0.0;                           // reach station where it enters, m
    bool operator==(const OpeningSection&) const = default;
};


// Bridge i's inputs; lists that are absent or shorter than i + 1 give no input.
BridgeInteriorInput bridge_interior_input(const inputs::BridgeLists& bridges, std::size_t i);

// Upstream face at `upstream_station`, internal sections at their own stations in
// input order, downstream face at `downstream_station` (all m). Empty for a bridge
// with no section of its own whose faces coincide within 1e-4.
std::vector<OpeningSection> opening_sections(const BridgeInteriorInput& input, double upstream_station,
                                             double downstream_station);

}  // namespace velmora::bridge_interior
