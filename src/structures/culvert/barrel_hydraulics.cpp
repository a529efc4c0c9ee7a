// Single-barrel hydraulics in feet and cfs: inlet control by the HDS-5 forms with a
// linear transition, outlet control by an energy balance from the tailwater at the
// outlet section with Manning friction and Horton's composite roughness.
#include "structures/culvert/barrel_hydraulics.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "structures/culvert/culvert_units.hpp"
#include "utils/bisection.hpp"
#include "utils/nan_math.hpp"
#include "utils/skew.hpp"

namespace velmora::culvert {

namespace {

// Guard below which areas, perimeters, widths and depths count as nothing (ft, ft²).
constexpr double tiny = 1e-9;
// Least open rise of a blocked barrel in the inlet-control ratios, ft.
constexpr double least_open_rise = 0.01;
// The critical-depth bisection runs this many midpoints, with no tolerance test.
constexpr int critical_depth_midpoints = 50;
// Ratio of the approach and downstream velocity heads credited to outlet control.
constexpr double velocity_head_factor = 1.3;

// The geometry of one prepared barrel of shape S at any depth, and at the fixed
// depths from the preparation where it has them.
template <CulvertShape S>
struct Geometry {
    const PreparedBarrel& b;

    double area(double d) const { return ShapeOf<S>::area(b.dims, d); }
    double perimeter(double d) const { return ShapeOf<S>::perimeter(b.dims, d); }
    double top_width(double d) const { return ShapeOf<S>::top_width(b.dims, d); }
    double wetted_perimeter(double d, double e) const { return culvert::wetted_perimeter<S>(b.dims, d, e); }

    double floor_area() const { return b.areas_known ? b.floor_area : area(b.floor); }
    double full_area(double floor_area) const {
        if (b.areas_known) return b.full_area;
        return b.floor < b.dims.rise ? area(b.dims.rise) - floor_area : 0.0;
    }
    // Flow area between the blocked surface and depth d.
    double open_area(double d, double floor_area) const { return d > b.floor ? area(d) - floor_area : 0.0; }
    // wetted_perimeter(d, blocked) with the terms of the sediment surface from the preparation.
    double wetted_above_blocked(double d) const {
        if (!b.areas_known) return wetted_perimeter(d, b.blocked);
        if (b.surface_depth >= d) return 0.0;
        return perimeter(limited_depth(b.dims.rise, d)) - b.surface_perimeter + b.surface_width;
    }
};

// A critical depth with the open area there (0 at the blocked surface).
struct CriticalDepth {
    double yc;
    double open_area;
};

// An open area this far above the 1e-9 guard keeps every midpoint of the bisection
// clear of it (no midpoint falls below half the critical depth above the floor), so
// the closed form lands where the bisection would.
constexpr double closed_form_least_area = 1e-6;  // ft²
// The bisection ends within 2^-50 of the open rise of the root: relative to a critical
// depth below this share of the open rise that is coarse (and friction at such a depth
// magnifies it), so there the bisection's own answer is kept.
constexpr double closed_form_least_share = 1e-3;

// The critical depth of a rectangle above its floor: q² b = g (b y)³ gives
// y = cbrt(q² / (g b²)). Where the bisection's guards could steer it (a width or area
// near 1e-9, a discharge that is not a number) or its resolution is coarse for
// the depth, there is no answer and the bisection runs. A critical depth at or above
// the crown is the bisection's last midpoint, 50 halvings from the floor up towards
// the rise.
std::optional<CriticalDepth> box_critical_depth(const Geometry<CulvertShape::Box>& g, double floor_area, double q) {
    const double span = g.b.dims.span;
    const double floor = g.b.floor;
    const double rise = g.b.dims.rise;
    if (!(span > tiny && floor < rise && std::isfinite(floor) && std::isfinite(rise))) return std::nullopt;
    const double depth = std::cbrt(q * q / (g_ft * (span * span)));
    if (!(span * depth > closed_form_least_area && depth > (rise - floor) * closed_form_least_share)) {
        return std::nullopt;
    }
    double yc = floor + depth;
    // 2^-50, exact: the last halving's share of the bracket.
    constexpr double last_share = 1.0 / static_cast<double>(std::uint64_t{1} << critical_depth_midpoints);
    if (!(yc < rise)) yc = rise - (rise - floor) * last_share;
    return CriticalDepth{yc, g.area(yc) - floor_area};
}

// The depth where the width of a round-invert crowned box can step up (its invert arc
// ending short of the span, meeting the walls): the Froude number can rise again
// there. No other shape widens in a step; theirs falls as the depth rises.
template <CulvertShape S>
double width_step_depth(const PreparedBarrel& b) {
    if constexpr (S == CulvertShape::RoundInvertCrownedBox) return b.dims.crown.invert_height;
    return std::numeric_limits<double>::quiet_NaN();
}

// Depth at which the Froude number of the open section reaches 1: the last midpoint
// of 50 halvings whose open area reached 1e-9, or the blocked surface if none did. A
// critical depth above the crown ends just below the rise.
//
// The Froude number falls as the depth rises, so the halvings are closed by
// interpolation on 1 - Fr² (the search lands on the halvings' own midpoints and last
// midpoint, see secant_search). The box, whose geometry is one product, halves. Where
// the width can step up, the halvings that still straddle that depth are evaluated
// each, as the plain halvings would, and the interpolation closes the rest.
template <CulvertShape S>
CriticalDepth critical_depth(const Geometry<S>& g, double floor_area, double q, CriticalDepthBy by) {
    if constexpr (S == CulvertShape::Box) {
        if (by == CriticalDepthBy::ClosedForm) {
            if (const std::optional<CriticalDepth> closed = box_critical_depth(g, floor_area, q)) return *closed;
        }
    }
    const double floor = g.b.floor;
    const auto open_area = [&](double d) { return d > floor ? g.area(d) - floor_area : 0.0; };
    const auto top_width = [&](double d) { return d > floor ? g.top_width(d) : 0.0; };
    // The step of the plain halvings, with the last midpoint whose open area counts.
    CriticalDepth found{floor, 0.0};
    const auto halving = [&](double d) {
        const double a = open_area(d);
        const double t = top_width(d);
        if (a < tiny) return Step::Above;
        found = {d, a};
        return q * q * t / (g_ft * (a * a * a)) > 1.0 || t < tiny ? Step::Above : Step::Below;
    };
    if constexpr (S == CulvertShape::Box) {
        bisect(floor, g.b.dims.rise, critical_depth_midpoints, halving);
        return found;
    } else {
        double lo = floor, hi = g.b.dims.rise;
        int level = 0;
        const double step_depth = width_step_depth<S>(g.b);
        for (; level < critical_depth_midpoints && lo < step_depth && step_depth < hi; ++level) {
            const double m = (lo + hi) / 2;
            (halving(m) == Step::Above ? lo : hi) = m;
        }
        // A width below 1e-9 (at the crown) sends the search up as the halvings do; it
        // and an open area below 1e-9 place no interpolated point.
        const Bisection closed = secant_search(lo, hi, critical_depth_midpoints - level, [&](double d) {
            const double a = open_area(d);
            const double t = top_width(d);
            if (a < tiny || t < tiny) return Probe{Step::Above, std::numeric_limits<double>::quiet_NaN()};
            const double froude2 = q * q * t / (g_ft * (a * a * a));
            return Probe{froude2 > 1.0 ? Step::Above : Step::Below, 1.0 - froude2};
        });
        if (level == critical_depth_midpoints) return found;
        const double yc = closed.mid;
        const double a = open_area(yc);
        if (a < tiny) {
            // The last midpoint has no open area: the last one that had is wanted, which
            // only the plain halvings keep.
            found = {floor, 0.0};
            bisect(floor, g.b.dims.rise, critical_depth_midpoints, halving);
            return found;
        }
        return {yc, a};
    }
}

// Headwater depth ratio HW/D of the unsubmerged (X <= 3) and submerged (X >= 4)
// forms with the slope term, blended linearly between; an X that is not a number
// gives a ratio that is not a number. Only the forms that enter are evaluated.
double inlet_ratio(const InletCoefficients& k, double x, double hc, double d, double slope) {
    const double submerged = k.c * (x * x) + k.y - 0.5 * slope;
    if (x >= 4.0) return submerged;
    const double unsubmerged = hc / d + k.k * std::pow(x, k.m) - 0.5 * slope;
    if (x <= 3.0) return unsubmerged;
    return (x - 3.0) * submerged + (1.0 - (x - 3.0)) * unsubmerged;
}

// Manning n of the outlet section at depth d_out: a bottom zone of its own roughness
// up to zb = depth_bottom_n enters by Horton's composite roughness; water wholly in the
// zone takes the zone's n.
template <CulvertShape S>
double composite_roughness(const Geometry<S>& g, double d_out) {
    const PreparedBarrel& b = g.b;
    const double n = b.roughness_n;
    if (!b.zone_counts) return n;
    const double zb = b.zone_top;
    if (d_out <= b.floor || d_out <= zb) return b.manning_n_bottom;
    const double pb = b.areas_known ? b.zone_perimeter : g.wetted_perimeter(zb, b.floor);
    const double p_zb = b.areas_known ? b.zone_top_perimeter : g.perimeter(zb);
    const double pu = max_ignoring_nan(g.perimeter(d_out) - p_zb, 0.0);
    if (!(pb + pu > tiny)) return n;
    return std::pow((pu * std::pow(b.roughness_n, 1.5) + pb * std::pow(b.manning_n_bottom, 1.5)) / (pb + pu),
                    2.0 / 3.0);
}

// Outlet control from a water level `start` with the outlet section at depth d (open
// area a there): the downstream velocity head, entrance, friction over the barrel's
// length and exit losses added to it, less the approach velocity head; and the barrel
// velocity there.
struct OutletHeadwater {
    double wsel;
    double velocity;
};

// Manning friction slope of discharge q (cfs) in the outlet section at depth d, open
// area a there.
template <CulvertShape S>
double friction_slope(const Geometry<S>& g, double q, double d, double a) {
    const double pw = g.wetted_above_blocked(d);
    const double rh = pw > tiny ? a / pw : 0.0;
    const double n = composite_roughness(g, d);
    if (!(a > tiny && rh > tiny)) return 0.0;
    const double conveyance_ratio = n * q / (manning_us * a * std::pow(rh, 2.0 / 3.0));
    return conveyance_ratio * conveyance_ratio;
}

template <CulvertShape S>
OutletHeadwater outlet_headwater(const Geometry<S>& g, double q, double start, double d, double a) {
    const PreparedBarrel& p = g.b;
    double sf = friction_slope(g, q, d, a);
    // Below the depth of the limit slope the friction slope is never steeper than it.
    if (d < p.limit_depth && sf > p.limit_slope) sf = p.limit_slope;
    const double v = a > tiny ? q / a : 0.0;
    const double hv = v * v / two_g_ft;
    return {start + p.hd + p.entrance_loss_coeff * hv + p.effective_length * sf +
                p.exit_loss_coeff * max_ignoring_nan(hv - p.hd, 0.0) - p.hu,
            v};
}

// The slope at which uniform flow at depth d is critical: the friction slope of the
// critical discharge there (infinite where the section has no open area or width).
template <CulvertShape S>
double critical_slope(const Geometry<S>& g, double d) {
    const double a = g.open_area(d, g.floor_area());
    const double t = g.top_width(d);
    if (!(a > tiny && t > tiny)) return std::numeric_limits<double>::infinity();
    return friction_slope(g, std::sqrt(g_ft * (a * a * a) / t), d, a);
}

// The limit slope, the least critical slope of the barrel, and its depth, by a
// golden-section search between the floor and the crown. The critical slope grows
// without bound as the depth vanishes (as the cube root of the inverse depth in a
// flat-floored section): a shallow outlet section at its friction slope would lift
// the headwater as the discharge falls to nothing.
template <CulvertShape S>
void find_limit_slope(const Geometry<S>& g, PreparedBarrel& out) {
    constexpr int steps = 60;
    const double lo = out.floor, hi = out.dims.rise;
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;
    const GoldenSection least = golden_section_least(lo, hi, steps, [&](double d) { return critical_slope(g, d); });
    if (std::isfinite(least.value)) {
        out.limit_depth = least.x;
        out.limit_slope = least.value;
    }
}

template <CulvertShape S>
BarrelResult solve(const Geometry<S>& g, double q_in, CriticalDepthBy by) {
    const PreparedBarrel& p = g.b;
    const auto units = p.units;
    const double q = discharge_to_cfs(q_in, units);
    const double rise = p.dims.rise;
    const double b = p.blocked;
    const double floor_area = g.floor_area();
    const double full_area = g.full_area(floor_area);

    // The open area at yc is the one the search computed there (yc lies above the floor).
    const CriticalDepth critical = critical_depth(g, floor_area, q, by);
    const double yc = critical.yc;
    const double ac = critical.open_area;
    const double critical_velocity_head = ac > tiny ? (q / ac) * (q / ac) / two_g_ft : 0.0;
    const double hc = max_ignoring_nan(yc - b, 0.0) + critical_velocity_head;

    // Inlet control, measured from the blocked surface, never below the critical energy.
    const double x = q / (full_area * std::sqrt(p.open_rise));
    const double ratio = inlet_ratio(p.inlet, x, hc, p.open_rise, p.slope);
    const double wsel_inlet = p.z_up + b + max_ignoring_nan(hc, p.open_rise * ratio);

    // Outlet section: the tailwater depth, but not below critical nor above the crown.
    const double d_out = min_ignoring_nan(rise, max_ignoring_nan(yc, p.tw - p.z_down));
    const double ao = d_out == yc ? ac : g.open_area(d_out, floor_area);
    // Outlet control: from the tailwater elevation itself, crediting only the
    // approach velocity head.
    const OutletHeadwater at_tailwater = outlet_headwater(g, q, p.tw, d_out, ao);
    const double v = at_tailwater.velocity;
    double wsel_outlet = at_tailwater.wsel;
    // The losses fall as the tailwater deepens the outlet section, faster than the
    // tailwater rises just above critical depth; and a section just under the crown
    // can have less friction than the full barrel (the perimeter closes at the crown).
    // A rising tailwater must not lower the headwater nor lift it in a step, so the
    // headwater is never below that of the free outlet at critical depth, which the
    // tailwater reaches there, nor below the full barrel's losses on the tailwater.
    if (p.tw - p.z_down > yc) {
        const double free_outlet = outlet_headwater(g, q, p.z_down + yc, yc, ac).wsel;
        if (free_outlet > wsel_outlet) wsel_outlet = free_outlet;
    }
    if (d_out < rise) {
        const double full = outlet_headwater(g, q, p.tw, rise, full_area).wsel;
        if (full > wsel_outlet) wsel_outlet = full;
    }
    // With flow downstream the headwater never stands below the tailwater, whatever
    // the approach velocity head credited.
    if (q > 0.0 && p.tw > wsel_outlet) wsel_outlet = p.tw;

    const double wsel = max_ignoring_nan(wsel_outlet, wsel_inlet);

    // A barrel running full at the outlet has no free surface: Froude number 0.
    const double to = d_out > p.floor ? g.top_width(d_out) : 0.0;
    const double dh = to > tiny ? ao / to : 0.0;
    const double froude = dh > tiny ? v / std::sqrt(g_ft * dh) : 0.0;

    return BarrelResult{length_from_ft(wsel, units), length_from_ft(wsel_inlet, units),
                        length_from_ft(wsel_outlet, units), d_out, v, froude};
}

}  // namespace

PreparedBarrel prepare_barrel(const CulvertSolveParams& p) {
    const auto units = p.units;
    const double rise = length_to_ft(p.rise, units);
    const double length = length_to_ft(p.length, units);
    const double b = length_to_ft(p.depth_blocked, units);
    const double ds = length_to_ft(p.ds_velocity, units);
    const double us = length_to_ft(p.us_velocity, units);

    PreparedBarrel out{};
    out.units = units;
    out.shape = culvert_shape(p.shape_type);
    // A skewed barrel is a narrower barrel of the same rise, and a longer one.
    const double u = skew_factor(p.skew_deg);
    out.dims = barrel_dims(out.shape, length_to_ft(p.span, units) * u, rise);
    out.blocked = b;
    out.floor = min_ignoring_nan(rise, b);
    out.open_rise = max_ignoring_nan(rise - b, least_open_rise);
    out.effective_length = length / u;
    out.z_up = length_to_ft(p.z_up, units);
    out.z_down = length_to_ft(p.z_down, units);
    out.slope = (out.z_up - out.z_down) / out.effective_length;
    out.tw = length_to_ft(p.tw_wsel, units);
    out.roughness_n = p.roughness_n;
    out.manning_n_bottom = p.manning_n_bottom;
    out.zone_top = min_ignoring_nan(rise, length_to_ft(p.depth_bottom_n, units));
    out.zone_counts = out.zone_top > out.floor && std::fabs(p.manning_n_bottom - p.roughness_n) >= tiny;
    out.entrance_loss_coeff = p.entrance_loss_coeff;
    out.exit_loss_coeff = p.exit_loss_coeff;
    out.hd = velocity_head_factor * (ds * ds) / two_g_ft;
    out.hu = velocity_head_factor * (us * us) / two_g_ft;
    out.inlet = inlet_coefficients(out.shape, p.inlet_type, p.entrance_loss_coeff);

    const bool crowned = out.shape == CulvertShape::CrownedBox || out.shape == CulvertShape::RoundInvertCrownedBox;
    out.areas_known = !crowned || out.dims.crown.defined;
    if (out.areas_known) {
        with_shape(out.shape, [&]<CulvertShape S>() {
            const Geometry<S> g{out};
            out.floor_area = g.area(out.floor);
            out.full_area = out.floor < rise ? g.area(rise) - out.floor_area : 0.0;
            if (out.zone_counts) {
                out.zone_perimeter = g.wetted_perimeter(out.zone_top, out.floor);
                out.zone_top_perimeter = g.perimeter(out.zone_top);
            }
            out.surface_depth = limited_depth(rise, b);
            out.surface_perimeter = g.perimeter(out.surface_depth);
            out.surface_width = g.top_width(out.surface_depth);
            find_limit_slope(g, out);
        });
    }
    return out;
}

BarrelResult solve_barrel(const PreparedBarrel& barrel, double q, CriticalDepthBy by) {
    return with_shape(barrel.shape, [&]<CulvertShape S>() { return solve(Geometry<S>{barrel}, q, by); });
}

BarrelResult solve_barrel(const CulvertSolveParams& params, double q) {
    return solve_barrel(prepare_barrel(params), q);
}

}  // namespace velmora::culvert
