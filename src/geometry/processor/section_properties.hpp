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

// At least two stations, as many elevations as stations, stations strictly
// increasing; any other obstruction is ignored without a message.
bool is_valid_obstruction(const BlockedObstruction& obstruction);

// Ineffective areas count only when present with a block on either side; empty
// lists behave exactly as none.
bool has_blocks(const IneffectiveFlowAreas* areas);

// Lowest of the values, those that are not a number ignored; +infinity when none is.
double lowest_elevation(const std::vector<double>& y);

// y at station s on the line from (x0, y0) to (x1, y1); stations closer than 1e-9
// give y0, so that a vertical step never divides by a vanishing width.
double interpolate_elevation(double x0, double y0, double x1, double y1, double s);

// `section` in SI; `ineffective` and `obstructions` may be null (none).
PropertyRow section_properties_at(const CrossSection& section, double z,
                                  const IneffectiveFlowAreas* ineffective,
                                  const std::vector<BlockedObstruction>* obstructions);

}  // namespace velmora::geometry
