// Abutment records and the part of the opening they take at a water level.
#include "structures/bridge/abutment.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/processor/si.hpp"
#include "structures/bridge/polyline.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"

namespace velmora::bridge {
namespace {

using geometry::UnitSystem;

// A width (or block width) at or below this, in the units compared, is no abutment.
constexpr double min_abutment_width = 1e-6;
// Profile stations this far outside the footprint still count as on its edge.
constexpr double breakpoint_reach = 1e-9;
// Breakpoints closer than this are one breakpoint.
constexpr double breakpoint_merge = 1e-6;
// Water shallower than this over the top does not count as overtopping.
constexpr double min_overtopping_depth = 1e-6;

double to_metres(double v, UnitSystem units) { return length_to_si(v, units); }

// A profile list of fewer than two values describes no profile.
std::vector<double> profile_in_metres(std::optional<std::vector<double>> values, UnitSystem units) {
    if (!values || values->size() < 2) return {};
    for (double& v : *values) v = to_metres(v, units);
    return std::move(*values);
}

bool has_usable_profile(const Abutment& a) {
    return a.top_profile_stations.size() >= 2 && a.top_profile_stations.size() == a.top_profile_elevations.size();
}

// Skew divides the width; the floor 0.52 repeats the skew factor's own floor for a
// factor handed in from elsewhere.
double skewed_width(double width_m, double skew_factor) {
    return width_m / max_ignoring_nan(skew_factor, 0.52);
}

struct Footprint {
    double start;
    double end;
};

Footprint footprint(const Abutment& a, bool is_left) {
    if (is_left) return {a.station, a.station + a.width};
    return {a.station - a.width, a.station};
}

// Depth of water above the top at s; a level that is not a number stands on nothing.
double depth_over_top(const Abutment& a, double level, double fallback_top, double s) {
    return max_ignoring_nan(level - abutment_top_at(a, s, fallback_top), 0.0);
}

double trapezoid(double width, double d0, double d1) { return 0.5 * (d0 + d1) * width; }

double wet_width(double width, double d0, double d1) {
    return d0 > min_overtopping_depth || d1 > min_overtopping_depth ? width : 0.0;
}

}  // namespace

AbutmentInputs gather_abutment_inputs(const inputs::BridgeLists& l, std::size_t i) {
    using inputs::entry_if;
    AbutmentInputs in;
    in.left = {entry_if(l.bridge_abutment_left_widths, i), entry_if(l.bridge_abutment_left_stations, i),
               entry_if(l.bridge_abutment_left_top_elevations, i),
               entry_if(l.bridge_abutment_left_top_profile_stations, i),
               entry_if(l.bridge_abutment_left_top_profile_elevations, i)};
    in.right = {entry_if(l.bridge_abutment_right_widths, i), entry_if(l.bridge_abutment_right_stations, i),
                entry_if(l.bridge_abutment_right_top_elevations, i),
                entry_if(l.bridge_abutment_right_top_profile_stations, i),
                entry_if(l.bridge_abutment_right_top_profile_elevations, i)};
    in.block_width = entry_if(l.bridge_abutment_block_widths, i).value_or(0.0);
    return in;
}

std::optional<Abutment> build_abutment(AbutmentSide side, double default_station, UnitSystem units,
                                       double skew_factor) {
    // Judged in the input units, before conversion.
    const double width = side.width.value_or(0.0);
    if (width <= min_abutment_width) return std::nullopt;
    Abutment a;
    a.top_profile_stations = profile_in_metres(std::move(side.top_profile_stations), units);
    a.top_profile_elevations = profile_in_metres(std::move(side.top_profile_elevations), units);
    a.station = side.station ? to_metres(*side.station, units) : default_station;
    if (side.top_elevation) a.top_elevation = to_metres(*side.top_elevation, units);
    a.width = skewed_width(to_metres(width, units), skew_factor);
    return a;
}

Abutments build_abutments(const AbutmentInputs& in, double default_left_station, double default_right_station,
                          double skew_factor, UnitSystem units) {
    Abutments out;
    if (in.left.width || in.right.width) {
        out.left = build_abutment(in.left, default_left_station, units, skew_factor);
        out.right = build_abutment(in.right, default_right_station, units, skew_factor);
        if (out.left) out.left->footprint = profiled_footprint(*out.left, true);
        if (out.right) out.right->footprint = profiled_footprint(*out.right, false);
        return out;
    }
    if (!(in.block_width > min_abutment_width)) return out;
    const double total = skewed_width(to_metres(in.block_width, units), skew_factor);
    if (!(total > min_abutment_width)) return out;
    // A block width closes the opening equally from both sides, full depth.
    Abutment half;
    half.width = total / 2;
    half.station = default_left_station;
    out.left = half;
    half.station = default_right_station;
    out.right = half;
    return out;
}

std::optional<ProfiledFootprint> profiled_footprint(const Abutment& a, bool is_left) {
    if (!has_usable_profile(a) || a.width <= min_abutment_width) return std::nullopt;
    const Footprint f = footprint(a, is_left);
    // Only the ends can make the breakpoints unorderable: a profile station that is
    // not a number never falls within the footprint.
    if (std::isnan(f.start) || std::isnan(f.end)) return std::nullopt;
    ProfiledFootprint p;
    p.is_left = is_left;
    p.stations = abutment_breakpoints(a, f.start, f.end);
    p.tops.reserve(p.stations.size());
    for (double s : p.stations) p.tops.push_back(interpolate_along(a.top_profile_stations, a.top_profile_elevations, s));
    return p;
}

std::vector<double> abutment_breakpoints(const Abutment& a, double start, double end) {
    std::vector<double> points{start, end};
    if (has_usable_profile(a)) {
        for (double s : a.top_profile_stations) {
            if (start - breakpoint_reach <= s && s <= end + breakpoint_reach) points.push_back(s);
        }
    }
    std::sort(points.begin(), points.end(), [](double x, double y) {
        if (std::isnan(x) || std::isnan(y)) broken_invariant("abutment breakpoint is not a number");
        return x < y;
    });
    std::vector<double> kept;
    kept.reserve(points.size());
    for (double s : points) {
        if (kept.empty() || !(std::fabs(s - kept.back()) < breakpoint_merge)) kept.push_back(s);
    }
    return kept;
}

double abutment_top_at(const Abutment& a, double s, double fallback_top) {
    if (has_usable_profile(a)) return interpolate_along(a.top_profile_stations, a.top_profile_elevations, s);
    return a.top_elevation.value_or(fallback_top);
}

TopLine abutment_top_line(const Abutment& a) {
    if (has_usable_profile(a)) return {a.top_profile_stations, a.top_profile_elevations};
    if (a.top_elevation) return {{a.station}, {*a.top_elevation}};
    return {};
}

double abutment_overtopped_area(const Abutment& a, double level, double fallback_top, bool is_left) {
    return abutment_overtopping(a, level, fallback_top, is_left).area;
}

double abutment_overtopped_width(const Abutment& a, double level, double fallback_top, bool is_left) {
    return abutment_overtopping(a, level, fallback_top, is_left).width;
}

namespace {

// `total` plus the abutment's sums over neighbouring breakpoints s0, s1 of its
// footprint, d the depth over the top (nothing for an abutment without width). The
// sums start from zero in locals and the totals pass in and out in registers: this
// runs at every trial level of the opening's bisections.
Overtopping add_overtopping(double total_area, double total_width, const Abutment& a, double level,
                            double fallback_top, bool is_left) {
    double area = 0.0;
    double width = 0.0;
    auto add = [&](double w, double d0, double d1) {
        area += trapezoid(w, d0, d1);
        width += wet_width(w, d0, d1);
    };
    if (a.width <= min_abutment_width) return {total_area + area, total_width + width};
    const Footprint f = footprint(a, is_left);
    if (!has_usable_profile(a)) {
        // The two ends alone, ordered and merged as abutment_breakpoints does, without
        // building a list on every call; one top holds at both.
        double s0 = f.start;
        double s1 = f.end;
        if (std::isnan(s0) || std::isnan(s1)) broken_invariant("abutment breakpoint is not a number");
        if (s1 < s0) std::swap(s0, s1);
        if (std::fabs(s1 - s0) < breakpoint_merge) return {total_area + area, total_width + width};
        const double d = max_ignoring_nan(level - a.top_elevation.value_or(fallback_top), 0.0);
        add(s1 - s0, d, d);
        return {total_area + area, total_width + width};
    }
    if (a.footprint && a.footprint->is_left == is_left) {
        // The same breakpoints and tops as below, worked out once for the bridge, so
        // that the opening's bisections allocate nothing here.
        const ProfiledFootprint& p = *a.footprint;
        for (std::size_t k = 1; k < p.stations.size(); ++k) {
            add(p.stations[k] - p.stations[k - 1], max_ignoring_nan(level - p.tops[k - 1], 0.0),
                max_ignoring_nan(level - p.tops[k], 0.0));
        }
        return {total_area + area, total_width + width};
    }
    const std::vector<double> points = abutment_breakpoints(a, f.start, f.end);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const double s0 = points[k - 1];
        const double s1 = points[k];
        add(s1 - s0, depth_over_top(a, level, fallback_top, s0), depth_over_top(a, level, fallback_top, s1));
    }
    return {total_area + area, total_width + width};
}

}  // namespace

Overtopping abutment_overtopping(const Abutment& a, double level, double fallback_top, bool is_left) {
    return add_overtopping(0.0, 0.0, a, level, fallback_top, is_left);
}

Overtopping abutments_overtopping(const std::optional<Abutment>& left, const std::optional<Abutment>& right,
                                  double level, double fallback_top) {
    Overtopping total;
    if (left) total = add_overtopping(total.area, total.width, *left, level, fallback_top, true);
    if (right) total = add_overtopping(total.area, total.width, *right, level, fallback_top, false);
    return total;
}

}  // namespace velmora::bridge
