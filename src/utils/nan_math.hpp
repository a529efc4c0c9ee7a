// Larger, smaller and clamp with the handling of NaN stated, never inherited.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

// The same value, a NaN taken as equal to any NaN: a station copied from one list to
// another is found again whatever it holds.
inline bool equal_or_both_nan(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The same 64 bits: what a memo compares its keys by, so that 0.0 and -0.0, or two
// NaNs of different payload, are different keys and a kept result is reused only for
// the very inputs it was computed from.
inline bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Lists of the same length whose entries have the same bits in turn.
inline bool same_bits(std::span<const double> a, std::span<const double> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_bits(a[i], b[i])) return false;
    }
    return true;
}

// Both absent, or both present with the same bits. A template, so that a list passed
// as it is compares as a list and is never taken for a present optional one.
template <class T>
bool same_bits(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

}  // namespace velmora
