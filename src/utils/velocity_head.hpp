// The velocity head, as every SI energy balance writes it.
#pragma once

#include "utils/units.hpp"

namespace velmora {

// Q² / (2g A²) in metres for discharge q (m³/s) through area a (m²).
inline double velocity_head(double q, double a) { return q * q / (two_g * (a * a)); }

}  // namespace velmora
