// Unit systems, the unit factors and gravity, each defined once, with the named
// conversions every subsystem uses.
#pragma once

#include <cstdint>

namespace velmora {

enum class UnitSystem : std::uint8_t { USCustomary = 0, Metric = 1 };

// Exact by definition of the international foot. Values go to SI by multiplying
// with these factors and come back to US units by dividing by them: multiplying
// by an inverse can differ in the last bit.
constexpr double ft_to_m = 0.3048;
constexpr double ft2_to_m2 = 0.09290304;
constexpr double ft3_to_m3 = 0.028316846592;
// 1.0 / 0.3048 as computed in double precision (not the nearest double to the
// exact quotient); used only where metric ineffective blocks go to feet.
constexpr double m_to_ft = 3.280839895013123;

constexpr double gravity = 9.80665;  // m/s²
constexpr double two_g = 19.6133;    // 2 × 9.80665 m/s², the velocity-head divisor

inline bool is_us(UnitSystem units) { return units == UnitSystem::USCustomary; }
inline bool is_metric(UnitSystem units) { return units == UnitSystem::Metric; }

// A value of a record in `units` to SI, and an SI result back to `units`.
inline double length_to_si(double v, UnitSystem units) { return is_us(units) ? v * ft_to_m : v; }
inline double length_from_si(double v, UnitSystem units) { return is_us(units) ? v / ft_to_m : v; }
inline double area_to_si(double v, UnitSystem units) { return is_us(units) ? v * ft2_to_m2 : v; }
inline double area_from_si(double v, UnitSystem units) { return is_us(units) ? v / ft2_to_m2 : v; }
inline double discharge_to_si(double v, UnitSystem units) { return is_us(units) ? v * ft3_to_m3 : v; }
inline double discharge_from_si(double v, UnitSystem units) { return is_us(units) ? v / ft3_to_m3 : v; }

// The same for computations kept in feet and cubic feet per second: metric values
// enter by dividing by the factors and leave by multiplying with them.
inline double length_to_ft(double v, UnitSystem units) { return is_metric(units) ? v / ft_to_m : v; }
inline double length_from_ft(double v, UnitSystem units) { return is_metric(units) ? v * ft_to_m : v; }
inline double discharge_to_cfs(double v, UnitSystem units) { return is_metric(units) ? v / ft3_to_m3 : v; }
inline double discharge_from_cfs(double v, UnitSystem units) { return is_metric(units) ? v * ft3_to_m3 : v; }

// A length of `from` units in `to` units: unchanged when they agree (a round trip
// through metres could move the last bit), otherwise feet to metres multiplies and
// metres to feet divides by the same factor.
inline double length_between(double v, UnitSystem from, UnitSystem to) {
    if (from == to) return v;
    return length_from_si(length_to_si(v, from), to);
}

}  // namespace velmora
