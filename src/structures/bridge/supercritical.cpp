// Tailwater searches that invert the low-flow, energy, pressure and weir computations.
#include "structures/bridge/supercritical.hpp"

#include <cmath>
#include <optional>

#include "geometry/processor/si.hpp"
#include "structures/bridge/bisection.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/high_flow.hpp"
#include "structures/bridge/low_flow.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using geometry::PropertyTable;

// How closely a trial tailwater must reproduce the known upstream elevation, m.
constexpr double elevation_tolerance = 1e-4;

struct Search {
    const BridgeContext& ctx;
    const PropertyTable& up;
    const PropertyTable& down;
    double q;  // m³/s
    double t;  // known upstream elevation, m

    // Every search starts just above the downstream invert.
    double lower() const { return ctx.invert_down + 1e-4; }

    // Tailwater whose forward elevation g(mid) comes out at t.
    template <class Forward>
    double matching(double upper, Forward&& forward) const {
        return bisect(lower(), upper, bisection_evaluations, [&](double mid) {
                   const double g = forward(mid);
                   if (std::fabs(g - t) < elevation_tolerance) return Step::Done;
                   return g < t ? Step::Above : Step::Below;
               })
            .mid;
    }

    // The faces at critical depth do not move with the trial tailwater.
    double low_flow() const {
        const CriticalFaces critical = critical_faces(q, ctx, up, down);
        return matching(min_ignoring_nan(t, ctx.low_chord_min),
                        [&](double mid) { return bridge_low_flow(q, mid, ctx, up, down, critical); });
    }

    double energy() const {
        const bool wspro = high_flow_uses_wspro(ctx);
        return matching(max_ignoring_nan(t, ctx.low_chord_min),
                        [&](double mid) { return bridge_energy_wsel(q, mid, ctx, {up, down}, wspro); });
    }

    // Upstream below the deck top: the tailwater at which pressure flow passes q.
    // More tailwater passes less flow, so the directions are those of a falling curve.
    double pressure(double a_o) const {
        return bisect(lower(), t, bisection_evaluations, [&](double mid) {
                   const double passed = pressure_flow(t, mid, q, ctx, up, a_o);
                   if (std::fabs(passed - q) < 1e-6) return Step::Done;
                   return passed < q ? Step::Below : Step::Above;
               })
            .mid;
    }

    // Upstream on the deck: pressure plus weir flow. Past the tailwater that drowns the
    // weir the forward high-flow computation stands at the weir's level at its limit or,
    // above it, on the energy balance: an upstream level under the weir's level at its
    // limit is met by a tailwater that leaves the weir undrowned, one at or above it by
    // the energy inverse.
    double pressure_and_weir(double a_o) const {
        const double hc = ctx.high_chord_min;
        const double l_0 = max_ignoring_nan(1.0, geometry::lookup_properties(down, hc).top_width);
        const double e = upstream_energy_elevation(q, t, ctx, up);
        std::optional<bool> under_weir_limit;
        bool drowned = false;
        const Bisection found = bisect(lower(), t, bisection_evaluations, [&](double mid) {
            if (submergence_ratio(mid, e, hc) >= ctx.max_weir_submergence) {
                if (!under_weir_limit) under_weir_limit = t < weir_limit_level(q, ctx, up, a_o);
                if (*under_weir_limit) return Step::Below;
                drowned = true;
                return Step::Done;
            }
            const double l = overtopped_deck_length(ctx, e, l_0);
            const double r = pressure_flow(t, mid, q, ctx, up, a_o) + weir_flow(t, mid, q, ctx, up, l) - q;
            if (std::fabs(r) < 1e-8) return Step::Done;
            return r > 0 ? Step::Above : Step::Below;
        });
        return drowned ? energy() : found.mid;
    }
};

}  // namespace

double bridge_supercritical(double q, double ws_up, const BridgeOptions& options, const BridgeParams& params,
                            const PropertyTable& upstream_table, const PropertyTable& downstream_table) {
    const geometry::UnitSystem units = options.units;
    const BridgeContext ctx = build_bridge_context(options, params);
    const Search s{ctx, upstream_table, downstream_table, discharge_to_si(q, units), length_to_si(ws_up, units)};
    double result = 0.0;
    if (!(s.t >= ctx.low_chord_min)) {
        result = s.low_flow();
    } else if (ctx.high_flow_energy) {
        result = s.energy();
    } else {
        const double a_o = pressure_flow_area(ctx, upstream_table, downstream_table);
        result = s.t < ctx.high_chord_min ? s.pressure(a_o) : s.pressure_and_weir(a_o);
    }
    return length_from_si(result, units);
}

}  // namespace velmora::bridge
