// Tailwater search by bisection between the outlet invert and a rise above the target.
#include "structures/culvert/tailwater.hpp"

#include "utils/nan_math.hpp"

namespace velmora::culvert {

namespace {

// Tolerance on the headwater against the target, record's elevation unit.
constexpr double headwater_tolerance = 1e-4;
// The bracket reaches at least this above the outlet invert, and the target at least
// this much rise above it (record's elevation unit).
constexpr double least_bracket = 0.1;
constexpr double least_rise = 0.01;
constexpr int tailwater_halvings = 50;

}  // namespace

CulvertSolveResult solve_culvert_at_tailwater(const CulvertSolveParams& params, double tw_wsel) {
    CulvertSolveParams copy = params;
    copy.tw_wsel = tw_wsel;
    return solve_culvert(copy);
}

CulvertTailwater culvert_tailwater_for_headwater(const CulvertSolveParams& params, double headwater) {
    const CulvertSolveParams copy = working_copy(params);
    const double zd = copy.z_down;
    CulvertSolveResult r = solve_culvert_at_tailwater(copy, zd);
    if (r.wsel > headwater + headwater_tolerance) return {zd, r};

    // A rise that is not a number counts as the least rise; a top that is not a
    // number leaves the least bracket.
    double lo = zd;
    double hi = max_ignoring_nan(zd + least_bracket, headwater + max_ignoring_nan(copy.rise, least_rise));
    for (int i = 0; i < tailwater_halvings; ++i) {
        const double m = (lo + hi) / 2.0;
        r = solve_culvert_at_tailwater(copy, m);
        if (r.wsel >= headwater - headwater_tolerance) {
            hi = m;
        } else {
            lo = m;  // a headwater that is not a number included
        }
    }
    return {hi, solve_culvert_at_tailwater(copy, hi)};
}

}  // namespace velmora::culvert
