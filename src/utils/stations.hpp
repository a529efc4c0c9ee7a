// When two river stations are one place, and which interval between two nodes holds
// a station: the rules every placement and match in a reach uses.
#pragma once

#include <cmath>

namespace velmora {

// Stations typed by hand and stations made by densification or by a face length
// differ by round-off; within 1e-4 (in the units compared) they are one place.
// Sorting compares stations exactly and uses none of this.
constexpr double station_tolerance = 1e-4;

// Placing bridge sections, locating bridge faces and re-locating input sections
// among the reach nodes: the bound itself still matches. A NaN matches nothing.
inline bool same_place(double a, double b) { return std::abs(a - b) <= station_tolerance; }

// Matching result rows to sections (output order, junction sub-reaches): strictly
// within the tolerance. A NaN matches nothing.
inline bool same_row_station(double a, double b) { return std::abs(a - b) < station_tolerance; }

// A culvert (or a bridge opening without length) lies in the interval below the
// node at `upstream` and above the one at `downstream`: a station on a node belongs
// to the interval downstream of it, both bounds shifted up by the tolerance. A NaN
// lies in no interval.
inline bool in_interval_below(double s, double upstream, double downstream) {
    return downstream + station_tolerance < s && s <= upstream + station_tolerance;
}

// A bridge section that matches no node enters the interval whose bounds, widened
// by the tolerance on both sides, hold it. A NaN lies in no interval.
inline bool in_widened_interval(double s, double upstream, double downstream) {
    return downstream - station_tolerance <= s && s <= upstream + station_tolerance;
}

// The two sub-reaches of a junction at station js share the junction section: a
// station within the tolerance of js lies both at or below and at or above it. A
// NaN lies on neither side.
inline bool at_or_below(double s, double js) { return s <= js + station_tolerance; }
inline bool at_or_above(double s, double js) { return s >= js - station_tolerance; }

}  // namespace velmora
