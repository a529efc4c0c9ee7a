// The length of a bridge along the flow, from the stations of its own sections or,
// without two distinct ones, from the caller's fallbacks.
#pragma once

#include "geometry/unit_system.hpp"
#include "solvers/bridge_interior/interior_input.hpp"

namespace velmora::bridge_interior {

// Metres: the span from the highest to the lowest section station when it exceeds
// 1e-4; else `first_fallback` (m), else `second_fallback` (run units), each when it
// exceeds 1e-4; else 0. Two or more stations of which one is NaN cannot be ordered:
// the call ends with a broken invariant.
double bridge_interior_length(const BridgeInteriorInput& input, double first_fallback, double second_fallback,
                              geometry::UnitSystem run_units);

}  // namespace velmora::bridge_interior
