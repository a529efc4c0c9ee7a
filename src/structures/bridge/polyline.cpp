// Linear interpolation along a polyline.
#include "structures/bridge/polyline.hpp"

#include <cstddef>

#include "utils/broken_invariant.hpp"

namespace velmora::bridge {

double interpolate_along(const std::vector<double>& stations, const std::vector<double>& values, double s) {
    const std::size_t last = stations.size() - 1;
    if (s <= checked_at(stations, 0)) return checked_at(values, 0);
    if (s >= stations[last]) return checked_at(values, last);
    // Some point lies at or beyond s (the last one does); everything before the first
    // such point lies below s, so the bracket has a positive length.
    std::size_t k = 1;
    while (k < last && !(stations[k] >= s)) ++k;
    const double s0 = stations[k - 1];
    const double e0 = checked_at(values, k - 1);
    const double f = (s - s0) / (stations[k] - s0);
    return e0 + (checked_at(values, k) - e0) * f;
}

}  // namespace velmora::bridge
