// The inverse of the one-culvert operation in the tailwater: the tailwater at which
// a culvert gives a wanted headwater.
#pragma once

#include "structures/culvert/culvert_solve_params.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::culvert {

struct CulvertTailwater {
    double tw_wsel = 0.0;  // record's elevation unit
    CulvertSolveResult result;  // the culvert at that tailwater
};

// solve_culvert of a copy of `params` whose tailwater is `tw_wsel`.
CulvertSolveResult solve_culvert_at_tailwater(const CulvertSolveParams& params, double tw_wsel);
CulvertSolveResult solve_culvert_at_tailwater(const CulvertSolveParams& params, double tw_wsel, BarrelWork& work);

// The lowest tailwater (within the bisection's resolution) at which the headwater
// reaches `headwater` - 1e-4; the outlet invert when even that tailwater gives a
// headwater more than 1e-4 above the target.
CulvertTailwater culvert_tailwater_for_headwater(const CulvertSolveParams& params, double headwater);
// The same bits, with the barrels of `work` kept across the search's solutions (see
// BarrelWork).
CulvertTailwater culvert_tailwater_for_headwater(const CulvertSolveParams& params, double headwater,
                                                 BarrelWork& work);

}  // namespace velmora::culvert
