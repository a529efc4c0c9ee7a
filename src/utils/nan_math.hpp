// Larger, smaller and clamp with the handling of NaN stated, never inherited.
#pragma once

#include <cmath>

namespace velmora {

// A NaN operand is ignored: the other operand is the result (NaN only when both are).
// Written out as std::fmax/std::fmin behave (ties give the first operand), so the
// compiler can keep them inline in the geometry loops.
inline double max_ignoring_nan(double a, double b) {
    if (a >= b) return a;
    if (a < b) return b;
    return std::isnan(b) ? a : b;
}
inline double min_ignoring_nan(double a, double b) {
    if (a <= b) return a;
    if (a > b) return b;
    return std::isnan(b) ? a : b;
}

// Clamp to [lo, hi]; a NaN value stays NaN so that the caller decides its fate.
inline double clamp_keeping_nan(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace velmora
