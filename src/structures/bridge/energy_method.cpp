// Energy balance between the two faces of a bridge.
#include "structures/bridge/energy_method.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "structures/bridge/bisection.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/nan_math.hpp"
#include "utils/velocity_head.hpp"

namespace velmora::bridge {
namespace {

// A bridge shorter than this has no length of its own; 10 m stands in.
constexpr double min_length = 0.001;
constexpr double default_length = 10.0;
// How far above the lowest low chord the search goes when the low chord does not
// bracket the balance, m.
constexpr double bracket_extension = 20.0;
// Steps in which that extension is walked for the lowest closing of the balance.
constexpr int extension_steps = 200;

// The downstream values of one balance, fixed for every trial upstream elevation.
struct EnergyBalance {
    double q = 0.0;                    // m³/s
    double ws_down = 0.0;              // m
    double length = 0.0;               // m
    double area_down = 0.0;            // net area at ws_down, m²
    double conveyance_down = 0.0;      // net conveyance at ws_down
    double energy_down = 0.0;          // energy elevation at ws_down, m
    double velocity_head_down = 0.0;   // m
    bool wspro = false;                // WSPRO-type loss in place of contraction/expansion
    double lowest = -std::numeric_limits<double>::infinity();  // m: the upstream critical level
};

EnergyBalance energy_balance_at(double q, double ws_down, const BridgeContext& ctx,
                                const geometry::PropertyTable& downstream_table, bool wspro) {
    EnergyBalance b;
    b.q = q;
    b.ws_down = ws_down;
    b.wspro = wspro;
    b.length = balance_length(ctx);
    const NetOpeningFlow down = net_opening_flow(downstream_table, ws_down, ctx.invert_down, ctx, Face::Downstream);
    b.area_down = down.area;
    b.conveyance_down = down.conveyance;
    b.velocity_head_down = velocity_head(q, b.area_down);
    b.energy_down = ws_down + b.velocity_head_down;
    return b;
}

// The tables of the two faces, and the smaller net area of the two at the levels
// asked last (z_up at the upstream face, z_down at the downstream one): a balance
// searched upward from ws_down asks at the same levels on every trial.
struct OpeningTables {
    FaceTables tables;
    bool known = false;
    std::uint64_t up_bits = 0;
    std::uint64_t down_bits = 0;
    double area = 0.0;
};

double narrowest_area(double z_up, double z_down, const BridgeContext& ctx, OpeningTables& kept) {
    const std::uint64_t up_bits = std::bit_cast<std::uint64_t>(z_up);
    const std::uint64_t down_bits = std::bit_cast<std::uint64_t>(z_down);
    if (kept.known && kept.up_bits == up_bits && kept.down_bits == down_bits) return kept.area;
    kept.area = min_ignoring_nan(face_net_area(kept.tables.upstream, z_up, ctx, Face::Upstream),
                                 face_net_area(kept.tables.downstream, z_down, ctx, Face::Downstream));
    kept.up_bits = up_bits;
    kept.down_bits = down_bits;
    kept.known = true;
    return kept.area;
}

// The upstream face at a trial elevation: its net flow area (m²) and velocity head (m).
struct UpstreamFace {
    double area = 0.0;
    double velocity_head = 0.0;
};

// The WSPRO-type loss (1 - rho / c)² h_vu, rho the upstream net area over the
// smaller net area at the lower of the two water surfaces under the deck.
double wspro_loss(const EnergyBalance& b, double x, const UpstreamFace& face, const BridgeContext& ctx,
                  OpeningTables& kept) {
    const double c = ctx.wspro_coeff;
    if (c < 1e-6) return 0.0;
    // The water in the opening stands no lower than the level at which it passes q
    // critical: a tailwater held at its own critical depth below a higher upstream bed
    // would leave the opening an area that passes q at no rise of the water above.
    // A deck whose low chord lies at or under the upstream face's ground (a low-water
    // crossing) dams the channel: the water passes over it, not through an opening
    // under it, so the chord bounds neither face's water, and the upstream face's
    // opening is its own water at x. Read at the chord, under its ground, that face
    // would pass q through no area, the loss would outgrow any rise of the water and the
    // balance would never close.
    const bool dammed = !(ctx.low_chord_min > ctx.invert_up);
    const double lower_surface = max_ignoring_nan(min_ignoring_nan(b.ws_down, x), b.lowest);
    const double z_b = dammed ? lower_surface : min_ignoring_nan(ctx.low_chord_min, lower_surface);
    const double a_b = narrowest_area(dammed ? x : z_b, z_b, ctx, kept);
    const double rho = face.area / max_ignoring_nan(a_b, 1e-5);
    const double k = 1 - rho / c;
    return max_ignoring_nan(k * k * face.velocity_head, 0.0);
}

double residual_at(const EnergyBalance& b, double x, const BridgeContext& ctx, OpeningTables& kept) {
    const NetOpeningFlow up = net_opening_flow(kept.tables.upstream, x, ctx.invert_up, ctx, Face::Upstream);
    const double area_up = up.area;
    const double conveyance_up = up.conveyance;
    const double friction = friction_loss(b.q, conveyance_up, b.conveyance_down, b.length);
    const double head_up = velocity_head(b.q, area_up);
    double loss = 0.0;
    if (b.wspro) {
        loss = wspro_loss(b, x, {area_up, head_up}, ctx, kept);
    } else if (head_up > b.velocity_head_down) {
        loss = (head_up - b.velocity_head_down) * ctx.coeff_contraction;
    } else {
        loss = (b.velocity_head_down - head_up) * ctx.coeff_expansion;
    }
    return x + head_up - b.energy_down - friction - loss;
}

// The closing of the balance over the tailwater ws_down, searched from `lowest` up,
// and whether it closed there: a balance still short at the top of the search gives
// that top.
struct Closing {
    double wsel = 0.0;
    bool closed = true;
};

// The bisection of the balance in [short_at, closes_at], the residual short of
// zero at the first and not at the second.
template <class Residual>
double closing_between(double short_at, double closes_at, Residual&& residual) {
    return bisect(short_at, closes_at, bisection_evaluations, [&](double mid) {
               const double f = residual(mid);
               if (std::fabs(f) < 1e-6) return Step::Done;
               return f < 0 ? Step::Above : Step::Below;
           })
        .mid;
}

// The lowest closing above `from`, where the balance is short, up to `top`. Above
// the chord the balance can close more than once (the opening's area and losses
// change fast where the water spreads over the banks, and an ineffective block turns
// effective at its elevation): the lowest closing is bracketed by steps up from the
// start, so that the answer rises with the tailwater and does not leap to a higher
// one. The steps stand at fixed levels, every 0.1 m from `anchor` (the lowest low
// chord), so that a narrow closing between two of them is found, or passed over, alike
// at every tailwater; steps counted from the tailwater found one at one tailwater and
// passed over it at the next. A start so far below that the fixed steps would number
// more than 800 is stepped in 200 even steps instead. Still short at `top`: its end is
// the answer.
template <class Residual>
Closing lowest_closing_above(double from, double top, double anchor, Residual&& residual) {
    const double h = bracket_extension / extension_steps;
    const double count = (top - from) / h;
    double start = from;
    if (count > 0 && count <= 4 * extension_steps && std::isfinite(anchor)) {
        // Counted steps, at most as many as the levels between from and top and one
        // more: at levels so far from the anchor that a step is lost in rounding, the
        // index no longer moves the level, and a loop on the level would never end.
        const double first = std::floor((from - anchor) / h) + 1;
        for (int i = 0; i <= 4 * extension_steps + 1; ++i) {
            const double x = anchor + (first + i) * h;
            if (!(x < top)) break;
            if (residual(x) >= 0) return {closing_between(start, x, residual), true};
            start = x;
        }
        if (residual(top) >= 0) return {closing_between(start, top, residual), true};
        return {top, false};
    }
    for (int i = 1; i <= extension_steps; ++i) {
        const double x = i == extension_steps ? top : from + (top - from) * i / extension_steps;
        if (residual(x) >= 0) return {closing_between(start, x, residual), true};
        start = x;
    }
    return {top, false};
}

// How far above a start with energy to spare the balance is looked at for a dip, m.
constexpr double spare_dip_reach = 2.0;

// Where a balance with energy to spare at `from` still falls short above it: near the
// upstream critical level the losses can grow faster than the upstream energy as the
// water rises (the expansion loss on a velocity head that falls with a Froude number
// near 1, the WSPRO loss on an area that spreads), and the residual dips below zero
// before it rises for good. The start is then only the closing of the falling side;
// the closing on the rising side, past the dip, is the one the balance has where the
// start falls short too, and the one it follows as the discharge or the tailwater
// moves the start across zero. Looked for on the fixed levels of lowest_closing_above
// up to 2 m above the start: the first level short of zero, or not a number.
template <class Residual>
double short_past_spare(double from, double top, double anchor, Residual&& residual) {
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    const double h = bracket_extension / extension_steps;
    const double end = min_ignoring_nan(top, from + spare_dip_reach);
    if (!std::isfinite(anchor) || !((end - from) / h <= 4 * extension_steps)) return nothing;
    const double first = std::floor((from - anchor) / h) + 1;
    for (int i = 0; i <= 4 * extension_steps + 1; ++i) {
        const double x = anchor + (first + i) * h;
        if (!(x < end)) break;
        if (residual(x) < 0) return x;
    }
    return nothing;
}

// The bridge every balance of one upstream answer is taken across: its context, the
// tables of its two faces, the loss it counts (WSPRO-type or contraction and
// expansion) and what the answer asks of it besides closing.
struct BalanceAcross {
    const BridgeContext& ctx;
    const FaceTables& tables;
    bool wspro;
    const EnergyLimits& limits;
};

// One balance over ws_down and where its search starts: the upstream water stands at
// or above the tailwater, the upstream invert and `limits.lowest`.
struct BalanceOver {
    EnergyBalance b;
    OpeningTables kept;
    double lower = 0.0;  // m
};

BalanceOver balance_over(double q, double ws_down, const BalanceAcross& across) {
    const BridgeContext& ctx = across.ctx;
    const double lowest = across.limits.lowest;
    BalanceOver o{energy_balance_at(q, ws_down, ctx, across.tables.downstream, across.wspro), {across.tables}};
    o.b.lowest = lowest;
    o.lower = max_ignoring_nan(max_ignoring_nan(ws_down, ctx.invert_up), lowest);
    return o;
}

// How close to the start a closing is taken as the start for the dip above it, m: one
// step of the fixed levels.
constexpr double spare_dip_start = bracket_extension / extension_steps;

Closing energy_closing(double q, double ws_down, const BalanceAcross& across, bool past_dip = false) {
    const BridgeContext& ctx = across.ctx;
    BalanceOver o = balance_over(q, ws_down, across);
    auto residual = [&](double x) { return residual_at(o.b, x, ctx, o.kept); };
    // The balance is looked for under the lowest low chord first, then up to 20 m above
    // the chord or the tailwater, whichever is higher (a tailwater at or above the
    // chord would leave the first bracket empty). Energy to spare at the start: the
    // water need not rise above it.
    const double lower = o.lower;
    const double chord = ctx.low_chord_min;
    const double top = max_ignoring_nan(chord, lower) + bracket_extension;
    Closing c{lower, true};
    if (!(residual(lower) >= 0)) {
        if (!(chord > lower) || !(residual(chord) >= 0)) {
            c = lowest_closing_above(lower, top, chord, residual);
        } else {
            c.wsel = closing_between(lower, chord, residual);
        }
    }
    // Over the choke's tailwater, the start, or a closing within a step of it (the
    // balance short by a hair there), gives way to the closing past a dip short of zero
    // above it (see short_past_spare).
    if (!past_dip || !(c.wsel - lower < spare_dip_start)) return c;
    const double short_at = short_past_spare(c.wsel, top, chord, residual);
    if (std::isnan(short_at)) return c;
    return lowest_closing_above(short_at, top, chord, residual);
}

// How much faster than the tailwater the answer may rise towards the closing past a
// tailwater ahead at which the balance stops having energy to spare; how far ahead
// that tailwater is looked for, and the fixed levels it is looked for at, m.
constexpr double spare_approach_slope = 3.0;
constexpr double spare_approach_near = 3.0;
constexpr double spare_approach_near_step = 0.05;
constexpr double spare_approach_far_step = 0.5;

// Where the balance stops having energy to spare as the tailwater rises. With energy
// to spare the balance gives its start, the tailwater itself; past the tailwater at
// which that ends, it first closes above the dip of its losses: where the opening's
// area at the tailwater is small the WSPRO loss grows as the upstream water rises and
// spreads, and the balance, short at its start, closes well above it. That closing
// then falls as the tailwater rises further and the opening's area grows, faster than
// the downstream energy rises. So, for the upstream answer over ws_down:
// - past that tailwater (energy to spare over the choke, none over ws_down) the answer
//   is never below that first closing: a rising tailwater never lowers the water above
//   the bridge;
// - below it (energy to spare over ws_down, none over a tailwater up to 20 m above,
//   the reach of the balance's own search) the answer rises towards that closing,
//   never lower than it less three times the distance left, and arrives there without
//   a leap. The tailwaters ahead are tried at fixed levels, every 0.05 m up to 3 m
//   ahead and every 0.5 m beyond, so that a short stretch without energy to spare is
//   found alike from every tailwater below it. Under the lowest low chord they stop
//   at the chord: past it the answer is high flow's, whose own closings can leap
//   without a spare end to approach, and a low-flow answer raised towards a closing
//   above the chord could stand above that of a larger discharge.
// The same holds where the lowest closing ends just under `level`, one at which a
// face's area or conveyance jumps: where the upstream face widens at once there, the
// balance closes just under it and then, as the tailwater rises, nowhere near it, and
// leaps above. The balance's start is then taken no lower than that level, and the
// tailwaters ahead are tried up to it. Minus infinity: the balance's own start.
// Not a number where nothing holds.
double about_spare_end(double q, double ws_down, const BalanceAcross& across, double level) {
    const BridgeContext& ctx = across.ctx;
    const EnergyLimits& limits = across.limits;
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    // From the choke's own tailwater up: the answer over a lower tailwater is held at the
    // balance over the choke, which then approaches as class B's answer above it does.
    if (!(ws_down >= limits.choke_tailwater)) return nothing;
    auto spare = [&](double t) {
        BalanceOver o = balance_over(q, t, across);
        return residual_at(o.b, o.lower > level ? o.lower : level, ctx, o.kept) >= 0;
    };
    // The tailwater in [lo, hi] at which the energy to spare ends, and the closing just
    // past it, held by nothing else (the choke holds its own).
    struct Past {
        double tailwater;
        double wsel;
    };
    auto closing_past_end = [&](double lo, double hi) {
        const Bisection end =
            bisect(lo, hi, bisection_evaluations, [&](double t) { return spare(t) ? Step::Above : Step::Below; });
        return Past{end.upper, energy_closing(q, end.upper, across).wsel};
    };
    if (!spare(ws_down)) {
        if (!spare(limits.choke_tailwater)) return nothing;
        return closing_past_end(limits.choke_tailwater, ws_down).wsel;
    }
    const double reach = ws_down + bracket_extension;
    double top = ws_down < ctx.low_chord_min ? min_ignoring_nan(reach, ctx.low_chord_min) : reach;
    // Over a tailwater at the level the balance's start is that level.
    if (std::isfinite(level) && level < top) {
        top = level;
        if (spare(top)) return nothing;
    }
    if (!(top > ws_down)) return nothing;
    double from = ws_down;
    // About 100 levels ahead; the cap only guards levels too large for the steps.
    for (int tried = 0; from < top && tried < 1000; ++tried) {
        const double step = from < ws_down + spare_approach_near ? spare_approach_near_step : spare_approach_far_step;
        double t = (std::floor(from / step) + 1) * step;
        // Rounding can put the next fixed level at `from` itself: step past it.
        if (!(t > from)) t = (std::floor(from / step) + 2) * step;
        t = min_ignoring_nan(t, top);
        if (!spare(t)) {
            const Past past = closing_past_end(from, t);
            return past.wsel - spare_approach_slope * (past.tailwater - ws_down);
        }
        from = t;
    }
    return nothing;
}

}  // namespace

double bridge_energy_wsel(double q, double ws_down, const BridgeContext& ctx, const FaceTables& tables, bool wspro) {
    return bridge_energy_wsel(q, ws_down, ctx, tables, wspro, EnergyLimits{});
}

double bridge_energy_wsel(double q, double ws_down, const BridgeContext& ctx, const FaceTables& tables, bool wspro,
                          const EnergyLimits& limits) {
    const BalanceAcross across{ctx, tables, wspro, limits};
    // Over the choke's own tailwater the balance follows the closing past the dip of
    // its losses (see short_past_spare).
    const bool at_choke = ws_down == limits.choke_tailwater;
    double w = energy_closing(q, ws_down, across, at_choke).wsel;
    // A choke level that is not a number asks nothing more (the supercritical passage).
    if (std::isnan(limits.choke_tailwater)) return w;
    // The choke at the tailwater itself holds nothing up. Nor does a balance that does
    // not close over it: with the water downstream at critical depth the WSPRO loss, on
    // the opening's area at that level, can exceed any rise of the water above the
    // bridge.
    if (limits.choke_tailwater != ws_down) {
        const Closing choked = energy_closing(q, limits.choke_tailwater, across, true);
        if (choked.closed && choked.wsel > w) w = choked.wsel;
    }
    // The same where the balance's lowest closing ends just under a level at which a
    // face's area or conveyance jumps (see about_spare_end).
    double held = about_spare_end(q, ws_down, across, -std::numeric_limits<double>::infinity());
    for (const double jump : ctx.face_jump_levels) {
        const double level = jump - 1e-7;
        if (!(level > ws_down)) continue;
        held = max_ignoring_nan(held, about_spare_end(q, ws_down, across, level));
    }
    return held > w ? held : w;
}

double balance_length(const BridgeContext& ctx) { return ctx.length > min_length ? ctx.length : default_length; }

double friction_loss(double q, double conveyance_up, double conveyance_down, double length) {
    // Friction slope from the mean of the two conveyances.
    const double k_mean = 0.5 * max_ignoring_nan(conveyance_up + conveyance_down, 1e-6);
    const double qk = q / k_mean;
    return length * (qk * qk);
}

bool high_flow_uses_wspro(const BridgeContext& ctx) {
    return ctx.low_flow_method == LowFlowMethod::Wspro ||
           (ctx.low_flow_method == LowFlowMethod::Automatic && has_abutments(ctx));
}

}  // namespace velmora::bridge
