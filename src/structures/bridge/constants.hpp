// Gravity and the velocity head, as every bridge computation writes them.
#pragma once

namespace velmora::bridge {

constexpr double gravity = 9.80665;   // m/s²
constexpr double two_g = 19.6133;     // 2 × 9.80665 m/s², the velocity-head divisor
constexpr double cfs_to_cms = 0.028316846592;  // ft³/s to m³/s, exact

// Q² / (2g A²) in metres for discharge q (m³/s) through area a (m²).
inline double velocity_head(double q, double a) { return q * q / (two_g * (a * a)); }

}  // namespace velmora::bridge
