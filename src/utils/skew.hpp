// Skew reduction shared by bridges, abutments and culverts.
#pragma once

#include <cmath>

#include "utils/nan_math.hpp"

namespace velmora {

// Degrees to radians by one multiplication with the rounded factor pi / 180,
// which is what the published numbers were computed with.
constexpr double degrees_to_radians = 0.017453292519943295;

// cos of the skew angle, the angle held to [0, 59] degrees; the floor 0.52 keeps a
// heavily skewed opening from vanishing. A negative angle or one that is not a
// number counts as 0 (factor 1): the NaN-ignoring max takes the 0.
inline double skew_factor(double skew_deg) {
    const double a = min_ignoring_nan(max_ignoring_nan(skew_deg, 0.0), 59.0);
    return max_ignoring_nan(std::cos(a * degrees_to_radians), 0.52);
}

}  // namespace velmora
