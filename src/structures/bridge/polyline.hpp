// Elevation along a polyline of (station, elevation) points: deck tops and abutment
// top profiles.
#pragma once

#include <vector>

namespace velmora::bridge {

// Linear interpolation at station s, held at the first value for s at or before the
// first station and at the last value for s at or after the last; in between, the
// first point at or beyond s and the one before it bracket s. Unsorted stations are
// used as given. `values` must be at least as long as `stations` (at least 1).
double interpolate_along(const std::vector<double>& stations, const std::vector<double>& values, double s);

}  // namespace velmora::bridge
