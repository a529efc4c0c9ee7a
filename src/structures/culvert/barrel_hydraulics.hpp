// Hydraulics of one culvert barrel at one discharge: critical depth, the inlet- and
// outlet-control headwaters (the latter from the water's profile along the barrel)
// and the flow state at the outlet.
#pragma once

#include <cstdint>
#include <limits>

#include "structures/culvert/barrel_shapes.hpp"
#include "structures/culvert/culvert_solve_params.hpp"
#include "structures/culvert/inlet_control.hpp"

namespace velmora::culvert {

// Elevations in the record's units; depth and velocity in ft and ft/s whatever the units.
struct BarrelResult {
    double wsel = 0.0;             // governing headwater, the larger of the two below
    double wsel_inlet = 0.0;       // headwater that inlet control demands
    double wsel_outlet = 0.0;      // headwater that outlet control demands
    double barrel_depth = 0.0;     // ft, outlet depth above the invert
    double barrel_velocity = 0.0;  // ft/s, mean velocity of the outlet section
    double barrel_froude = 0.0;
};

// What solve_barrel needs of one barrel that does not depend on the discharge, in
// feet: prepared once for a search that solves the barrel at many discharges.
struct PreparedBarrel {
    geometry::UnitSystem units;
    CulvertShape shape;
    BarrelDims dims;              // effective span (span times the skew factor), rise, crown
    double blocked;               // b: depth_blocked
    double floor;                 // yb: the blocked depth held to the rise, the floor of the flow
    double open_rise;             // D: the open rise, at least 0.01 ft
    double effective_length;      // Le: length over the skew factor
    double slope;                 // S = (z_up - z_down) / Le
    double z_up;
    double z_down;
    double tw;
    double roughness_n;
    double manning_n_bottom;
    double zone_top;              // zb: the bottom roughness zone held to the rise
    bool zone_counts;             // the zone lies above the floor and has an n of its own
    double roughness_n_15;        // n^1.5 and nb^1.5, Horton's weights of the two roughnesses
    double manning_n_bottom_15;
    double entrance_loss_coeff;
    double exit_loss_coeff;
    double hd;                    // 1.3 times the velocity heads downstream and upstream
    double hu;
    InletCoefficients inlet;
    // Geometry at fixed depths. A crowned barrel without a crown (a span or rise that is
    // not finite) leaves them to each solution, which ends the call where they are used.
    bool areas_known;
    double floor_area;            // A(yb)
    double full_area;             // Af: the open area of the full barrel
    double zone_perimeter;        // Pb: wetted perimeter of the bottom zone, where it counts
    double zone_top_perimeter;    // P(zb), where the zone counts
    double surface_depth;         // the blocked depth held to the rise
    double surface_perimeter;     // P of that depth
    double surface_width;         // T of that depth: the sediment surface, a wetted boundary
    // The depth of the open section's largest conveyance: a closed barrel's perimeter
    // grows faster than its area towards the crown, so its friction slope is least
    // below it, and a profile can have a normal depth on either side (just below the
    // crown for a box, whose roof joins the perimeter only when full).
    double conveyance_peak = std::numeric_limits<double>::quiet_NaN();
};

PreparedBarrel prepare_barrel(const CulvertSolveParams& params);

// How a box barrel finds its critical depth: by its closed form wherever that is sound,
// or always by the bisection that the other shapes run.
enum class CriticalDepthBy : unsigned char { ClosedForm, Bisection };

// The same bits as solve_barrel of the record the barrel was prepared from.
BarrelResult solve_barrel(const PreparedBarrel& barrel, double q, CriticalDepthBy by = CriticalDepthBy::ClosedForm);

// One barrel of `params` (span, rise, inverts, losses, ...) carrying q in the record's
// discharge unit. The record's q, crest, barrel counts and lists are not read.
BarrelResult solve_barrel(const CulvertSolveParams& params, double q);

}  // namespace velmora::culvert
