// The record through which the bridge hydraulics see a bridge: face sections, tables,
// inverts, ineffective areas, piers, skew and interior length.
#pragma once

#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"

namespace velmora::bridge {

struct BridgeInterior {
    std::optional<double> origin;                    // opening origin station, run units
    std::vector<geometry::CrossSection> internal_sections;  // own units
    std::optional<geometry::IneffectiveFlowAreas> upstream_ineffective;    // run units
    std::optional<geometry::IneffectiveFlowAreas> downstream_ineffective;  // run units
    // In their own units when they come from the bridge's input, SI when they are
    // the reach's node sections.
    std::optional<geometry::CrossSection> upstream_section;
    std::optional<geometry::CrossSection> downstream_section;
    std::optional<std::vector<double>> pier_stations;  // run units
    double skew_deg = 0.0;                              // degrees
    double interior_length = 0.0;                       // m
    geometry::PropertyTable upstream_table;             // SI
    geometry::PropertyTable downstream_table;           // SI
    double upstream_invert = 0.0;                       // lowest bed, run units
    double downstream_invert = 0.0;                     // lowest bed, run units
};

}  // namespace velmora::bridge
