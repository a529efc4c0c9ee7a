// Single-barrel hydraulics in feet and cfs: inlet control by the HDS-5 forms with a
// linear transition, outlet control by an energy balance from the tailwater at the
// outlet section with Manning friction and Horton's composite roughness.
#include "structures/culvert/barrel_hydraulics.hpp"

#include <cmath>

#include "structures/culvert/barrel_geometry.hpp"
#include "structures/culvert/culvert_units.hpp"
#include "structures/culvert/inlet_control.hpp"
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

// The barrel in feet, as the geometry sees it: skewed span, rise, floor of the flow.
struct Barrel {
    CulvertShape shape;
    double span;     // effective span: span times the skew factor
    double rise;
    double floor;    // yb: the blocked depth held to the rise, the floor of the flow area
    double floor_area;

    double area(double d) const { return culvert_area(shape, span, rise, d); }
    double perimeter(double d) const { return culvert_perimeter(shape, span, rise, d); }
    double top_width(double d) const { return culvert_top_width(shape, span, rise, d); }
    double wetted_perimeter(double d, double e) const {
        return culvert_wetted_perimeter(shape, span, rise, d, e);
    }
    // Flow area between the blocked surface and depth d.
    double open_area(double d) const { return d > floor ? area(d) - floor_area : 0.0; }
};

// Depth at which the Froude number of the open section reaches 1: the last midpoint
// whose open area reached 1e-9, or the blocked surface if none did. A critical depth
// above the crown ends just below the rise.
double critical_depth(const Barrel& b, double q) {
    double yc = b.floor;
    bisect(b.floor, b.rise, critical_depth_midpoints, [&](double d) {
        double a = 0.0;
        double t = 0.0;
        if (d > b.floor) {
            a = b.area(d) - b.floor_area;
            t = b.top_width(d);
        }
        if (a < tiny) return Step::Above;
        yc = d;
        return q * q * t / (g_ft * (a * a * a)) > 1.0 || t < tiny ? Step::Above : Step::Below;
    });
    return yc;
}

// Headwater depth ratio HW/D of the unsubmerged (X <= 3) and submerged (X >= 4)
// forms with the slope term, blended linearly between; an X that is not a number
// gives a ratio that is not a number.
double inlet_ratio(const InletCoefficients& k, double x, double hc, double d, double slope) {
    const double unsubmerged = hc / d + k.k * std::pow(x, k.m) - 0.5 * slope;
    const double submerged = k.c * (x * x) + k.y - 0.5 * slope;
    if (x <= 3.0) return unsubmerged;
    if (x >= 4.0) return submerged;
    return (x - 3.0) * submerged + (1.0 - (x - 3.0)) * unsubmerged;
}

// Manning n of the outlet section at depth d_out: a bottom zone of its own roughness
// up to zb = depth_bottom_n enters by Horton's composite roughness; water wholly in the
// zone takes the zone's n.
double composite_roughness(const Barrel& b, const CulvertSolveParams& p, double depth_bottom,
                           double d_out) {
    const double n = p.roughness_n;
    const double zb = min_ignoring_nan(b.rise, depth_bottom);
    const bool zone_counts = zb > b.floor && std::fabs(p.manning_n_bottom - p.roughness_n) >= tiny;
    if (!zone_counts) return n;
    if (d_out <= b.floor || d_out <= zb) return p.manning_n_bottom;
    const double pb = b.wetted_perimeter(zb, b.floor);
    const double pu = max_ignoring_nan(b.perimeter(d_out) - b.perimeter(zb), 0.0);
    if (!(pb + pu > tiny)) return n;
    return std::pow((pu * std::pow(p.roughness_n, 1.5) + pb * std::pow(p.manning_n_bottom, 1.5)) /
                        (pb + pu),
                    2.0 / 3.0);
}

}  // namespace

BarrelResult solve_barrel(const CulvertSolveParams& p, double q_in) {
    const auto units = p.units;
    const double q = discharge_to_cfs(q_in, units);
    const double rise = length_to_ft(p.rise, units);
    const double length = length_to_ft(p.length, units);
    const double z_up = length_to_ft(p.z_up, units);
    const double z_down = length_to_ft(p.z_down, units);
    const double tw = length_to_ft(p.tw_wsel, units);
    const double depth_bottom = length_to_ft(p.depth_bottom_n, units);
    const double b = length_to_ft(p.depth_blocked, units);

    // A skewed barrel is a narrower barrel of the same rise, and a longer one.
    const double u = skew_factor(p.skew_deg);
    Barrel barrel{culvert_shape(p.shape_type), length_to_ft(p.span, units) * u, rise, 0.0, 0.0};
    const double le = length / u;
    barrel.floor = min_ignoring_nan(rise, b);
    barrel.floor_area = barrel.area(barrel.floor);
    const double full_area = barrel.floor < rise ? barrel.area(rise) - barrel.floor_area : 0.0;
    const double open_rise = max_ignoring_nan(rise - b, least_open_rise);

    const double yc = critical_depth(barrel, q);
    const double ac = barrel.open_area(yc);
    const double critical_velocity_head = ac > tiny ? (q / ac) * (q / ac) / two_g_ft : 0.0;
    const double hc = max_ignoring_nan(yc - b, 0.0) + critical_velocity_head;

    // Inlet control, measured from the blocked surface, never below the critical energy.
    const InletCoefficients k = inlet_coefficients(barrel.shape, p.inlet_type, p.entrance_loss_coeff);
    const double slope = (z_up - z_down) / le;
    const double x = q / (full_area * std::sqrt(open_rise));
    const double ratio = inlet_ratio(k, x, hc, open_rise, slope);
    const double wsel_inlet = z_up + b + max_ignoring_nan(hc, open_rise * ratio);

    // Outlet section: the tailwater depth, but not below critical nor above the crown.
    const double d_out = min_ignoring_nan(rise, max_ignoring_nan(yc, tw - z_down));
    const double ao = barrel.open_area(d_out);
    const double pw = barrel.wetted_perimeter(d_out, b);
    const double rh = pw > tiny ? ao / pw : 0.0;
    const double n = composite_roughness(barrel, p, depth_bottom, d_out);
    double sf = 0.0;
    if (ao > tiny && rh > tiny) {
        const double conveyance_ratio = n * q / (manning_us * ao * std::pow(rh, 2.0 / 3.0));
        sf = conveyance_ratio * conveyance_ratio;
    }

    // Outlet control: from the tailwater elevation itself, crediting only the
    // approach velocity head.
    const double v = ao > tiny ? q / ao : 0.0;
    const double hv = v * v / two_g_ft;
    const double ds = length_to_ft(p.ds_velocity, units);
    const double us = length_to_ft(p.us_velocity, units);
    const double hd = velocity_head_factor * (ds * ds) / two_g_ft;
    const double hu = velocity_head_factor * (us * us) / two_g_ft;
    const double wsel_outlet = tw + hd + p.entrance_loss_coeff * hv + le * sf +
                               p.exit_loss_coeff * max_ignoring_nan(hv - hd, 0.0) - hu;

    const double wsel = max_ignoring_nan(wsel_outlet, wsel_inlet);

    // A barrel running full at the outlet has no free surface: Froude number 0.
    const double to = d_out > barrel.floor ? barrel.top_width(d_out) : 0.0;
    const double dh = to > tiny ? ao / to : 0.0;
    const double froude = dh > tiny ? v / std::sqrt(g_ft * dh) : 0.0;

    return BarrelResult{length_from_ft(wsel, units), length_from_ft(wsel_inlet, units),
                        length_from_ft(wsel_outlet, units), d_out, v, froude};
}

}  // namespace velmora::culvert
