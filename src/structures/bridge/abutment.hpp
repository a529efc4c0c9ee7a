// Abutments: their raw per-bridge values, their SI records, and the area and width
// they take from the opening at a water level.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/unit_system.hpp"
#include "inputs/structure_lists.hpp"
#include "structures/bridge/ground_footprint.hpp"

namespace velmora::bridge {

// One side's abutment values as given, in input units.
struct AbutmentSide {
    std::optional<double> width;  // an absent width is 0 once the other side's is given
    std::optional<double> station;
    std::optional<double> top_elevation;
    std::optional<std::vector<double>> top_profile_stations;
    std::optional<std::vector<double>> top_profile_elevations;
};

// One bridge's abutment values as given, in input units.
struct AbutmentInputs {
    AbutmentSide left;
    AbutmentSide right;
    double block_width = 0.0;  // split evenly between both sides when no side width is given
};

// The breakpoints of a profiled abutment's footprint and the top at each (m): what
// the overtopped area and width sum over, the same at every water level.
struct ProfiledFootprint {
    std::vector<double> stations;
    std::vector<double> tops;
    bool is_left = false;  // the side it was worked out for
};

// One abutment in SI. Its footprint runs from `station` into the opening: to
// station + width on the left, to station - width on the right.
struct Abutment {
    std::optional<double> top_elevation;        // m
    std::vector<double> top_profile_stations;   // m; empty unless at least 2 were given
    std::vector<double> top_profile_elevations; // m; empty unless at least 2 were given
    double station = 0.0;                       // m
    double width = 0.0;                         // m, already divided by the skew factor
    // Worked out once by build_abutments from the fields above; absent otherwise (an
    // abutment assembled field by field is summed from its profile at every level).
    std::optional<ProfiledFootprint> footprint;
};

struct Abutments {
    std::optional<Abutment> left;
    std::optional<Abutment> right;
};

// Bridge i's entry of each `bridge_abutment_` list; absent where a list is absent or
// too short, a block width of 0 then.
AbutmentInputs gather_abutment_inputs(const inputs::BridgeLists& lists, std::size_t i);

// `default_station` in metres.
std::optional<Abutment> build_abutment(AbutmentSide side, double default_station, geometry::UnitSystem units,
                                       double skew_factor);

Abutments build_abutments(const AbutmentInputs& inputs, double default_left_station,
                          double default_right_station, double skew_factor, geometry::UnitSystem units);

// The footprint of an abutment on the given side with a usable top profile, for the
// sums at every level; absent without such a profile, for an abutment without width
// and for an end that is not a number (the sums then end the call where they need it).
std::optional<ProfiledFootprint> profiled_footprint(const Abutment& abutment, bool is_left);

// Sorted stations between `start` and `end` at which the abutment's top changes slope.
std::vector<double> abutment_breakpoints(const Abutment& abutment, double start, double end);

// Top elevation at station s: the top profile when usable, else the single top
// elevation, else `fallback_top` (the face invert).
double abutment_top_at(const Abutment& abutment, double s, double fallback_top);

// The abutment's top as a line along its footprint: its usable top profile, else its
// single top elevation, else no top.
TopLine abutment_top_line(const Abutment& abutment);

// Area (m²) and width (m) of water standing above the abutment's top within its
// footprint at `level`; `is_left` picks the side the footprint extends to.
double abutment_overtopped_area(const Abutment& abutment, double level, double fallback_top, bool is_left);
double abutment_overtopped_width(const Abutment& abutment, double level, double fallback_top, bool is_left);

// Both at once, from one walk over the footprint.
struct Overtopping {
    double area = 0.0;   // m²
    double width = 0.0;  // m
};
Overtopping abutment_overtopping(const Abutment& abutment, double level, double fallback_top, bool is_left);

// Left then right, each sum started from zero: what a bridge's abutments take
// together.
Overtopping abutments_overtopping(const std::optional<Abutment>& left, const std::optional<Abutment>& right,
                                  double level, double fallback_top);

}  // namespace velmora::bridge
