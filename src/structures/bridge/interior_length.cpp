// Interior length of one bridge.
#include "structures/bridge/interior_length.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/processor/si.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::bridge {
namespace {

// Lengths up to this are no length: sections at one station, or an unset fallback.
constexpr double shortest_length = 1e-4;  // m

}  // namespace

double station_in_metres(const geometry::CrossSection& section) {
    return length_to_si(section.station, section.unit_system);
}

double bridge_interior_length(const BridgeInteriorInput& input, double first_fallback, double second_fallback,
                              geometry::UnitSystem run_units) {
    std::vector<double> stations;
    stations.reserve(input.internal_sections.size() + 2);
    if (input.upstream_section) stations.push_back(station_in_metres(*input.upstream_section));
    for (const geometry::CrossSection& s : input.internal_sections) stations.push_back(station_in_metres(s));
    if (input.downstream_section) stations.push_back(station_in_metres(*input.downstream_section));

    if (stations.size() >= 2) {
        for (double s : stations) {
            if (std::isnan(s)) broken_invariant("bridge section station is not a number and cannot be ordered");
        }
        std::stable_sort(stations.begin(), stations.end(), [](double a, double b) { return a > b; });
        // The sum of the steps, in order from upstream, rather than one difference:
        // it is the length the method defines, bit for bit.
        double length = 0.0;
        for (std::size_t k = 1; k < stations.size(); ++k) length += std::abs(stations[k - 1] - stations[k]);
        if (length > shortest_length) return length;
    }
    if (first_fallback > shortest_length) return first_fallback;
    const double second_m = length_to_si(second_fallback, run_units);
    if (second_m > shortest_length) return second_m;
    return 0.0;
}

}  // namespace velmora::bridge
