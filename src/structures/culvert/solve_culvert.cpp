// The one-culvert operation: barrels alone without a road crest; with one, a
// fixed-point split of the discharge between barrels and road, a common-headwater
// search where that split fails or would leave the barrels dry, and a road-only
// bisection for a discharge too small to share.
#include "structures/culvert/solve_culvert.hpp"

#include <cmath>
#include <optional>

#include "structures/culvert/barrel_analysis.hpp"
#include "structures/culvert/culvert_units.hpp"
#include "structures/culvert/roadway_weir.hpp"
#include "utils/bisection.hpp"
#include "utils/nan_math.hpp"

namespace velmora::culvert {

namespace {

// Inlet control also holds while the inlet headwater lies this little below the
// outlet headwater (record's length unit).
constexpr double control_tie = 1e-6;
// A barrel headwater within this above the crest sends nothing over the road, ft.
constexpr double crest_margin_ft = 1e-6;
// The road carries everything once the weir alone reaches q less this (discharge unit).
constexpr double road_takes_all = 1e-6;
// The split has converged when the barrel discharge changes by less than this.
constexpr double split_tolerance = 1e-4;
constexpr int max_reanalyses = 25;
// Above this share of q over the road the regime is overtopping.
constexpr double overtopping_share = 0.01;
// Halvings of the common headwater of barrels and road.
constexpr int split_halvings = 50;
// Up to this discharge (record's unit) a weir that takes everything is the answer:
// there is nothing left to share with the barrels.
constexpr double road_only_discharge = 1e-6;

CulvertControlType control_of(const BarrelResult& a) {
    return a.wsel_inlet >= a.wsel_outlet - control_tie ? CulvertControlType::Inlet
                                                       : CulvertControlType::Outlet;
}

CulvertSolveResult result_of(const BarrelResult& a, double q_barrel, double q_weir,
                             CulvertControlType control, geometry::UnitSystem units) {
    return CulvertSolveResult{control,  a.wsel,   a.wsel_inlet,
                              a.wsel_outlet, q_barrel, q_weir,
                              length_from_ft(a.barrel_depth, units),
                              length_from_ft(a.barrel_velocity, units), a.barrel_froude};
}

// The road carries q alone: headwater from the weir, nothing through the barrels.
CulvertSolveResult all_over_the_road(const RoadwayWeir& weir, double q, geometry::UnitSystem units) {
    const double hw_ft = road_only_headwater_ft(weir, discharge_to_cfs(q, units));
    CulvertSolveResult r;
    r.control_type = CulvertControlType::Overtopping;
    r.wsel = length_from_ft(hw_ft, units);
    r.q_weir = q;
    return r;
}

// Where the fixed-point split stalls, drops the barrel discharge until the headwater
// falls to the crest with the road's share lost, or would send everything over the
// road, the split is the common headwater at which barrel flow plus weir flow equals q. That total rises with the
// headwater; it is nothing at the lower of tailwater and crest, and at least q where
// the road alone carries q (well above that level when the tailwater drowns the road).
CulvertSolveResult split_at_common_headwater(const CulvertSolveParams& copy, BarrelWork& work,
                                             const RoadwayWeir& weir, double q) {
    const auto units = copy.units;
    CulvertBarrels& barrels = barrels_of(copy, work);
    double road_only_ft =
        weir.crest_ft + std::pow(discharge_to_cfs(q, units) / (weir.coeff_ft * weir.length_ft), 2.0 / 3.0);
    if (road_drowned(weir)) {
        // Twice the free head and twice the tailwater's head over the crest: the
        // submergence is at most one half there, the factor at least 0.9, and the
        // road alone passes more than q.
        road_only_ft = weir.crest_ft + max_ignoring_nan(2 * (road_only_ft - weir.crest_ft),
                                                        2 * (weir.tailwater_ft - weir.crest_ft));
    }
    const double lo = min_ignoring_nan(copy.tw_wsel, *copy.crest_elev);
    const double hi = max_ignoring_nan(length_from_ft(road_only_ft, units), lo);
    const auto road = [&](double h) { return weir_flow(weir, length_to_ft(h, units)); };
    std::optional<double> y = alike_crossing(barrels, q, lo, hi, split_halvings, road);
    // At the lower end neither barrels nor road carry anything: the whole discharge short.
    if (!y) {
        y = secant_search(lo, hi, split_halvings, [&](double h) {
                const double total = total_barrel_flow_at_headwater(barrels, h) + road(h);
                return Probe{total < q ? Step::Above : Step::Below, total - q};
            }, SecantStart{.lower = -q}).bracket_midpoint();
    }
    const double q_barrel = total_barrel_flow_at_headwater(barrels, *y);
    const double q_weir = road(*y);
    const BarrelResult a = analyze_barrels(copy, work, q_barrel);
    const auto control = q_weir > overtopping_share * q ? CulvertControlType::Overtopping : control_of(a);
    CulvertSolveResult r = result_of(a, q_barrel, q_weir, control, units);
    r.wsel = *y;
    return r;
}

// Barrels and road carry q between them. The split ends within its tolerance of the
// barrel discharge (and a search within its resolution), so the weir at the final
// headwater need not be exactly what the barrels leave: the road is given the rest.
// Shares that add up to q within this share of it stand as found.
constexpr double split_closure = 1e-9;

CulvertSolveResult with_shares_adding_up(CulvertSolveResult r, double q) {
    if (std::fabs(r.q_barrel + r.q_weir - q) <= split_closure * std::fabs(q)) return r;
    const double rest = q - r.q_barrel;
    if (rest >= 0.0) {
        r.q_weir = rest;
    } else if (r.q_weir <= q) {
        r.q_barrel = q - r.q_weir;
    }
    return r;
}

CulvertSolveResult split_with_road(const CulvertSolveParams& copy, BarrelWork& work, double crest_elev) {
    const auto units = copy.units;
    const double q = copy.q;
    const RoadwayWeir weir = roadway_weir(copy, crest_elev);

    BarrelResult a = analyze_barrels(copy, work, q);
    CulvertControlType control = control_of(a);
    double w_barrel = q;  // the discharge with which `a` was computed
    for (int k = 0;; ++k) {
        if (k == max_reanalyses) return split_at_common_headwater(copy, work, weir, q);
        const double y_ft = length_to_ft(a.wsel, units);
        if (y_ft <= weir.crest_ft + crest_margin_ft) {
            // The whole discharge stays below the crest; a reduced one lost the road's share.
            if (k == 0) return result_of(a, w_barrel, 0.0, control, units);
            return split_at_common_headwater(copy, work, weir, q);
        }
        const double w = weir_flow(weir, y_ft);
        if (w >= q - road_takes_all) {
            // The weir was evaluated at the headwater of a barrel discharge the road
            // no longer leaves to the barrels: it says nothing about the true split.
            // The barrels keep flowing under the overtopped road, at the headwater
            // they share with it.
            if (q > road_only_discharge) return split_at_common_headwater(copy, work, weir, q);
            return all_over_the_road(weir, q, units);
        }
        const double z = max_ignoring_nan(q - w, 0.0);
        if (std::fabs(z - w_barrel) < split_tolerance) {
            const auto c = w > overtopping_share * q ? CulvertControlType::Overtopping : control;
            return result_of(a, w_barrel, w, c, units);
        }
        a = analyze_barrels(copy, work, z);
        control = control_of(a);
        w_barrel = z;
    }
}

}  // namespace

std::string_view culvert_control_text(CulvertControlType control) {
    switch (control) {
        case CulvertControlType::Inlet: return "inlet";
        case CulvertControlType::Outlet: return "outlet";
        case CulvertControlType::Overtopping: return "overtopping";
        case CulvertControlType::NotComputed: break;
    }
    return "";
}

CulvertSolveResult solve_culvert(const CulvertSolveParams& params) {
    BarrelWork work;
    return solve_culvert(params, work);
}

CulvertSolveResult solve_culvert(const CulvertSolveParams& params, BarrelWork& work) {
    const CulvertSolveParams copy = working_copy(params);
    // Before the road's length is summed over the barrels: a count that cannot be
    // planned ends the call at once, not after billions of additions.
    plan_barrel_records(copy, work);
    // The barrels are prepared once, on first need, for every analysis and split below.
    if (copy.crest_elev) return with_shares_adding_up(split_with_road(copy, work, *copy.crest_elev), copy.q);
    const BarrelResult a = analyze_barrels(copy, work, copy.q);
    return result_of(a, copy.q, 0.0, control_of(a), copy.units);
}

}  // namespace velmora::culvert
