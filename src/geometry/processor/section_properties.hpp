// Hydraulic properties of one section at one water-surface elevation, in SI.
#pragma once

#include <vector>

#include "geometry/cross_section.hpp"

namespace velmora::geometry {

// Eight numbers of a section at one water-surface elevation, all SI; the zero row
// of an elevation z is z followed by seven zeros.
struct PropertyRow {
    double wsel = 0.0;                    // m
    double area = 0.0;                    // m²
    double wetted_perimeter = 0.0;        // m
    double top_width = 0.0;               // m
    double conveyance = 0.0;              // m³/s, Manning constant 1
    double channel_area = 0.0;            // m², between the banks
    double effective_area = 0.0;          // m², without ineffective pieces
    double effective_channel_area = 0.0;  // m²
    bool operator==(const PropertyRow&) const = default;
};

// `section` in SI; `ineffective` and `obstructions` may be null (none).
PropertyRow section_properties_at(const CrossSection& section, double z,
                                  const IneffectiveFlowAreas* ineffective,
                                  const std::vector<BlockedObstruction>* obstructions);

}  // namespace velmora::geometry
