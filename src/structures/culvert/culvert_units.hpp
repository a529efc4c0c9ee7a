// Unit factors and gravity of the culvert hydraulics, which work in feet and cubic
// feet per second whatever the units of the record.
#pragma once

#include "geometry/unit_system.hpp"

namespace velmora::culvert {

// Exact by definition of the international foot. Metric values enter the feet form
// by dividing by these factors and leave it by multiplying with them.
constexpr double ft_to_m = 0.3048;
constexpr double ft3_to_m3 = 0.028316846592;

constexpr double g_ft = 32.17404856;       // ft/s²
constexpr double two_g_ft = 64.34809712;   // 2g, the velocity-head divisor, ft/s²
constexpr double manning_us = 1.486;       // Manning constant in feet and seconds

inline bool is_metric(geometry::UnitSystem units) { return units == geometry::UnitSystem::Metric; }

// A length or elevation of the record in feet.
inline double length_in_ft(double v, geometry::UnitSystem units) {
    return is_metric(units) ? v / ft_to_m : v;
}
// A discharge of the record in cubic feet per second.
inline double discharge_in_cfs(double v, geometry::UnitSystem units) {
    return is_metric(units) ? v / ft3_to_m3 : v;
}
// Feet and cubic feet per second back to the record's units.
inline double length_from_ft(double v, geometry::UnitSystem units) {
    return is_metric(units) ? v * ft_to_m : v;
}
inline double discharge_from_cfs(double v, geometry::UnitSystem units) {
    return is_metric(units) ? v * ft3_to_m3 : v;
}

}  // namespace velmora::culvert
