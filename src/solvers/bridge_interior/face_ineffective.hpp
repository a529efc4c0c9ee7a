// Ineffective flow areas at a bridge's faces: a face section's own areas, or the
// per-bridge blocks of the face's lists measured from the opening origin.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/ineffective_blocks.hpp"
#include "geometry/unit_system.hpp"
#include "inputs/structure_lists.hpp"

namespace velmora::bridge_interior {

// Block stations and elevations of one side of one face of one bridge.
struct BlockValues {
    std::vector<double> stations;
    std::vector<double> elevations;
    bool operator==(const BlockValues&) const = default;
};

// Stations and elevations chosen each on its own: the face list's entry i when it is
// given and not empty, else the generic list's entry i when given (even empty), else
// nothing.
BlockValues bridge_ineffective_pair(const std::optional<geometry::PerBridgeValues>& primary_stations,
                                    const std::optional<geometry::PerBridgeValues>& primary_elevations,
                                    const std::optional<geometry::PerBridgeValues>& generic_stations,
                                    const std::optional<geometry::PerBridgeValues>& generic_elevations,
                                    std::size_t i);

// The blocks of bridge i's upstream (downstream) face, in the run's units, their
// stations relative to the opening; none when neither side has a block. Each of the
// four lists is the face's own entry when given and not empty, else the entry of the
// list shared by both faces.
std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_upstream(const inputs::BridgeLists& lists,
                                                                          std::size_t i);
std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_downstream(const inputs::BridgeLists& lists,
                                                                            std::size_t i);

// Per-bridge blocks (stations relative to the opening) with the origin added to
// every station; none without blocks or without an origin.
std::optional<geometry::IneffectiveFlowAreas> offset_ineffective_blocks(
    std::optional<geometry::IneffectiveFlowAreas> blocks, std::optional<double> origin);

// A face section's own areas (with a block on either side) in the run's units; else
// the per-bridge blocks offset by the origin.
std::optional<geometry::IneffectiveFlowAreas> face_ineffective_areas(
    const std::optional<geometry::CrossSection>& face_section, std::optional<geometry::IneffectiveFlowAreas> blocks,
    std::optional<double> origin, geometry::UnitSystem run_units);

}  // namespace velmora::bridge_interior
