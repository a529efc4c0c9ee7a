// The barrel analysis: a search on the common headwater over the barrels' flows, each
// barrel's flow at a trial headwater found by an inner search on solve_barrel; both end
// on the bracket of their halvings.
#include "structures/culvert/barrel_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "structures/culvert/barrel_geometry.hpp"
#include "structures/culvert/culvert_units.hpp"
#include "utils/bisection.hpp"
#include "utils/memory_plan.hpp"
#include "utils/nan_math.hpp"
#include "utils/skew.hpp"

namespace velmora::culvert {

namespace {

// A headwater this close above the tailwater drives no flow (record's length unit).
constexpr double no_head = 1e-9;
// A barrel's flow is the one whose headwater reaches the target less this margin.
constexpr double headwater_margin = 1e-6;
// Halvings of a barrel's flow bracket.
constexpr int flow_halvings = 45;
// The first of them are always evaluated: a barrel's headwater need not rise with its
// discharge throughout (friction at a vanishing depth lifts it as the discharge falls
// to nothing), and these settle which rise the flow is sought on, as the halvings do.
// Every search of a barrel starts from the same bracket, so they are mostly remembered.
constexpr int flow_halvings_first = 12;

// A round-invert crowned box can widen in one step where its invert arc meets the
// walls (wherever the arc ends short of the span), so it can have two critical depths
// and its headwater can fall as the discharge rises anywhere: every flow of that shape
// keeps every halving, whatever its arc.
int halvings_evaluated_first(CulvertShape shape) {
    return shape == CulvertShape::RoundInvertCrownedBox ? flow_halvings : flow_halvings_first;
}
// The headwater of a box from the closed form of its critical depth can differ from
// the one from the bisection by a few parts in 1e12 of its height above the outlet
// invert plus the rise (more at shallow critical depths, where friction magnifies the
// difference). A settling midpoint of a flow search whose headwater lies within this
// share of that height of the target is decided by the bisection's critical depth.
constexpr double closed_form_doubt = 1e-10;
// A capacity estimate can fall short of the flow a high headwater drives; the bracket
// top is doubled at most this often (a factor of about 1e12) before the halvings.
constexpr int max_bracket_doublings = 40;
// Halvings of the common headwater between the tailwater and the top of its bracket.
constexpr int headwater_halvings = 50;
// Height of the common headwater bracket above the tailwater: 200 ft, or 60 m.
constexpr double headwater_span_ft = 200.0;
constexpr double headwater_span_m = 60.0;
// A barrel flow below this carries nothing (record's discharge unit).
constexpr double no_flow = 1e-9;

// Full-bore flow at a velocity head of one rise (at least half a foot): the scale
// of the barrel's flows, in the record's discharge unit.
double capacity_estimate(const CulvertSolveParams& p) {
    const double s = length_to_ft(p.span, p.units);
    const double r = length_to_ft(p.rise, p.units);
    const double b = length_to_ft(p.depth_blocked, p.units);
    const double blocked = min_ignoring_nan(b, r);
    double area = 0.0;
    if (!(blocked >= r)) {
        const CulvertShape shape = culvert_shape(p.shape_type);
        const double skewed = s * skew_factor(p.skew_deg);
        area = culvert_area(shape, skewed, r, r) - culvert_area(shape, skewed, r, blocked);
    }
    const double q_cap = area * std::sqrt(two_g_ft * max_ignoring_nan(r, 0.5));
    return discharge_from_cfs(q_cap, p.units);
}

}  // namespace

CulvertSolveParams single_barrel_params(const CulvertSolveParams& params, double span, double rise) {
    CulvertSolveParams barrel = params;
    barrel.span = span;
    barrel.rise = rise;
    barrel.num_barrels = 1;
    barrel.active_barrels = 1;
    barrel.barrel_spans.reset();
    barrel.barrel_rises.reset();
    return barrel;
}

std::vector<CulvertSolveParams> per_barrel_params(const std::vector<BarrelSize>& barrels,
                                                  const CulvertSolveParams& params) {
    std::vector<CulvertSolveParams> out;
    reserve_planned(out, barrels.size());
    for (const BarrelSize& b : barrels) out.push_back(single_barrel_params(params, b.span, b.rise));
    return out;
}

namespace {

std::size_t active_barrel_count(const CulvertSolveParams& params) {
    return params.active_barrels > 0 ? static_cast<std::size_t>(params.active_barrels) : 0;
}

// The barrel count is read from the input. Each size becomes a prepared barrel of its
// own, built while the list of sizes still stands; a culvert solution builds one set.
constexpr std::uint64_t planned_bytes_per_barrel = sizeof(BarrelSize) + sizeof(AnalysedBarrel);

}  // namespace

bool barrels_one_by_one(const CulvertSolveParams& params) {
    return params.barrel_spans || params.barrel_rises || params.active_barrels >= 2;
}

void plan_barrel_records(const CulvertSolveParams& params, const BarrelWork& work) {
    // Work that already holds that many barrels has their memory: the plan passed before.
    const std::size_t n = active_barrel_count(params);
    if (work && work->barrels.capacity() >= n) return;
    if (barrels_one_by_one(params)) reserve_planned(n, planned_bytes_per_barrel);
}

namespace {

// Span and rise of barrel i: the lists' element i where they hold one, else the
// culvert's own. The inactive barrels are the last ones of the lists.
BarrelSize barrel_size(const CulvertSolveParams& params, std::size_t i) {
    auto element_or = [](const std::optional<std::vector<double>>& list, std::size_t i, double whole) {
        return list && i < list->size() ? (*list)[i] : whole;
    };
    return {element_or(params.barrel_spans, i, params.span), element_or(params.barrel_rises, i, params.rise)};
}

}  // namespace

std::vector<BarrelSize> barrel_list(const CulvertSolveParams& params) {
    const std::size_t n = active_barrel_count(params);
    std::vector<BarrelSize> out;
    reserve_planned(out, n, planned_bytes_per_barrel);
    for (std::size_t i = 0; i < n; ++i) out.push_back(barrel_size(params, i));
    return out;
}

namespace {

// Every parameter but the discharge has the same bits.
bool same_but_discharge(const CulvertSolveParams& a, const CulvertSolveParams& b) {
    static_assert(not_a_culvert_parameter == 26, "compare every parameter of a barrel");
    return a.shape_type == b.shape_type && a.inlet_type == b.inlet_type &&
           same_bits(a.span, b.span) && same_bits(a.rise, b.rise) && same_bits(a.roughness_n, b.roughness_n) &&
           same_bits(a.length, b.length) && same_bits(a.entrance_loss_coeff, b.entrance_loss_coeff) &&
           same_bits(a.exit_loss_coeff, b.exit_loss_coeff) && same_bits(a.z_down, b.z_down) &&
           same_bits(a.z_up, b.z_up) && same_bits(a.tw_wsel, b.tw_wsel) && a.units == b.units &&
           same_bits(a.manning_n_bottom, b.manning_n_bottom) && same_bits(a.depth_bottom_n, b.depth_bottom_n) &&
           same_bits(a.depth_blocked, b.depth_blocked) && same_bits(a.ds_velocity, b.ds_velocity) &&
           same_bits(a.us_velocity, b.us_velocity) && same_bits(a.crest_elev, b.crest_elev) &&
           same_bits(a.weir_coeff, b.weir_coeff) && same_bits(a.weir_length, b.weir_length) &&
           a.num_barrels == b.num_barrels && a.active_barrels == b.active_barrels &&
           same_bits(a.skew_deg, b.skew_deg) && same_bits(a.barrel_spans, b.barrel_spans) &&
           same_bits(a.barrel_rises, b.barrel_rises);
}

// Two barrels whose every parameter has the same bits carry the same flow at any
// headwater: the second need not be solved again.
bool same_barrel(const CulvertSolveParams& a, const CulvertSolveParams& b) {
    return same_bits(a.q, b.q) && same_but_discharge(a, b);
}

// Memo slots per barrel that is solved for itself: a barrel analysis meets about
// 1,500 discharges of each barrel.
constexpr std::size_t headwater_slots_per_barrel = 4096;
// Beyond this many barrels solved for themselves, the barrels share the slots.
constexpr std::size_t memo_barrels = 16;

std::size_t memo_barrel_count(const std::vector<AnalysedBarrel>& barrels) {
    std::size_t solved = 0;
    for (const AnalysedBarrel& b : barrels) solved += b.same_as_previous ? 0 : 1;
    return std::bit_ceil(std::min(solved, memo_barrels));
}

// Headwater of barrel i at discharge m.
double headwater_of(CulvertBarrels& set, std::size_t i, double m) {
    const auto key = static_cast<std::uint32_t>(i);
    return remembered(set.headwaters, key, m, [&] {
        return solve_barrel(set.barrels[i].prepared, m).wsel;
    });
}

}  // namespace

namespace {

// Prepares the active barrels of a working copy into `set`, in barrel order, each with
// no flow search behind it, and empties its memo (sized for them when `remember`). The
// memory the set already holds is used again: a culvert solved under one tailwater
// after another prepares its barrels without allocating, and the memory of their
// records was planned when the set first held that many barrels.
void prepare_barrels(CulvertBarrels& set, const CulvertSolveParams& params, bool remember) {
    const std::size_t n = active_barrel_count(params);
    set.culvert = params;
    if (set.barrels.capacity() < n) reserve_planned(set.barrels, n, planned_bytes_per_barrel);
    set.barrels.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const BarrelSize size = barrel_size(params, i);
        CulvertSolveParams record = single_barrel_params(params, size.span, size.rise);
        const bool same = !set.barrels.empty() && same_barrel(record, set.barrels.back().record);
        const PreparedBarrel prepared = prepare_barrel(record);
        set.barrels.push_back({std::move(record), prepared, same, std::nullopt});
    }
    set.remembers = remember;
    const std::size_t slots = remember ? headwater_slots_per_barrel * memo_barrel_count(set.barrels) : 0;
    if (set.headwaters.slots.size() < slots) {
        set.headwaters = {};
        set.headwaters.slots.resize(slots);
    } else {
        forget_all(set.headwaters);
    }
}

}  // namespace

CulvertBarrels culvert_barrels(const CulvertSolveParams& params, bool remember) {
    CulvertBarrels set;
    prepare_barrels(set, params, remember);
    return set;
}

double barrel_flow_at_headwater(CulvertBarrels& set, std::size_t i, double h) {
    AnalysedBarrel& barrel = set.barrels[i];
    if (barrel.record.tw_wsel + no_head >= h) return 0.0;
    const double target = h - headwater_margin;
    double lo = 0.0;
    if (!barrel.bracket_top) barrel.bracket_top = max_ignoring_nan(capacity_estimate(barrel.record), 1.0);
    double hi = *barrel.bracket_top;
    // A headwater above what the estimate drives: move the bracket up until its top
    // reaches it. A flow inside the first bracket never enters this loop. The headwaters
    // met at the ends start the search.
    SecantStart ends{.halvings = halvings_evaluated_first(barrel.prepared.shape)};
    for (int k = 0; k < max_bracket_doublings; ++k) {
        const double top = headwater_of(set, i, hi);
        if (!(top < target)) {
            ends.upper = top - target;
            break;
        }
        ends.lower = top - target;
        lo = hi;
        hi = 2.0 * hi;
    }
    // Equality, and a headwater that is not a number, lower the top. Where the headwater
    // curve has more than one rise, a settling midpoint whose headwater lies on the
    // target picks the rise the flow is sought on: the closed form's last digits must
    // not pick another than the bisection's critical depth would.
    const bool box = barrel.prepared.shape == CulvertShape::Box;
    const double doubt = closed_form_doubt * (std::fabs(target - barrel.record.z_down) + barrel.record.rise);
    // The headwater rises with the discharge past the halvings evaluated first: the
    // last search's closest discharges that still lie on either side of this target
    // decide every midpoint beyond them, as they would be decided one by one.
    FlowBracket& last = barrel.last_flow;
    if (last.below_wsel < target) {
        ends.lower_at = last.below_at;
        ends.lower = last.below_wsel - target;
    }
    if (!(last.above_wsel < target)) {
        ends.upper_at = last.above_at;
        ends.upper = last.above_wsel - target;
    }
    FlowBracket found;
    const double flow = secant_search(lo, hi, flow_halvings, [&](double m, Point point) {
                            double w = headwater_of(set, i, m);
                            if (box && point == Point::Settling && std::fabs(w - target) <= doubt) {
                                w = solve_barrel(barrel.prepared, m, CriticalDepthBy::Bisection).wsel;
                            }
                            const bool below = w < target;
                            if (below && !(m <= found.below_at)) found.below_at = m, found.below_wsel = w;
                            if (!below && !(m >= found.above_at)) found.above_at = m, found.above_wsel = w;
                            return Probe{below ? Step::Above : Step::Below, w - target};
                        }, ends)
                            .bracket_midpoint();
    last = found;
    return flow;
}

double barrel_flow_at_headwater(const CulvertSolveParams& barrel, double h) {
    CulvertBarrels set;
    set.barrels.push_back({barrel, prepare_barrel(barrel), false, std::nullopt});
    return barrel_flow_at_headwater(set, 0, h);
}

double total_barrel_flow_at_headwater(CulvertBarrels& set, double h) {
    double sum = 0.0;
    double flow = 0.0;
    for (std::size_t i = 0; i < set.barrels.size(); ++i) {
        if (!set.barrels[i].same_as_previous) flow = barrel_flow_at_headwater(set, i, h);
        sum += flow;
    }
    return sum;
}

double total_barrel_flow_at_headwater(const std::vector<CulvertSolveParams>& barrels, double h) {
    CulvertBarrels set;
    for (const CulvertSolveParams& b : barrels) {
        const bool same = !set.barrels.empty() && same_barrel(b, set.barrels.back().record);
        set.barrels.push_back({b, prepare_barrel(b), same, std::nullopt});
    }
    return total_barrel_flow_at_headwater(set, h);
}

CulvertBarrels& barrels_of(const CulvertSolveParams& params, BarrelWork& work) {
    // A set kept by the plain path has no memos in use: the searches want them.
    if (work && same_but_discharge(work->culvert, params) && work->remembers) return *work;
    if (!work) work.emplace();
    prepare_barrels(*work, params, true);
    return *work;
}

namespace {

// Halvings of the share of one barrel in the search beside a road.
constexpr int share_halvings = 50;
// The common headwater of alike barrels lies within this many units in the last place,
// plus the headwater's change over the last flow halving's step, of one barrel's
// headwater at its share plus the margin: the flow search ends in the step that holds
// the share.
constexpr int alike_ulps = 4;

// The headwaters [h - d, h + d] within which the barrels' total crosses the discharge.
struct CrossingWindow {
    double h;  // the headwater of one barrel at its share, with the margin
    double d;  // the headwater's change over the last flow halving's step, and some ulps
};

// The halvings of [lo, hi] on a total that rises with the headwater and crosses q
// within the window: every midpoint outside it is decided as that rise decides it,
// each one inside by evaluation, so the outcome is the plain halvings' while the
// crossing lies in the window. The decided midpoints closest to the window confirm
// that, by evaluation where no midpoint inside did; none where they do not.
template <class Total>
std::optional<double> halvings_around(double lo, double hi, int halvings, double q, const CrossingWindow& window,
                                      Total&& total_at) {
    const double h = window.h;
    const double d = window.d;
    double nearest_below = std::numeric_limits<double>::quiet_NaN();
    double nearest_above = std::numeric_limits<double>::quiet_NaN();
    bool found_below = false, found_above = false;
    for (int level = 0; level < halvings; ++level) {
        const double m = (lo + hi) / 2;
        if (m < h - d) {
            lo = nearest_below = m;
        } else if (m > h + d) {
            hi = nearest_above = m;
        } else if (total_at(m) < q) {
            lo = m;
            found_below = true;
        } else {
            hi = m;
            found_above = true;
        }
    }
    if (!found_below && !std::isnan(nearest_below) && !(total_at(nearest_below) < q)) return std::nullopt;
    if (!found_above && !std::isnan(nearest_above) && total_at(nearest_above) < q) return std::nullopt;
    return (lo + hi) * 0.5;
}

}  // namespace

std::optional<double> alike_crossing(CulvertBarrels& set, double q, double lo, double hi, int halvings,
                                     const std::function<double(double)>& beside) {
    for (std::size_t i = 1; i < set.barrels.size(); ++i) {
        if (!set.barrels[i].same_as_previous) return std::nullopt;
    }
    if (!(q > 0.0) || set.barrels.empty() || !(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
        return std::nullopt;
    }
    const double n = static_cast<double>(set.barrels.size());
    // The headwater at which one barrel carries s: its own at s, plus the margin its
    // flow search leaves.
    const auto headwater_at_share = [&](double s) { return headwater_of(set, 0, s) + headwater_margin; };
    double s = q / n;
    if (beside) {
        // The road's flow rises with the barrels' headwater, and so with their share.
        s = secant_search(0.0, s, share_halvings, [&](double share) {
                const double total = n * share + beside(headwater_at_share(share));
                return Probe{total < q ? Step::Above : Step::Below, total - q};
            }, SecantStart{.lower = -q}).bracket_midpoint();
    }
    const double h = headwater_at_share(s);
    if (!std::isfinite(h)) return std::nullopt;
    AnalysedBarrel& first = set.barrels.front();
    if (!first.bracket_top) first.bracket_top = max_ignoring_nan(capacity_estimate(first.record), 1.0);
    const double cell = std::ldexp(max_ignoring_nan(*first.bracket_top, s), -flow_halvings);
    const double d = std::fabs(headwater_at_share(s + cell) - h) +
                     alike_ulps * (std::nextafter(std::fabs(h), HUGE_VAL) - std::fabs(h));
    if (!std::isfinite(d)) return std::nullopt;
    return halvings_around(lo, hi, halvings, q, {h, d}, [&](double y) {
        const double barrels = total_barrel_flow_at_headwater(set, y);
        return beside ? barrels + beside(y) : barrels;
    });
}

namespace {

// The headwater at which the barrels together carry q, between the tailwater (no flow)
// and the top of the bracket.
double common_headwater(CulvertBarrels& set, double q, double lo, double hi) {
    if (const std::optional<double> alike = alike_crossing(set, q, lo, hi, headwater_halvings, {})) return *alike;
    // At the tailwater no barrel flows, so the search starts from the whole discharge short.
    return secant_search(lo, hi, headwater_halvings, [&](double y) {
               const double total = total_barrel_flow_at_headwater(set, y);
               return Probe{total < q ? Step::Above : Step::Below, total - q};
           }, SecantStart{.lower = -q}).bracket_midpoint();
}

// A total of the barrels' flows at the common headwater this far from q (as a share of
// q) has leapt across q there: the headwater does not tell the split.
constexpr double leap_share = 1e-3;

// The flowing barrels combined, each carrying flow_of(i): depth, velocity and Froude
// number weighted by their flows, the inlet- and outlet-control headwaters the largest
// of the flowing barrels' own. The headwater is h, or where h is not a number the
// largest of the barrels' own plus the margin that a common headwater carries. None
// where the flows do not add up to q within the share above (no barrel flowing among
// them).
template <class FlowOf>
std::optional<BarrelResult> combined_barrels(CulvertBarrels& set, double q, double h, FlowOf&& flow_of) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double s = 0.0, d = 0.0, v = 0.0, f = 0.0;
    double inlet = none, outlet = none, own = none;
    double qi = 0.0;
    BarrelResult r;
    for (std::size_t i = 0; i < set.barrels.size(); ++i) {
        const bool again = set.barrels[i].same_as_previous;
        if (!again) qi = flow_of(i);
        if (qi < no_flow) continue;
        if (!again) r = solve_barrel(set.barrels[i].prepared, qi);
        s += qi;
        d += qi * r.barrel_depth;
        v += qi * r.barrel_velocity;
        f += qi * r.barrel_froude;
        inlet = max_ignoring_nan(inlet, r.wsel_inlet);
        outlet = max_ignoring_nan(outlet, r.wsel_outlet);
        own = max_ignoring_nan(own, r.wsel);
    }
    // Written out so that a total that is not a number stands as found.
    if (s < no_flow || std::fabs(s - q) > leap_share * q) return std::nullopt;
    return BarrelResult{std::isnan(h) ? own + headwater_margin : h, inlet, outlet, d / s, v / s, f / s};
}

}  // namespace

BarrelResult analyze_barrels(const CulvertSolveParams& params, double q) {
    BarrelWork work;
    return analyze_barrels(params, work, q);
}

BarrelResult analyze_barrels(const CulvertSolveParams& params, BarrelWork& work, double q) {
    if (!barrels_one_by_one(params)) {
        // One plain barrel, prepared once for every discharge of the same culvert; it
        // needs no memos, having no searches over its discharge.
        if (!work || !same_but_discharge(work->culvert, params)) {
            if (!work) work.emplace();
            work->culvert = params;
            work->barrels.assign(1, AnalysedBarrel{params, prepare_barrel(params), false, std::nullopt});
            work->remembers = false;
        }
        return solve_barrel(work->barrels.front().prepared, q);
    }
    CulvertBarrels& set = barrels_of(params, work);

    // Common headwater: the flows the barrels carry rise with it.
    const double lo = params.tw_wsel;
    const double hi = params.tw_wsel + (is_metric(params.units) ? headwater_span_m : headwater_span_ft);
    const double h = common_headwater(set, q, lo, hi);

    // Each barrel reaches h - 1e-6 under its own governing control.
    const auto flow_at_h = [&](std::size_t i) { return barrel_flow_at_headwater(set, i, h); };
    if (const std::optional<BarrelResult> at_h = combined_barrels(set, q, h, flow_at_h)) return *at_h;
    // The total leapt across q at the common headwater: each barrel's headwater stands
    // at the tailwater up to some discharge (an approach velocity head credited beyond
    // the barrel's losses), so the total leaps there from nothing to more than q, and
    // any split of q below those discharges holds every headwater at the tailwater. The
    // barrels share q by their open areas, as alike barrels share it equally; one
    // barrel of the culvert's own size carrying all of q would put the headwater
    // metres above the tailwater.
    double total_area = 0.0;
    for (const AnalysedBarrel& b : set.barrels) total_area += b.prepared.full_area;
    if (q >= no_flow && total_area > 0.0) {
        const auto share = [&](std::size_t i) { return q * (set.barrels[i].prepared.full_area / total_area); };
        if (const auto shared = combined_barrels(set, q, std::numeric_limits<double>::quiet_NaN(), share)) return *shared;
    }
    // Nothing to share: one barrel of the culvert's own size carries the discharge.
    return solve_barrel(params, q);
}

}  // namespace velmora::culvert
