// Pressure and weir flow at a bridge deck.
#include "structures/bridge/high_flow.hpp"

#include <bit>
#include <cmath>
#include <limits>

#include "structures/bridge/bisection.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/nan_math.hpp"
#include "utils/velocity_head.hpp"
#include "utils/weir_submergence.hpp"

namespace velmora::bridge {
namespace {

// The pressure search looks up to this far above the lowest low chord, m.
constexpr double pressure_search_height = 30.0;
// The pressure-and-weir search looks up to this far above the deck top, m.
constexpr double weir_search_height = 50.0;
// Heads and openings below these pass no flow or stand in for a closed gap, m.
constexpr double min_weir_head = 1e-6;
constexpr double min_gate_dimension = 0.001;
// The submergence ratio is held to at most this.
constexpr double max_submergence_ratio = 1.5;
// Water no more than this above the lowest low chord passes no pressure flow, m.
constexpr double min_rise_above_chord = 1e-6;

}  // namespace

double weir_submergence_factor(double percent) { return submergence_factor(deck_submergence_rows, percent); }

double upstream_energy_elevation(double q, double z, const BridgeContext& ctx,
                                 const geometry::PropertyTable& upstream_table) {
    return z + velocity_head(q, face_whole_area(upstream_table, z, ctx, Face::Upstream));
}

double submergence_ratio(double ws_down, double energy, double deck_top) {
    const double tail_head = max_ignoring_nan(ws_down - deck_top, 0.0);
    return min_ignoring_nan(max_submergence_ratio, max_ignoring_nan(0.0, tail_head / max_ignoring_nan(energy - deck_top, 1e-6)));
}

double pressure_relation(double z, double ws_down, double q, const BridgeContext& ctx,
                         const geometry::PropertyTable& upstream_table, double a_o) {
    const double lc = ctx.low_chord_min;
    const double h_v = velocity_head(q, face_whole_area(upstream_table, z, ctx, Face::Upstream));
    // Drowned outlet: orifice flow under the head across the bridge.
    auto orifice = [&] { return a_o * ctx.orifice_coeff * std::sqrt(two_g * max_ignoring_nan(z + h_v - ws_down, 0.0)); };
    if (ws_down >= lc) return orifice();
    // Free outlet: sluice gate of opening height gap_z under the upstream depth y.
    const double y = max_ignoring_nan(z - ctx.invert_up, min_gate_dimension);
    const double gap_z = max_ignoring_nan(min_gate_dimension,
                                          min_ignoring_nan(max_ignoring_nan(lc - ctx.invert_up, 0.0),
                                                           max_ignoring_nan(lc - ctx.invert_down, 0.0)));
    const double head = y - 0.5 * gap_z + h_v;
    const double coeff = ctx.pressure_flow_coeff_inlet > 1e-6
                             ? ctx.pressure_flow_coeff_inlet
                             : 0.27 + 0.23 * min_ignoring_nan(1.0, y / gap_z);
    const double sluice = a_o * coeff * std::sqrt(two_g * max_ignoring_nan(head, 0.0));
    // A tailwater rising towards the chord drowns the jet: once the orifice on the head
    // across the bridge passes less than the free gate, it governs, and the two outlets
    // meet where the tailwater reaches the chord. A tailwater that is not a number
    // leaves the gate free.
    if (std::isnan(ws_down)) return sluice;
    return min_ignoring_nan(sluice, orifice());
}

double pressure_flow(double z, double ws_down, double q, const BridgeContext& ctx,
                     const geometry::PropertyTable& upstream_table, double a_o) {
    if (!(z > ctx.low_chord_min + min_rise_above_chord)) return 0.0;
    return pressure_relation(z, ws_down, q, ctx, upstream_table, a_o);
}

double pressure_flow_above_chord(double ws_down, double q, const BridgeContext& ctx,
                                 const geometry::PropertyTable& upstream_table, double a_o) {
    const double z = std::nextafter(ctx.low_chord_min + min_rise_above_chord, std::numeric_limits<double>::infinity());
    return pressure_flow(z, ws_down, q, ctx, upstream_table, a_o);
}

namespace {

// weir_flow on the energy elevation of the approaching flow (m).
double weir_flow_on(double energy, double ws_down, const BridgeContext& ctx, double l) {
    const double hc = ctx.high_chord_min;
    const double head = energy - hc;
    if (max_ignoring_nan(head, 0.0) <= min_weir_head) return 0.0;
    const double s = submergence_ratio(ws_down, energy, hc);
    const double f = weir_submergence_factor(100 * s);
    return l * f * ctx.weir_coeff * std::pow(head, 1.5);
}

// The weir length where no deck segment is overtopped: the upstream top width at the
// deck top, at least 1 m.
double fallback_weir_length(const BridgeContext& ctx, const geometry::PropertyTable& upstream_table) {
    return max_ignoring_nan(1.0, geometry::lookup_properties(upstream_table, ctx.high_chord_min).top_width);
}

// deck_weir_flow of one search at z, with its fallback weir length l_0.
double deck_weir_flow_at(double z, const DeckWeir& s, double l_0) {
    // One energy elevation gives both the overtopped length and the head on it.
    const double energy = upstream_energy_elevation(s.q, z, s.ctx, s.upstream_table);
    return weir_flow_on(energy, s.ws_down, s.ctx, overtopped_deck_length(s.ctx, energy, l_0));
}

}  // namespace

double weir_flow(double z, double ws_down, double q, const BridgeContext& ctx,
                 const geometry::PropertyTable& upstream_table, double l) {
    return weir_flow_on(upstream_energy_elevation(q, z, ctx, upstream_table), ws_down, ctx, l);
}

double deck_weir_flow(double z, double ws_down, double q, const BridgeContext& ctx,
                      const geometry::PropertyTable& upstream_table) {
    return deck_weir_flow_at(z, {q, ws_down, ctx, upstream_table}, fallback_weir_length(ctx, upstream_table));
}

double deck_weir_wsel(double q_weir, double q, double ws_down, double lower, const BridgeContext& ctx,
                      const geometry::PropertyTable& upstream_table) {
    return DeckWeirShares({q, ws_down, ctx, upstream_table}, lower).wsel(q_weir);
}

DeckWeirShares::DeckWeirShares(const DeckWeir& weir, double lower)
    : weir_(weir), lower_(lower), fallback_length_(fallback_weir_length(weir.ctx, weir.upstream_table)) {}

double DeckWeirShares::wsel(double q_weir) {
    const DeckWeir& s = weir_;
    std::size_t halving = 0;
    return bisect(lower_, s.ctx.high_chord_min + weir_search_height, bisection_evaluations, [&](double mid) {
               Kept& kept = kept_[halving++];
               const std::uint64_t bits = std::bit_cast<std::uint64_t>(mid);
               if (!kept.known || kept.level_bits != bits) {
                   kept = {bits, deck_weir_flow_at(mid, s, fallback_length_), true};
               }
               const double passed = kept.passed;
               // Where the weir passes nothing the level lies higher, even for a share
               // of nothing: a tiny share is met just above the weir's start. A flow
               // that is not a number sends the search down.
               if (passed > 0 && std::fabs(passed - q_weir) < 1e-8) return Step::Done;
               return passed == 0 || passed < q_weir ? Step::Above : Step::Below;
           })
        .mid;
}

double weir_limit_level(double q, const BridgeContext& ctx, const geometry::PropertyTable& upstream_table,
                        double a_o) {
    const double hc = ctx.high_chord_min;
    const double limit = ctx.max_weir_submergence;
    if (!(limit > 0)) return std::numeric_limits<double>::quiet_NaN();
    const double l_0 = fallback_weir_length(ctx, upstream_table);
    return bisect(hc, hc + weir_search_height, bisection_evaluations, [&](double mid) {
               const double energy = upstream_energy_elevation(q, mid, ctx, upstream_table);
               const double tail = hc + limit * (energy - hc);
               const double passed = pressure_flow(mid, tail, q, ctx, upstream_table, a_o) +
                                     weir_flow_on(energy, tail, ctx, overtopped_deck_length(ctx, energy, l_0));
               if (std::fabs(passed - q) < 1e-8) return Step::Done;
               return passed < q ? Step::Above : Step::Below;
           })
        .mid;
}

namespace {

// The lowest level of the pressure searches: the tailwater, not below the upstream
// invert.
double pressure_search_floor(double ws_down, const BridgeContext& ctx) {
    return max_ignoring_nan(ctx.invert_up + 1e-4, ws_down);
}

// Upstream elevation (m) at which `passed(z)`, a discharge under the deck rising with
// the upstream elevation z, equals q: searched from `lower` to 30 m above the lowest
// low chord.
template <class Passed>
double pressure_level(double q, double lower, const BridgeContext& ctx, Passed&& passed_at) {
    const double upper = ctx.low_chord_min + pressure_search_height;
    return bisect(lower, upper, bisection_evaluations, [&](double mid) {
               const double passed = passed_at(mid);
               if (std::fabs(passed - q) < 1e-6) return Step::Done;
               return passed < q ? Step::Above : Step::Below;
           })
        .mid;
}

}  // namespace

double pressure_flow_wsel(double q, double ws_down, const BridgeContext& ctx,
                          const geometry::PropertyTable& upstream_table, double a_o) {
    return pressure_level(q, pressure_search_floor(ws_down, ctx), ctx,
                          [&](double z) { return pressure_flow(z, ws_down, q, ctx, upstream_table, a_o); });
}

double pressure_relation_wsel(double q, double ws_down, const BridgeContext& ctx,
                              const geometry::PropertyTable& upstream_table, double a_o) {
    return pressure_level(q, pressure_search_floor(ws_down, ctx), ctx,
                          [&](double z) { return pressure_relation(z, ws_down, q, ctx, upstream_table, a_o); });
}

namespace {

// Upstream elevation (m) at which the weir over the deck reaches the submergence that
// drowns it: the tailwater's head over the deck top is max_weir_submergence of the
// upstream energy head. Minus infinity where the weir cannot drown by the tailwater
// (a tailwater at or below the deck top, or a limit of 0 or less, which drowns it at
// any level, or above the ratio's cap of 1.5).
double weir_drowning_level(const DeckWeir& weir) {
    const double q = weir.q;
    const double ws_down = weir.ws_down;
    const BridgeContext& ctx = weir.ctx;
    const geometry::PropertyTable& upstream_table = weir.upstream_table;
    const double hc = ctx.high_chord_min;
    const double limit = ctx.max_weir_submergence;
    if (!(ws_down > hc) || !(limit > 0) || !(limit <= max_submergence_ratio)) {
        return -std::numeric_limits<double>::infinity();
    }
    const double energy = hc + (ws_down - hc) / limit;
    // Searched on the subcritical approach, where the energy rises with the level.
    const double from = subcritical_approach_level(upstream_table, q, ws_down, ctx, Face::Upstream);
    if (!(upstream_energy_elevation(q, from, ctx, upstream_table) < energy)) return from;
    return bisect(from, energy, bisection_evaluations, [&](double mid) {
               const double r = upstream_energy_elevation(q, mid, ctx, upstream_table) - energy;
               if (std::fabs(r) < 1e-9) return Step::Done;
               return r < 0 ? Step::Above : Step::Below;
           })
        .mid;
}

double high_flow_level(double q, const BridgeContext& ctx, double ws_down,
                       const geometry::PropertyTable& upstream_table,
                       const geometry::PropertyTable& downstream_table, const EnergyLimits& limits) {
    const bool wspro = high_flow_uses_wspro(ctx);
    auto energy = [&] {
        return bridge_energy_wsel(q, ws_down, ctx, {upstream_table, downstream_table}, wspro, limits);
    };
    if (ctx.high_flow_energy) return energy();

    const double hc = ctx.high_chord_min;
    const double a_o = pressure_flow_area(ctx, upstream_table, downstream_table);
    auto drowned = [&](double z) {
        return submergence_ratio(ws_down, upstream_energy_elevation(q, z, ctx, upstream_table), hc) >=
               ctx.max_weir_submergence;
    };

    // The pool that the gate under the deck or the weir over it holds up is
    // subcritical. Both run on the approach energy z + q² / (2g A²), which falls as the
    // water rises to the upstream face's critical level and rises above it, so below
    // that level each would pass q a second time, on a rush towards the bed (a deck
    // below the upstream bed, a chord just over it). Their searches start no lower
    // than the critical level.
    auto subcritical = [&](double z) { return subcritical_approach_level(upstream_table, q, z, ctx, Face::Upstream); };

    const DeckWeir weir{q, ws_down, ctx, upstream_table};
    const double weir_fallback_length = fallback_weir_length(ctx, upstream_table);
    auto over_deck = [&](double z) { return deck_weir_flow_at(z, weir, weir_fallback_length); };
    auto under_and_over = [&](double z) { return pressure_flow(z, ws_down, q, ctx, upstream_table, a_o) + over_deck(z); };

    // A drowned weir gives way to the energy balance over the whole opening, B(ws_down).
    // A rising tailwater never lowers the water above the bridge: past the tailwater
    // that drowns the weir the level stands at the weir's level at its limit, W_s, until
    // the balance rises through it: W = max(B(ws_down), W_s). With next to no flow W_s
    // lies at the deck top, under the tailwater, and the balance stands alone.
    const double drowns_at = weir_drowning_level(weir);
    auto drowned_answer = [&] {
        const double balance = energy();
        const double held = weir_limit_level(q, ctx, upstream_table, a_o);
        return held > balance ? held : balance;
    };

    // The gate passes nothing below the lowest low chord: its search starts at the
    // critical level only where that lies above the chord.
    const double gate_floor = pressure_search_floor(ws_down, ctx);
    const double gate_from = max_ignoring_nan(gate_floor, ctx.low_chord_min);
    const double gate_start = subcritical(gate_from);
    const double w_p = pressure_level(q, gate_start > gate_from ? gate_start : gate_floor, ctx, [&](double z) {
        return pressure_flow(z, ws_down, q, ctx, upstream_table, a_o);
    });
    if (w_p < hc) {
        if (drowned(w_p)) return drowned_answer();
        // Pressure flow alone while the energy line stays below the deck top.
        if (!(over_deck(w_p) > 0)) return w_p;
    }

    // Pressure flow under the deck plus weir flow over it. The weir runs on the energy
    // head, so it flows before the water surface reaches the deck top: where the two
    // already pass q there, the level lies below the deck top and is searched from the
    // lowest low chord (from the deck top alone it would stay pinned to it). Below the
    // level at which the weir drowns there is no weir answer: where the two pass q
    // there already, the weir is drowned; otherwise the search starts there.
    const double deck_top = subcritical(hc);
    double lower = under_and_over(deck_top) > q ? subcritical(max_ignoring_nan(ctx.low_chord_min, ws_down)) : deck_top;
    if (drowns_at > lower) {
        if (!(under_and_over(drowns_at) < q)) return drowned_answer();
        lower = drowns_at;
    }
    bool weir_drowned = false;
    const Bisection found = bisect(lower, hc + weir_search_height, bisection_evaluations, [&](double mid) {
        if (drowned(mid)) {
            weir_drowned = true;
            return Step::Done;
        }
        const double r = under_and_over(mid) - q;
        if (std::fabs(r) < 1e-8) return Step::Done;
        return r < 0 ? Step::Above : Step::Below;
    });
    return weir_drowned ? drowned_answer() : found.mid;
}

}  // namespace

double bridge_high_flow(double q, const BridgeContext& ctx, double ws_down,
                        const geometry::PropertyTable& upstream_table,
                        const geometry::PropertyTable& downstream_table, const EnergyLimits& limits) {
    const double level = high_flow_level(q, ctx, ws_down, upstream_table, downstream_table, limits);
    // With the flow downstream the upstream water never stands below the tailwater.
    return ws_down > level ? ws_down : level;
}

}  // namespace velmora::bridge
