// Tailwater search by bisection between the outlet invert and a rise above the target.
#include "structures/culvert/tailwater.hpp"

#include "utils/bisection.hpp"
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
    BarrelWork work;
    return solve_culvert_at_tailwater(params, tw_wsel, work);
}

CulvertSolveResult solve_culvert_at_tailwater(const CulvertSolveParams& params, double tw_wsel, BarrelWork& work) {
    CulvertSolveParams copy = params;
    copy.tw_wsel = tw_wsel;
    return solve_culvert(copy, work);
}

CulvertTailwater culvert_tailwater_for_headwater(const CulvertSolveParams& params, double headwater) {
    BarrelWork work;
    return culvert_tailwater_for_headwater(params, headwater, work);
}

CulvertTailwater culvert_tailwater_for_headwater(const CulvertSolveParams& params, double headwater,
                                                 BarrelWork& work) {
    const CulvertSolveParams copy = working_copy(params);
    const double zd = copy.z_down;
    const auto at = [&](double tw) { return solve_culvert_at_tailwater(copy, tw, work); };
    const CulvertSolveResult r = at(zd);
    if (r.wsel > headwater + headwater_tolerance) return {zd, r};

    // A rise that is not a number counts as the least rise; a top that is not a
    // number leaves the least bracket.
    const double hi = max_ignoring_nan(zd + least_bracket, headwater + max_ignoring_nan(copy.rise, least_rise));
    // The answer is the top of the final bracket: a tailwater that reached the
    // headwater. A headwater that is not a number raises the bottom.
    const Bisection found = bisect(zd, hi, tailwater_halvings, [&](double m) {
        return at(m).wsel >= headwater - headwater_tolerance ? Step::Below : Step::Above;
    });
    return {found.upper, at(found.upper)};
}

}  // namespace velmora::culvert
