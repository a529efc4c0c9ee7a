// A bridge's own sections as given, and its length along the flow from the stations
// of those sections or, without two distinct ones, from the caller's fallbacks.
#pragma once

#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/unit_system.hpp"

namespace velmora::bridge {

// Copies exactly as read: every section in its own unit system, the origin in the
// run's units.
struct BridgeInteriorInput {
    std::optional<double> origin;  // origin of the relative block stations, run units
    std::vector<geometry::CrossSection> internal_sections;  // in the given order
    std::optional<geometry::CrossSection> upstream_section;
    std::optional<geometry::CrossSection> downstream_section;
    bool operator==(const BridgeInteriorInput&) const = default;
};

// The section's river station in metres, by its own unit system whatever the run's.
double station_in_metres(const geometry::CrossSection& section);

// Metres: the span from the highest to the lowest section station when it exceeds
// 1e-4; else `first_fallback` (m), else `second_fallback` (run units), each when it
// exceeds 1e-4; else 0. Two or more stations of which one is NaN cannot be ordered:
// the call ends with a broken invariant.
double bridge_interior_length(const BridgeInteriorInput& input, double first_fallback, double second_fallback,
                              geometry::UnitSystem run_units);

}  // namespace velmora::bridge
