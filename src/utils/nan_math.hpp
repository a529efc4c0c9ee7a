// Larger, smaller and clamp with the handling of NaN stated, never inherited.
#pragma once

#include <cmath>

namespace velmora {

// A NaN operand is ignored: the other operand is the result (NaN only when both are).
inline double max_ignoring_nan(double a, double b) { return std::fmax(a, b); }
inline double min_ignoring_nan(double a, double b) { return std::fmin(a, b); }

// Clamp to [lo, hi]; a NaN value stays NaN so that the caller decides its fate.
inline double clamp_keeping_nan(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace velmora
