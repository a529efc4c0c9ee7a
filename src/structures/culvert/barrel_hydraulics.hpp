// Hydraulics of one culvert barrel at one discharge: critical depth, the inlet- and
// outlet-control headwaters and the flow state at the outlet.
#pragma once

#include "structures/culvert/culvert_solve_params.hpp"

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

// One barrel of `params` (span, rise, inverts, losses, ...) carrying q in the record's
// discharge unit. The record's q, crest, barrel counts and lists are not read.
BarrelResult solve_barrel(const CulvertSolveParams& params, double q);

}  // namespace velmora::culvert
