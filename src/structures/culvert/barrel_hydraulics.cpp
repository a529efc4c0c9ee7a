// Single-barrel hydraulics in feet and cfs: inlet control by the HDS-5 forms with a
// linear transition, outlet control by the energy along the barrel (a gradually varied
// profile, pressure flow where the barrel runs full) with Manning friction and
// Horton's composite roughness.
#include "structures/culvert/barrel_hydraulics.hpp"

#include <array>
#include <cmath>
#include <cstddef>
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

// Manning n of the barrel's section at depth d_out: a bottom zone of its own roughness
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
    return std::pow((pu * b.roughness_n_15 + pb * b.manning_n_bottom_15) / (pb + pu), 2.0 / 3.0);
}

// Manning friction slope of discharge q (cfs) in the open section at depth d, open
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

// The water's profile along the barrel, by the direct step method in depth: x runs up
// the barrel from the outlet, where the specific energy E = d + hv changes by
// dE/dx = Sf - S0. A step from depth d1 to d2 covers (E2 - E1) / ((Sf1 + Sf2)/2 - S0).
// The depths of the steps are those of one profile of the discharge, from critical
// depth up or from the crown down, whatever the outlet depth: a profile from any
// outlet depth is that one from the point where it passes the outlet depth, so a
// deeper outlet never gives a shallower inlet. The steps are this share of the way
// from the profile's start to the depth it ends at, but no shorter than this share of
// the rise: a profile over a few hundredths of a foot (critical depth just under the
// crown) is as exact in a few steps,
constexpr double profile_steps = 24.0;
constexpr double least_step_share = 1.0 / 96.0;
// and at most this share of the way left to a normal depth that the profile
// approaches without reaching.
constexpr double normal_depth_share = 0.3;
// A profile that has not reached the inlet after this many steps has settled at its
// normal depth: the rest of the barrel is uniform flow.
constexpr int max_profile_steps = 200;
// Halvings of the searches for a normal depth, the entrance's depth and the depth of
// an energy.
constexpr int depth_halvings = 40;
// Bands of the search for the entrance's depth where the Froude number can rise again.
constexpr int entrance_bands = 16;
// A profile that changes between open and pressure flow more often than this stops.
constexpr int max_profile_stretches = 4;

// Where an open-channel stretch of the profile ends: at the inlet, at the crown (the
// barrel runs full from there), or at critical depth (a jump: the outlet does not
// control).
enum class StretchEnd : unsigned char { Inlet, Crown, Critical };
struct Stretch {
    StretchEnd end;
    double depth;   // at the inlet, the crown or critical depth
    double length;  // along the barrel from the stretch's start
};

template <CulvertShape S>
struct Profile {
    const Geometry<S>& g;
    double q;
    double floor_area;
    double yc;

    // Specific energy above the invert and Sf - S0 at depth d. Each of these and the
    // squared Froude number is evaluated alone where it is wanted alone: the friction
    // slope costs the most, and the searches for the entrance's depth need none.
    struct Point {
        double e;
        double r;
    };
    Point at(double d) const {
        const double a = g.open_area(d, floor_area);
        if (!(a > tiny)) return {d, -g.b.slope};
        const double v = q / a;
        return {d + v * v / two_g_ft, friction_slope(g, q, d, a) - g.b.slope};
    }
    double residual(double d) const {
        const double a = g.open_area(d, floor_area);
        return a > tiny ? friction_slope(g, q, d, a) - g.b.slope : -g.b.slope;
    }
    double froude2(double d) const {
        const double a = g.open_area(d, floor_area);
        if (!(a > tiny)) return 0.0;
        const double t = d < g.b.dims.rise ? g.top_width(d) : 0.0;
        return q * q * t / (g_ft * (a * a * a));
    }

    // The depth between lo and hi where Sf - S0 changes sign, from the sign it has at lo
    // (the residual there).
    double normal_depth(double lo, double r_lo, double hi) const {
        const bool above_at_lo = r_lo > 0.0;
        return secant_search(lo, hi, depth_halvings, [&](double d) {
                   const double r = residual(d);
                   const double residual = above_at_lo ? -r : r;
                   return Probe{residual < 0.0 ? Step::Above : Step::Below, residual};
               }).bracket_midpoint();
    }

    // Points of a stretch at the depths it can meet more than once (the outlet depth,
    // critical depth, the crown, the conveyance peak and the profile's start), each
    // evaluated once: the same depth gives the same point.
    struct KnownPoints {
        const Profile& f;
        std::array<double, 4> depth{};
        std::array<Point, 4> point{};
        std::size_t count = 0;

        Point at(double d) {
            for (std::size_t i = 0; i < count; ++i) {
                if (same_bits(depth[i], d)) return point[i];
            }
            const Point p = f.at(d);
            if (count < depth.size()) {
                depth[count] = d;
                point[count++] = p;
            }
            return p;
        }
        double normal_depth(double lo, double hi) { return f.normal_depth(lo, at(lo).r, hi); }
    };

    // The profile from depth d0 over at most `length` up the barrel.
    Stretch stretch(double d0, double length) const {
        KnownPoints known{*this};
        const Point p0 = known.at(d0);
        if (p0.r == 0.0 || !(length > 0.0)) return {StretchEnd::Inlet, d0, length};
        if (!(p0.r < 0.0 || p0.r > 0.0)) return {StretchEnd::Inlet, p0.r, length};
        const double rise = g.b.dims.rise;
        const double peak = g.b.conveyance_peak;
        // The profile's start (the depth at x = 0 of the steps) and end.
        double start = yc, target = rise;
        bool approaches = false;  // the profile nears its end without reaching it
        StretchEnd end = StretchEnd::Crown;
        if (p0.r < 0.0) {
            // Deeper than a normal depth: shallower upstream.
            if (!(d0 > yc)) return {StretchEnd::Critical, yc, 0.0};
            const Point c = known.at(yc);
            if (c.r >= 0.0) {
                target = known.normal_depth(yc, std::fmin(d0, peak));
                approaches = true;
                end = StretchEnd::Inlet;
            } else {
                // A steep barrel: the profile falls to critical depth. Sf - S0 is most
                // negative there, so the whole curve is no longer than this.
                if ((p0.e - c.e) / -c.r < length) return {StretchEnd::Critical, yc, 0.0};
                target = yc;
                end = StretchEnd::Critical;
            }
            // From the crown, or from the normal depth below it that the friction of a
            // nearly full barrel makes.
            start = known.at(rise).r < 0.0 ? rise : known.normal_depth(std::fmax(d0, peak), rise);
        } else if (!(known.at(peak).r > 0.0)) {
            // Shallower than a normal depth, which the profile approaches, or deeper than
            // the one above the peak, from which it rises to the crown.
            if (d0 < peak) {
                target = known.normal_depth(d0, peak);
                approaches = true;
                end = StretchEnd::Inlet;
            } else {
                start = known.normal_depth(peak, d0);
            }
        }
        const double sign = target < start ? -1.0 : 1.0;
        const double even = std::fmax(std::fabs(target - start) / profile_steps, rise * least_step_share);
        // A step too small to move the depth (a start within rounding of the end) ends
        // there, or leaves the profile settled at a normal depth.
        const auto next = [&](double d) {
            const double room = std::fabs(target - d);
            if (!approaches && !(room > even)) return target;
            const double d1 = d + sign * std::fmin(even, approaches ? normal_depth_share * room : room);
            return d1 != d || approaches ? d1 : target;
        };
        // Walk the steps to the outlet depth; the inlet lies `length` further on. Within
        // a step the depth runs in proportion to the length.
        double x = 0.0, d = start;
        Point p = known.at(start);
        double x_in = std::numeric_limits<double>::quiet_NaN();
        for (int k = 0; k < max_profile_steps; ++k) {
            const double d1 = next(d);
            if (d1 == d) break;
            const Point p1 = at(d1);
            // Sf - S0 turns against the profile's way inside the step (a normal depth the
            // profile could not pass): it settles there.
            if (!(sign * p1.r > 0.0)) break;
            // The energy of a tabulated arch can still fall a little above its critical
            // depth (the template's widths and areas disagree there): such a step covers
            // no length, as the profile cannot run back down the barrel.
            const double dx = std::fmax((p1.e - p.e) / ((p.r + p1.r) / 2), 0.0);
            if (std::isnan(x_in) && (sign > 0.0 ? d1 >= d0 : d1 <= d0)) x_in = x + dx * ((d0 - d) / (d1 - d)) + length;
            if (!std::isnan(x_in) && !(x + dx < x_in)) {
                return {StretchEnd::Inlet, d + (d1 - d) * ((x_in - x) / dx), length};
            }
            x += dx;
            d = d1;
            p = p1;
            if (!approaches && d == target) {
                if (std::isnan(x_in)) return {end, d, 0.0};
                return {end, d, length - (x_in - x)};
            }
        }
        return {StretchEnd::Inlet, d, length};
    }

    // The depth at which water enters the barrel under the least headwater: the water
    // level plus (1 + ke) velocity heads falls with the depth while (1 + ke) Fr² > 1
    // (critical flow for an entrance without loss), and rises above the highest depth
    // where that holds, which this is. A profile that reaches the inlet shallower, or
    // falls to critical depth, no longer sets the headwater: the entrance controls, at
    // this depth. The Froude number falls as the depth rises but where the width can
    // step up (a round-invert crowned box) or follows a template (a tabulated arch):
    // there the highest of these many bands that holds such a depth is searched.
    double entrance_depth() const {
        const double k = 1.0 + g.b.entrance_loss_coeff;
        const auto excess = [&](double d) { return k * froude2(d) - 1.0; };
        double lo = yc, hi = g.b.dims.rise;
        if constexpr (S == CulvertShape::RoundInvertCrownedBox || S == CulvertShape::TabulatedArch) {
            const double band = (hi - lo) / entrance_bands;
            for (int i = entrance_bands - 1; i > 0; --i) {
                const double b = yc + band * i;
                if (excess(b) > 0.0) {
                    lo = b;
                    hi = i + 1 == entrance_bands ? hi : b + band;
                    break;
                }
            }
        }
        return secant_search(lo, hi, depth_halvings, [&](double d) {
                   const double e = excess(d);
                   return Probe{e > 0.0 ? Step::Above : Step::Below, -e};
               }).bracket_midpoint();
    }
};

// Outlet control: the energy along the barrel from the outlet up to the inlet. At the
// outlet the water stands at the tailwater, or at critical depth where the tailwater
// lies below the critical level (a free outfall); the barrel runs full where its
// hydraulic grade line stands at or above the crown, and the grade line rises there by
// the full barrel's friction slope. The headwater is the energy at the inlet plus the
// entrance loss, less the approach velocity head, plus what the exit loss and the
// downstream velocity head add to the energy at the outlet (nothing for an exit loss
// of one velocity head and still water downstream). Where the profile falls to
// critical depth (a steep barrel), the outlet does not control: the least energy at
// the inlet, the critical energy, stands for it. Where it reaches the inlet shallower
// than the entrance's own depth, the entrance controls. A barrel full throughout is the
// full barrel's losses added to the tailwater, HDS-5's full-flow equation.
template <CulvertShape S>
double outlet_headwater(const Profile<S>& f, double d_out, double ao, double full_area, double hc) {
    const Geometry<S>& g = f.g;
    const PreparedBarrel& p = g.b;
    const double q = f.q;
    const double rise = p.dims.rise;
    const double length = p.effective_length;
    // A barrel without open area carries nothing: no velocity and no friction.
    if (!(full_area > tiny)) return p.tw + p.hd - p.hu;
    const double full_sf = friction_slope(g, q, rise, full_area);
    const auto velocity_head = [&](double a) { return a > tiny ? (q / a) * (q / a) / two_g_ft : 0.0; };
    const double hv_out = velocity_head(ao);
    const auto crown = [&](double x) { return p.z_down + p.slope * x + rise; };
    // Where the pressure flow that starts at x under grade line h meets the crown.
    const auto crown_met = [&](double x, double h) {
        return full_sf < p.slope ? x + (h - crown(x)) / (p.slope - full_sf) : HUGE_VAL;
    };
    if (d_out >= rise && !(crown_met(0.0, p.tw) < length)) {
        return p.tw + p.hd + p.entrance_loss_coeff * hv_out + length * full_sf +
               p.exit_loss_coeff * max_ignoring_nan(hv_out - p.hd, 0.0) - p.hu;
    }
    double x = 0.0;
    bool full = d_out >= rise;
    double h = p.tw;       // the grade line where the barrel runs full
    double d = d_out;      // the depth where it does not
    double energy = std::numeric_limits<double>::quiet_NaN();
    double hv_in = 0.0;
    for (int k = 0; k < max_profile_stretches; ++k) {
        if (full) {
            const double met = crown_met(x, h);
            if (!(met < length)) {
                hv_in = velocity_head(full_area);
                energy = h + full_sf * (length - x) + hv_in;
                break;
            }
            x = met;
            d = rise;
            full = false;
            continue;
        }
        const Stretch s = f.stretch(d, length - x);
        if (s.end == StretchEnd::Critical) return p.z_up + p.blocked + hc;
        if (s.end != StretchEnd::Crown) {
            double d_in = s.depth;
            if ((1.0 + p.entrance_loss_coeff) * f.froude2(d_in) > 1.0) {
                d_in = f.entrance_depth();
            } else if constexpr (S == CulvertShape::RoundInvertCrownedBox || S == CulvertShape::TabulatedArch) {
                d_in = std::fmax(d_in, f.entrance_depth());
            }
            hv_in = velocity_head(g.open_area(d_in, f.floor_area));
            energy = p.z_up + d_in + hv_in;
            break;
        }
        x += s.length;
        h = crown(x);
        full = true;
    }
    const double exit_excess = p.hd + p.exit_loss_coeff * max_ignoring_nan(hv_out - p.hd, 0.0) - hv_out;
    return energy + p.entrance_loss_coeff * hv_in - p.hu + exit_excess;
}

// Golden-section steps of the search for the depth of the largest conveyance.
constexpr int conveyance_peak_steps = 40;

template <CulvertShape S>
double conveyance_peak(const Geometry<S>& g) {
    const double lo = g.b.floor, hi = g.b.dims.rise;
    if (S == CulvertShape::Box || !(lo < hi)) return std::nextafter(hi, lo);  // the roof joins when full
    const double floor_area = g.area(lo);
    return golden_section_least(lo, hi, conveyance_peak_steps, [&](double d) {
               return friction_slope(g, 1.0, d, g.open_area(d, floor_area));
           }).x;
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
    const double v = ao > tiny ? q / ao : 0.0;
    double wsel_outlet = outlet_headwater(Profile<S>{g, q, floor_area, yc}, d_out, ao, full_area, hc);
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
    out.roughness_n_15 = std::pow(p.roughness_n, 1.5);
    out.manning_n_bottom_15 = std::pow(p.manning_n_bottom, 1.5);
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
            out.conveyance_peak = conveyance_peak(g);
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
