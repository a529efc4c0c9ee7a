// Low-flow classes and methods at a bridge.
#include "structures/bridge/low_flow.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>

#include "geometry/processor/blending.hpp"
#include "structures/bridge/bisection.hpp"
#include "structures/bridge/bridge_memo.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/high_flow.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using geometry::PropertyTable;

// Tolerances on the momentum balances (m³): class A matches the downstream force
// plus drag more tightly than the critical and supercritical balances of B and C.
constexpr double class_a_momentum_tolerance = 1e-6;
constexpr double class_bc_momentum_tolerance = 1e-5;
// The fixed levels of a walk up from a start (walk_up): every 0.05 m from the lowest
// low chord, at most 400 of them; a start farther under the chord is walked in 40 even
// steps from it instead.
constexpr double walk_step = 0.05;
constexpr int walk_levels = 400;
constexpr int even_walk_steps = 40;
// How far above the lowest low chord a class B or C balance still short there is
// searched, m.
constexpr double above_chord_search = 20.0;
// Tolerance on the level at which the opening and the deck weir share a discharge, m.
constexpr double opening_and_weir_tolerance = 1e-6;
// How much faster than the distance left to the energy hand-over the answer may rise
// towards the energy balance.
constexpr double energy_approach_slope = 3.0;

// The two faces' tables with the context and the discharge every method of one
// low-flow computation reads.
struct Faces : FaceTables {
    const BridgeContext& ctx;
    double q;
    // What the energy balance asks besides closing: the limits of the upstream answer
    // over a tailwater, none for the supercritical passage.
    EnergyLimits energy_limits;
    // The low-flow method these faces are worked by: the context's, or the momentum
    // method where the Yarnell methods ask it for their choke.
    LowFlowMethod method = ctx.low_flow_method;

    double force_down(double z) const {
        return opening_specific_force(downstream, z, ctx.invert_down, q, ctx, Face::Downstream);
    }
    // What critical_specific_force gives at a face, with the depth kept for the
    // class B search that starts from it.
    CriticalDepth critical_at(Face face) const {
        const PropertyTable& table = face == Face::Upstream ? upstream : downstream;
        const double invert = face_invert(ctx, face);
        const double d = opening_critical_depth(table, invert, q, ctx, face);
        return {d, specific_force_of(q, net_opening_properties(table, invert + d, invert, ctx, face))};
    }

    // Drag of the piers on the flow at upstream elevation z, plus the hydrostatic
    // force on their submerged faces (m³); `area` gives the upstream net area at which
    // the flow passes them.
    template <class Area>
    double pier_drag(double z, Area&& area) const {
        return drag_of(pier_blockage_at(ctx, Face::Upstream, z), area);
    }
    // The same with what the piers take at the upstream elevation already read.
    template <class Area>
    double drag_of(const PierBlockage& piers, Area&& area) const {
        if (piers.area <= 1e-6) return 0.0;
        const double v = q / max_ignoring_nan(area(), 1e-5);
        return v * v * piers.area * pier_coefficients(ctx.pier_shape).drag_coeff / gravity + piers.face_moment;
    }
    double pier_drag(double z) const {
        return pier_drag(z, [&] { return face_net_area(upstream, z, ctx, Face::Upstream); });
    }

    // The energy balance, remembered by the context's memo where it has one: class A
    // and the hand-over towards the deck ask for the same balance over a tailwater.
    double energy(double ws_down, bool wspro) const {
        auto compute = [&] { return bridge_energy_wsel(q, ws_down, ctx, *this, wspro, energy_limits); };
        BridgeMemo* memo = ctx.memo.get();
        if (memo == nullptr) return compute();
        const ExactMemo<7, double>::Key key{key_bits(q),
                                            key_bits(ws_down),
                                            static_cast<std::uint64_t>(wspro),
                                            key_bits(energy_limits.lowest),
                                            key_bits(energy_limits.choke_tailwater),
                                            table_key(upstream),
                                            table_key(downstream)};
        return memo->energy.remembered(key, compute);
    }
};

// The forces on the water between the faces that class A's balance counts, per unit
// weight (m³): the weight of the water along a bed that falls from the upstream to
// the downstream invert, and the friction over the bridge length, both on the mean of
// the two faces' net areas and conveyances. Without them a bed step between the faces
// raised the upstream level by the step itself.
struct ReachForces {
    double area_down = 0.0;        // net area at the downstream level, m²
    double conveyance_down = 0.0;  // net conveyance there
    double drop = 0.0;             // upstream invert less downstream invert, m
    double length = 0.0;           // m
};

double reach_forces(const Faces& f, const ReachForces& reach, const NetOpeningFlow& up) {
    const double area = 0.5 * (up.area + reach.area_down);
    return area * reach.drop - area * friction_loss(f.q, up.conveyance, reach.conveyance_down, reach.length);
}

// The first level of a walk from `from` up to `upper` at which `stops` says so, as the
// bracket [the level walked before it (or `from`), that level (or `upper`, where none
// says so)]. The levels stand every 0.05 m from `chord`, so that a walk meets the same
// levels from every start, and a narrow band between two of them is met, or passed
// over, alike from every start; steps counted from the start met it from one start and
// passed over it from the next. Anchored at the chord, the levels read the same water
// whatever invert the bridge is given under its faces' ground. The steps are counted:
// far from the chord a step can be lost in rounding, and a loop on the level would
// never end.
template <class Stops>
std::array<double, 2> walk_up(double from, double upper, double chord, Stops&& stops) {
    double below = from;
    if ((chord - from) / walk_step <= walk_levels) {
        const double first = std::floor((from - chord) / walk_step) + 1;
        for (int i = 0; i <= walk_levels + 1; ++i) {
            const double x = chord + (first + i) * walk_step;
            if (!(x < upper)) break;
            // Round-off can put the first fixed level at the start itself: skip it.
            if (!(x > below)) continue;
            if (stops(x)) return {below, x};
            below = x;
        }
        return {below, upper};
    }
    for (int i = 1; i < even_walk_steps; ++i) {
        const double x = from + (upper - from) * i / even_walk_steps;
        if (stops(x)) return {below, x};
        below = x;
    }
    return {below, upper};
}

// The residual of a momentum balance at upstream elevation z: the upstream force,
// less the pier drag there when `with_drag` and with the reach's forces when given,
// less `target`. `kept` holds the upstream table's first-moment sums, or nothing.
struct MomentumBalance {
    double target = 0.0;
    bool with_drag = false;
    const ReachForces* reach = nullptr;  // class A's
};

double momentum_residual(const Faces& f, const MomentumBalance& m, double z, std::span<const double> kept) {
    // One look at the upstream opening serves the force, the drag and the reach's forces.
    const NetOpeningAndFlow up = face_opening_and_flow(f.upstream, z, f.ctx, Face::Upstream, kept);
    const NetOpening& opening = up.opening;
    double r = specific_force_of(f.q, opening);
    if (m.with_drag) {
        auto area = [&] { return opening.area; };
        r = r - (up.piers ? f.drag_of(*up.piers, area) : f.pier_drag(z, area));
    }
    if (m.reach != nullptr) r = r + reach_forces(f, *m.reach, {opening.area, up.conveyance});
    return r - m.target;
}

// The upstream elevation that closes the balance, searched from `lower` up to the
// lowest low chord. Where a class B or C balance is still short there, its subcritical
// root lies above the chord and is searched up to 20 m above it (from below the chord
// alone the search would end pinned to it; the hand-over decides what stands above
// the chord); class A's ends at the chord, where the hand-over takes over.
Bisection momentum_search(const Faces& f, double lower, const MomentumBalance& m, double tolerance) {
    // The upstream table's rows summed once for every trial level: kept by the
    // context's memo, else on the stack; a longer table is scanned at each.
    std::array<double, moment_sum_rows> sums;
    std::span<const double> kept = face_moment_sums(f.upstream, f.ctx);
    if (kept.empty() && f.ctx.memo.get() == nullptr && geometry::first_moment_sums(f.upstream, sums)) {
        kept = std::span<const double>(sums.data(), f.upstream.size());
    }
    const double lc = f.ctx.low_chord_min;
    double upper = lc;
    const bool short_at_chord = momentum_residual(f, m, lc, kept) < 0;
    if (short_at_chord && m.reach == nullptr) {
        lower = lc;
        upper = lc + above_chord_search;
    } else if (m.reach != nullptr && !short_at_chord) {
        // Friction on the upstream face falls unevenly where the water spreads over the
        // banks, and the balance can close more than once (narrowly in the channel just
        // under a shelf, and again on it): the lowest closing is bracketed on the fixed
        // levels of walk_up, so that it is found, or passed over, alike at every
        // tailwater and the answer does not leap down as the tailwater rises.
        const std::array<double, 2> bracket =
            walk_up(lower, upper, lc, [&](double x) { return !(momentum_residual(f, m, x, kept) < 0); });
        lower = bracket[0];
        upper = bracket[1];
    }
    return bisect(lower, upper, bisection_evaluations, [&](double mid) {
        const double r = momentum_residual(f, m, mid, kept);
        if (std::fabs(r) < tolerance) return Step::Done;
        return r < 0 ? Step::Above : Step::Below;
    });
}

// The class B and C balance: the upstream force less the drag against `target`.
Bisection subcritical_momentum(const Faces& f, double lower, double target) {
    return momentum_search(f, lower, {target, true, nullptr}, class_bc_momentum_tolerance);
}

// The level above which the upstream water is subcritical: the upstream face's
// critical level, where it lies under the lowest low chord.
double upstream_subcritical_from(const Faces& f, const CriticalFaces& critical) {
    return min_ignoring_nan(f.ctx.invert_up + critical.up.depth, f.ctx.low_chord_min);
}

// Class A momentum: the upstream force, with the weight of the water between the
// faces and less the friction on it, balances the downstream force plus the drag at
// the downstream level. Class A is subcritical throughout: the upstream closing is
// searched from the upstream face's critical level where the tailwater lies lower
// (below it the face's force, on its supercritical side, can close the balance
// short of the water the flow needs). For the same reason the velocity of the flow
// past the piers is read on the upstream face no lower than that level: where the
// upstream ground stands high, the tailwater barely wets that face, and the whole
// discharge passing the sliver of area there gave a drag many times the downstream
// force, one that fell fast as the tailwater at critical depth rose with the
// discharge, and the rating with it.
double class_a_momentum(const Faces& f, double ws_down, const CriticalFaces& critical) {
    const BridgeContext& ctx = f.ctx;
    const double lower = max_ignoring_nan(ws_down, upstream_subcritical_from(f, critical));
    const double target = f.force_down(ws_down) +
                          f.pier_drag(ws_down, [&] { return face_net_area(f.upstream, lower, ctx, Face::Upstream); });
    const NetOpeningFlow down = net_opening_flow(f.downstream, ws_down, ctx.invert_down, ctx, Face::Downstream);
    const ReachForces reach{down.area, down.conveyance, ctx.invert_up - ctx.invert_down, balance_length(ctx)};
    // Still water stands level: the part of the balance that remains without flow at
    // the tailwater (the faces' shapes differ, the piers' faces carry their hydrostatic
    // force on both sides) is carried by the banks and piers, not by a rise of the water.
    Faces still{{f.upstream, f.downstream}, ctx, 0.0};
    const double still_target = still.force_down(ws_down) + still.pier_drag(ws_down);
    const double at_rest = momentum_residual(still, {still_target, false, &reach}, ws_down, {});
    return momentum_search(f, lower, {target + at_rest, false, &reach}, class_a_momentum_tolerance).mid;
}

// What a memo of one discharge's balances is keyed by: the discharge, both faces at
// critical depth and both tables.
ExactMemo<7, double>::Key discharge_key(const Faces& f, const CriticalFaces& critical) {
    return {key_bits(f.q),
            key_bits(critical.up.depth),
            key_bits(critical.up.force),
            key_bits(critical.down.depth),
            key_bits(critical.down.force),
            table_key(f.upstream),
            table_key(f.downstream)};
}

// What a memo of one discharge over one tailwater is keyed by, after the `leading`
// words: the tailwater, then as discharge_key.
template <std::size_t Leading>
std::array<std::uint64_t, Leading + 8> tailwater_key(const Faces& f, double ws_down, const CriticalFaces& critical,
                                                      const std::array<std::uint64_t, Leading>& leading) {
    const ExactMemo<7, double>::Key of_discharge = discharge_key(f, critical);
    std::array<std::uint64_t, Leading + 8> key{};
    std::copy(leading.begin(), leading.end(), key.begin());
    key[Leading] = key_bits(ws_down);
    std::copy(of_discharge.begin(), of_discharge.end(), key.begin() + Leading + 1);
    return key;
}

// class_a_momentum, remembered by the context's memo where it has one: the choke of a
// discharge, its hold and the classes over a tailwater ask the same balance again.
// It reads neither the low-flow method nor the energy limits.
double remembered_class_a_momentum(const Faces& f, double ws_down, const CriticalFaces& critical) {
    return remembered(f.ctx.memo, &BridgeMemo::class_a_momentum, tailwater_key<0>(f, ws_down, critical, {}),
                      [&] { return class_a_momentum(f, ws_down, critical); });
}

// The area the piers, at their full width (not divided by the skew factor), take from
// the downstream face at ws_down: every pier over the downstream depth y, or, where
// the grounds under the piers are known, each over the depth of water standing at it,
// so that a pier on a bank the water does not reach takes nothing.
double yarnell_pier_area(const BridgeContext& ctx, double ws_down, double y) {
    if (ctx.pier_grounds_down.empty()) return static_cast<double>(ctx.num_piers) * ctx.pier_width * y;
    double wetted = 0.0;
    for (const double g : ctx.pier_grounds_down) wetted += max_ignoring_nan(ws_down - g, 0.0);
    return ctx.pier_width * wetted;
}

// What Yarnell's equation reads of the downstream face at ws_down, whatever the
// discharge.
YarnellFace yarnell_face(const Faces& f, double ws_down) {
    const BridgeContext& ctx = f.ctx;
    YarnellFace face;
    face.y = max_ignoring_nan(ws_down - ctx.invert_down, 0.0);
    face.a_gross = max_ignoring_nan(
        face_net_area(f.downstream, ws_down, ctx, Face::Downstream) + pier_blockage_at(ctx, Face::Downstream, ws_down).area,
        1e-5);
    // Pier area of all piers at their full width: Yarnell's contraction ratio.
    const double a_piers = yarnell_pier_area(ctx, ws_down, face.y);
    const double a_open = max_ignoring_nan(face.a_gross - a_piers, 1e-5);
    const double alpha = min_ignoring_nan(a_piers, 0.9 * a_open) / a_open;
    const double alpha2 = alpha * alpha;
    face.contraction = alpha + 15 * (alpha2 * alpha2);
    return face;
}

// Yarnell's pier equation over the face read at ws_down; none where it does not apply
// and momentum takes over.
std::optional<double> yarnell(const Faces& f, double ws_down, const YarnellFace& face) {
    if (f.q <= 1e-5 || face.a_gross <= 1e-5) return std::nullopt;
    if (face.y <= 1e-5) return ws_down;
    const double v = f.q / face.a_gross;
    const double h_v = v * v / two_g;
    const double omega = h_v / face.y;
    const double k = pier_coefficients(f.ctx.pier_shape).yarnell_k;
    return ws_down + 2 * k * (k + 10 * omega - 0.6) * face.contraction * h_v;
}

std::optional<double> yarnell(const Faces& f, double ws_down) { return yarnell(f, ws_down, yarnell_face(f, ws_down)); }

double yarnell_or_momentum(const Faces& f, double ws_down, const CriticalFaces& critical) {
    if (const std::optional<double> w = yarnell(f, ws_down)) return *w;
    return remembered_class_a_momentum(f, ws_down, critical);
}

double class_a(const Faces& f, double ws_down, const CriticalFaces& critical) {
    const BridgeContext& ctx = f.ctx;
    switch (f.method) {
        case LowFlowMethod::Automatic:
            if (ctx.num_piers > 0) return yarnell_or_momentum(f, ws_down, critical);
            return f.energy(ws_down, has_abutments(ctx));
        case LowFlowMethod::Yarnell:
            if (ctx.num_piers > 0) return yarnell_or_momentum(f, ws_down, critical);
            return remembered_class_a_momentum(f, ws_down, critical);
        case LowFlowMethod::Momentum: return remembered_class_a_momentum(f, ws_down, critical);
        case LowFlowMethod::Energy: return f.energy(ws_down, false);
        case LowFlowMethod::Wspro: return f.energy(ws_down, true);
    }
    return remembered_class_a_momentum(f, ws_down, critical);
}

// Whether class A takes Yarnell's equation (where it applies).
bool uses_yarnell(const Faces& f) {
    return f.ctx.num_piers > 0 && (f.method == LowFlowMethod::Automatic || f.method == LowFlowMethod::Yarnell);
}

// `w`, raised to `floor` where the floor is higher. A floor that is not a number
// raises nothing; a `w` that is not a number stays so, for the hand-over to decide.
double not_below(double w, double floor) { return floor > w ? floor : w; }

// Critical momentum: the upstream force, less drag, equals the larger critical force
// of the two faces, searched from critical depth at that face.
double computed_critical_momentum(const Faces& f, const CriticalFaces& critical) {
    const BridgeContext& ctx = f.ctx;
    const bool up_controls = critical.up.force >= critical.down.force;
    const CriticalDepth& controlling = up_controls ? critical.up : critical.down;
    const double invert = face_invert(ctx, up_controls ? Face::Upstream : Face::Downstream);
    // The upstream water's subcritical level lies above the upstream face's own
    // critical level: searched from a lower downstream critical level, the search would
    // start on the upstream face's supercritical branch, whose force exceeds the target
    // where that face is nearly dry, and end there.
    const double lower = max_ignoring_nan(invert + controlling.depth, upstream_subcritical_from(f, critical));
    // A search that ends without closing found the upstream face holding more force
    // than the choke asks wherever it looked: its end chokes nothing above it, and
    // class B's floor, the class A answer, stands. (An energy balance in its place can
    // close feet above the tailwater where the upstream face is near critical, and the
    // rating would leap there and fall back where the class changes.)
    return subcritical_momentum(f, lower, controlling.force).mid;
}

// critical_momentum, remembered by the context's memo where it has one: the choke of a
// discharge and class B over each tailwater of it ask for the same balance.
double critical_momentum(const Faces& f, const CriticalFaces& critical) {
    BridgeMemo* memo = f.ctx.memo.get();
    if (memo == nullptr) return computed_critical_momentum(f, critical);
    const ExactMemo<7, double>::Key key = discharge_key(f, critical);
    return memo->critical_momentum.remembered(key, [&] { return computed_critical_momentum(f, critical); });
}

// The energy methods balance energy in class B as in class A; the others choke by
// critical momentum.
bool energy_method(const Faces& f) {
    return f.method == LowFlowMethod::Energy || f.method == LowFlowMethod::Wspro;
}

// Class B over the class A level `a` of the same tailwater, for the methods other than
// Yarnell's: the energy methods balance energy as in class A and take `a`; the
// momentum method chokes by critical momentum, never below `a`, as choking can only
// raise the upstream water: the class A balance carries the still-water correction
// and the reach's forces, which critical momentum does not, and the two classes would
// not meet where the class changes.
double class_b_over(const Faces& f, const CriticalFaces& critical, double a) {
    if (energy_method(f)) return a;
    return not_below(critical_momentum(f, critical), a);
}

// Class B as the supercritical passage's forward model asks it, over the class A level
// at the tailwater itself (the upstream answer takes that level within its range, see
// within_range_answer). Yarnell's equation is never asked at a tailwater where class A
// does not hold.
double class_b(const Faces& f, double ws_down, const CriticalFaces& critical) {
    if (uses_yarnell(f)) return critical_momentum(f, critical);
    return class_b_over(f, critical, class_a(f, ws_down, critical));
}

// Level at which the flow through a face is critical: the face's invert plus its
// critical depth, the level at which the class test and the critical specific force
// take it. Not a number for an empty table.
double critical_level(const Faces& f, Face face, const CriticalDepth& critical) {
    const PropertyTable& table = face == Face::Upstream ? f.upstream : f.downstream;
    if (table.empty()) return std::numeric_limits<double>::quiet_NaN();
    return face_invert(f.ctx, face) + critical.depth;
}

// Class C, supercritical at the downstream face: the opening is choked, and a
// tailwater below critical depth cannot draw the water above it lower than, or hold
// it higher than, a tailwater at critical depth: the upstream answer is that of class
// B with the downstream face at its critical level, for every method. The answer then
// stays level as the tailwater falls below critical depth and meets class B where the
// class changes. (The momentum balance against the supercritical tailwater's own force
// would rise as that tailwater falls, and the class A rules asked about it, Yarnell's
// above all, rise without bound.)
double choked_tailwater(const Faces& f, double ws_down, const CriticalFaces& critical) {
    return max_ignoring_nan(ws_down, critical_level(f, Face::Downstream, critical.down));
}

// Class C as the supercritical passage asks it, the downstream level from the
// upstream one: the upstream force, less drag, equals the force of the supercritical
// tailwater itself. Where class B is held up by the momentum balance of class A, so
// is this one, by that balance with the tailwater at its critical level.
double supercritical_class_c(const Faces& f, double ws_down, const CriticalFaces& critical) {
    const double w = subcritical_momentum(f, ws_down, f.force_down(ws_down)).mid;
    if (energy_method(f) || uses_yarnell(f)) return w;
    return not_below(w, class_a(f, choked_tailwater(f, ws_down, critical), critical));
}

// Whether the tailwater under the lowest low chord has a Froude number of 1 or more in
// the downstream opening `down`: class C, whatever the faces at critical depth.
bool supercritical_by_froude(const Faces& f, double ws_down, const NetOpening& down) {
    if (!(down.area > 1e-5)) return false;
    const double froude = (f.q / down.area) / std::sqrt(gravity * down.area / max_ignoring_nan(down.top_width, 0.001));
    return froude >= 1 && ws_down < f.ctx.low_chord_min;
}

LowFlowClass flow_class(const Faces& f, double ws_down, const CriticalFaces& critical) {
    const BridgeContext& ctx = f.ctx;
    const double mc = critical.up.force >= critical.down.force ? critical.up.force : critical.down.force;
    // One look at the downstream opening serves the Froude number and the force.
    const NetOpening down = face_opening(f.downstream, ws_down, ctx, Face::Downstream);
    const double m_down = specific_force_of(f.q, down);
    // A tailwater below the downstream critical level is supercritical, also where the
    // net area there is too small for its Froude number to tell.
    if (ws_down < critical_level(f, Face::Downstream, critical.down) && ws_down < ctx.low_chord_min) {
        return LowFlowClass::C;
    }
    if (supercritical_by_froude(f, ws_down, down)) return LowFlowClass::C;
    return mc > m_down ? LowFlowClass::B : LowFlowClass::A;
}

// The downstream level the upstream answer stands on, and that answer by its class,
// before any hand-over.
struct LowFlowLevel {
    LowFlowClass flow_class = LowFlowClass::A;
    double ws_down = 0.0;  // m: the tailwater, raised to critical depth in class C
    double wsel = 0.0;     // m
};

// Which answer the caller wants where the downstream face is supercritical: the
// upstream water over a given tailwater (choked at critical depth), or the forward
// model of the supercritical passage.
enum class Answer : std::uint8_t { Upstream, SupercriticalPassage };

// Class A's answer for discharge q with the tailwater at the downstream face's
// critical level. An energy balance asked for the upstream answer takes the limits of
// that discharge's own critical levels.
double class_a_at_critical_tailwater(const Faces& f, double q) {
    Faces at{{f.upstream, f.downstream}, f.ctx, q, {}, f.method};
    const CriticalFaces critical = critical_faces(q, f.ctx, f.upstream, f.downstream);
    const bool limited = !std::isnan(f.energy_limits.choke_tailwater);
    at.energy_limits = limited ? upstream_energy_limits(f.ctx, f.upstream, f.downstream, critical) : f.energy_limits;
    return class_a(at, critical_level(at, Face::Downstream, critical.down), critical);
}

// The choke's class A floor is sampled at fixed discharges, 2^(k/4) m³/s for whole k,
// the 16 below the discharge asked (from about a sixteenth of it up), and its highest
// sample refined by golden-section steps between that sample's neighbours. Fixed
// discharges make the hold depend on the discharge alone and not on where its
// samples fell: it rises with q wherever class A is single-peaked between two
// samples, and a context that asks many discharges (a rating, an unsteady run, the
// searches of one point) works each sample and each refinement once.
constexpr double held_choke_per_octave = 4;
constexpr int held_choke_samples = 16;
constexpr int held_choke_steps = 25;
// Relative step below the discharge asked at which the floor is asked whether it
// still rises.
constexpr double held_choke_step = 1e-3;
// How far above the level where its search starts class A must close to close above
// it, m (a search that closes nowhere above its start ends a hair above it).
constexpr double held_choke_closing = 1e-6;

// The fixed discharge k of the hold's samples, m³/s.
double held_choke_discharge(int k) { return std::exp2(k / held_choke_per_octave); }

// What a sample of the hold is kept by besides its discharge: the method, the energy
// limits it reads (only whether it takes each discharge's own, where it does) and both
// tables.
ExactMemo<7, double>::Key held_sample_key(const Faces& f, std::uint64_t sample) {
    const bool limited = !std::isnan(f.energy_limits.choke_tailwater);
    return {static_cast<std::uint64_t>(f.method),
            limited ? 1u : 0u,
            limited ? 0u : key_bits(f.energy_limits.lowest),
            limited ? 0u : key_bits(f.energy_limits.choke_tailwater),
            table_key(f.upstream),
            table_key(f.downstream),
            sample};
}

// class_a_at_critical_tailwater at the hold's fixed discharge k, remembered.
double held_sample(const Faces& f, int k) {
    return remembered(f.ctx.memo, &BridgeMemo::held_samples, held_sample_key(f, key_bits(held_choke_discharge(k))),
                      [&] { return class_a_at_critical_tailwater(f, held_choke_discharge(k)); });
}

// The highest class A answer between the fixed discharges k - 1 and k + 1, and where it
// stands, remembered.
GoldenSection held_peak(const Faces& f, int k) {
    auto compute = [&] {
        const GoldenSection least =
            golden_section_least(held_choke_discharge(k - 1), held_choke_discharge(k + 1), held_choke_steps,
                                 [&](double q) { return -class_a_at_critical_tailwater(f, q); });
        return GoldenSection{least.x, -least.value};
    };
    return remembered(f.ctx.memo, &BridgeMemo::held_peaks,
                      held_sample_key(f, static_cast<std::uint64_t>(static_cast<std::int64_t>(k))), compute);
}

// What holds up the choke: the highest class A answer with the tailwater at critical
// depth of any discharge up to q. Near the upstream face's own choke that balance
// draws the water at the face down towards its critical level as the discharge rises
// (its energy still rises), and then no longer closes above the level where its search
// starts. For the methods that choke by critical momentum this happens where the
// upstream face controls the choke, and critical momentum, rising, takes over only
// later; the energy methods choke by their balance alone, which slides down the near-
// critical stretch of the upstream face wherever its critical energy nears the
// downstream face's, or leaps between a closing at the face's critical level and one
// above the dip of its losses. Without the hold the rating fell there. Where the answer
// at q still rises and closes above that start, no smaller discharge stood higher and
// nothing is searched. Not a number where the answer at q is the highest.
// `at_q` is that class A answer at q itself.
double held_choke(const Faces& f, const CriticalFaces& critical, double critical_tail, double at_q) {
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    const bool may_hold =
        energy_method(f) || (!uses_yarnell(f) && critical.up.force > critical.down.force);
    if (!may_hold || !(f.q > 0) || !std::isfinite(f.q) || std::isnan(at_q)) return nothing;
    const double just_below = class_a_at_critical_tailwater(f, f.q * (1.0 - held_choke_step));
    const double start = max_ignoring_nan(critical_tail, upstream_subcritical_from(f, critical));
    if (!(just_below > at_q) && at_q > start + held_choke_closing) return nothing;
    // The highest fixed discharge below q (q finite and positive: its logarithm lies
    // within about ±1075, and so does k).
    int top = static_cast<int>(std::floor(std::log2(f.q) * held_choke_per_octave));
    while (!(held_choke_discharge(top) < f.q)) --top;
    // The highest sample, if it stands above the answers at q and just below it.
    double best = max_ignoring_nan(at_q, just_below);
    int best_k = top + 1;
    for (int k = top - held_choke_samples + 1; k <= top; ++k) {
        const double a = held_sample(f, k);
        if (a > best) {
            best = a;
            best_k = k;
        }
    }
    // A floor falling at q, higher than every sample: its peak lies between the
    // highest sample and q.
    if (best_k == top + 1 && !(just_below > at_q)) return nothing;
    const GoldenSection peak = held_peak(f, best_k == top + 1 ? top + 1 : best_k);
    if (peak.x < f.q) best = max_ignoring_nan(best, peak.value);
    return best > at_q ? best : nothing;
}

// Fixed levels, from the downstream invert up to the lowest low chord, at which
// Yarnell's level is tried above a tailwater, and golden-section steps of the search
// for its least level between two of them.
constexpr int yarnell_levels = 400;
static_assert(yarnell_grid_slots > yarnell_levels + 1, "every fixed level below the chord has its place");
constexpr int yarnell_least_steps = 40;

// yarnell_face at level t, the fixed level k of the search below, kept by the
// context's memo where it has one: every discharge over every tailwater tries the
// same levels.
YarnellFace yarnell_face_on_grid(const Faces& f, double k, double t) {
    BridgeMemo* memo = f.ctx.memo.get();
    if (memo == nullptr || !(k >= 0 && k < static_cast<double>(yarnell_grid_slots))) return yarnell_face(f, t);
    YarnellGridSlot& slot = memo->yarnell_grid[static_cast<std::size_t>(k)];
    const std::uint64_t table = table_key(f.downstream);
    const std::uint64_t level = key_bits(t);
    if (!slot.kept || slot.table != table || slot.level != level) slot = {table, level, true, yarnell_face(f, t)};
    return slot.face;
}

// Yarnell's equation rises with the tailwater within its data; towards the choke,
// where the contracted flow nears critical depth, its velocity-head terms grow faster
// than the water they stand on and its level falls as the tailwater rises (as it can
// where the water spreads over the banks or first reaches the piers). No rising
// tailwater lowers the water above a bridge, so the equation is taken within its range: Y_r(ws_down) = the least of Y(t) over t from ws_down up to the
// lowest low chord, tried at ws_down and at fixed levels every 1/400 of the height from
// the downstream invert to that chord, the least refined between its neighbours. None
// where the equation does not apply at ws_down.
std::optional<double> computed_yarnell_within_range(const Faces& f, double ws_down) {
    const std::optional<double> at = yarnell(f, ws_down);
    const double lc = f.ctx.low_chord_min;
    const double base = f.ctx.invert_down;
    const double h = (lc - base) / yarnell_levels;
    if (!at || !(h > 0) || !(ws_down < lc)) return at;
    // The least level tried and the levels tried just before and after it.
    double least = *at;
    double before = ws_down;
    double after = ws_down;
    bool after_least = true;
    double previous = ws_down;
    const double first = std::floor((ws_down - base) / h) + 1;
    for (int i = 0; i <= yarnell_levels + 1; ++i) {
        // Round-off can put the first fixed level at the tailwater itself: skip it.
        if (!(base + (first + i) * h > ws_down)) continue;
        const double t = min_ignoring_nan(base + (first + i) * h, lc);
        if (!(t > previous)) break;  // the chord reached
        const std::optional<double> y = yarnell(f, t, yarnell_face_on_grid(f, first + i, t));
        if (!y) break;
        if (after_least) after = t;
        after_least = *y < least;
        if (after_least) {
            least = *y;
            before = previous;
            after = t;
        }
        previous = t;
    }
    const GoldenSection refined = golden_section_least(before, after, yarnell_least_steps, [&](double x) {
        return yarnell(f, x).value_or(std::numeric_limits<double>::infinity());
    });
    return refined.value < least ? refined.value : least;
}

// computed_yarnell_within_range, remembered by the context's memo where it has one:
// it tries some hundreds of levels, and an unsteady run asks the same discharge over
// the same tailwater again.
std::optional<double> yarnell_within_range(const Faces& f, double ws_down) {
    const ExactMemo<4, std::optional<double>>::Key key{key_bits(f.q), key_bits(ws_down), table_key(f.upstream),
                                                       table_key(f.downstream)};
    return remembered(f.ctx.memo, &BridgeMemo::yarnell_within_range, key,
                      [&] { return computed_yarnell_within_range(f, ws_down); });
}

// Fixed levels, from the downstream invert up to the lowest low chord, at which the
// class A balance of the momentum and energy methods is tried above a tailwater, and
// golden-section steps of the search for its least level between two of them.
constexpr int balance_levels = 100;
constexpr int balance_least_steps = 20;
// Finer fixed levels, this many to each of the above, tried between the tailwater and
// the first of those above it.
constexpr int balance_fine_levels = 4;

// A class A balance, like Yarnell's equation, holds where the tailwater stands high
// enough for the flow to pass the bridge subcritical. Below that (class B, and class A
// just above the class change on some faces) its downstream force hardly grows near
// critical depth while the weight, the friction and the still-water terms move at
// first order, and it can stand higher over a lower tailwater. No rising tailwater
// lowers the water above a bridge, so the balance is taken within its range:
// A_r(ws_down) = the least of A(t) over t from ws_down up to the lowest low chord,
// tried at ws_down and at fixed levels every 1/100 of the height from the downstream
// invert to that chord, the lowest dip among them refined between its neighbours.
// Between the tailwater and the first of those levels the balance is tried at the
// finer fixed levels every 1/400 of the height: just above a trickle's critical level
// an energy balance can rise, fall to the choke and rise again within less than 1/100
// of the height, and a tailwater under that dip then stood above the choke that a
// tailwater a step higher found. No balance puts the water under its tailwater, so no
// level above the least found can give less and the levels stop there; nor is the
// least sought below `floor` (the choke, which the answer never lies under): a least
// at or under it is returned as it is (a floor that is not a number stops nothing). A
// balance that is not a number counts for nothing; not a number where A(ws_down) is
// not one.
double computed_class_a_within_range(const Faces& f, double ws_down, const CriticalFaces& critical, double floor) {
    const double at = class_a(f, ws_down, critical);
    const double lc = f.ctx.low_chord_min;
    const double base = f.ctx.invert_down;
    const double h = (lc - base) / balance_levels;
    if (std::isnan(at) || at <= floor || !(h > 0) || !(ws_down < lc)) return at;
    auto balance = [&](double t) {
        const double a = class_a(f, t, critical);
        return std::isnan(a) ? std::numeric_limits<double>::infinity() : a;
    };
    double least = at;
    // The lowest level tried that stands below the one tried just before it (a dip), the
    // levels tried just below and just above it, and the balance there. A dip that
    // stays above the least so far is refined too: the fixed levels either side of a
    // narrow dip can both stand above the tailwater's own balance where the dip's
    // bottom lies below it, and a tailwater a step higher, whose own balance stood
    // higher, found that bottom.
    std::optional<std::array<double, 2>> around;
    double dip = std::numeric_limits<double>::infinity();
    double previous = ws_down;
    double previous_balance = at;
    // Takes the balance `a` at level t, `next` the level to be tried after it; true
    // where the least has reached the floor.
    auto tried = [&](double t, double a, double next) {
        if (a < previous_balance && a < dip) {
            dip = a;
            around = {previous, next};
        }
        if (a < least) least = a;
        previous = t;
        previous_balance = a;
        return least <= floor;
    };
    const double first = std::floor((ws_down - base) / h) + 1;
    // The first fixed level above the tailwater (round-off can put the one after the
    // tailwater's own at the tailwater itself).
    const double first_above = min_ignoring_nan(base + first * h > ws_down ? base + first * h : base + (first + 1) * h, lc);
    const double fine = h / balance_fine_levels;
    const double first_fine = std::floor((ws_down - base) / fine) + 1;
    for (int j = 0; j < balance_fine_levels + 1; ++j) {
        const double t = base + (first_fine + j) * fine;
        if (!(t > ws_down)) continue;
        if (!(t < first_above) || !(t < least)) break;
        if (tried(t, balance(t), min_ignoring_nan(base + (first_fine + j + 1) * fine, first_above))) return least;
    }
    for (int i = 0; i <= balance_levels + 1; ++i) {
        // Round-off can put the first fixed level at the tailwater itself: skip it.
        if (!(base + (first + i) * h > ws_down)) continue;
        const double t = min_ignoring_nan(base + (first + i) * h, lc);
        if (!(t > previous) || !(t < least)) break;  // the chord reached, or no less above
        if (tried(t, balance(t), min_ignoring_nan(base + (first + i + 1) * h, lc))) return least;
    }
    if (!around) return least;
    const GoldenSection refined = golden_section_least((*around)[0], (*around)[1], balance_least_steps, balance);
    return refined.value < least ? refined.value : least;
}

// computed_class_a_within_range, remembered by the context's memo where it has one:
// the searches of a point ask the same discharge over the same tailwater again.
double class_a_within_range(const Faces& f, double ws_down, const CriticalFaces& critical, double floor) {
    const ExactMemo<8, double>::Key key{static_cast<std::uint64_t>(f.method),    key_bits(f.q),
                                        key_bits(ws_down),                        key_bits(floor),
                                        key_bits(f.energy_limits.lowest),         key_bits(f.energy_limits.choke_tailwater),
                                        table_key(f.upstream),                    table_key(f.downstream)};
    return remembered(f.ctx.memo, &BridgeMemo::class_a_within_range, key,
                      [&] { return computed_class_a_within_range(f, ws_down, critical, floor); });
}

// The upstream answer of the momentum and energy methods over ws_down in class A or B,
// or over a class C tailwater above the critical level: class B's relation over the
// class A balance taken within its range, never under the choke `choked`.
double within_range_answer(const Faces& f, double ws_down, const CriticalFaces& critical, double choked) {
    return not_below(class_b_over(f, critical, class_a_within_range(f, ws_down, critical, choked)), choked);
}

// The level at which the opening chokes: see low_flow_level.
double choke_level(const Faces& f, const CriticalFaces& critical, double critical_tail) {
    const double a = class_a(f, critical_tail, critical);
    const double b = energy_method(f) ? a : not_below(critical_momentum(f, critical), a);
    return not_below(b, held_choke(f, critical, critical_tail, a));
}

// choke_level, remembered by the context's memo where it has one: every answer at
// one discharge chokes at the same level, whatever the tailwater, and a point asks
// for it at several tailwaters (either side of each jump of a face, the chord).
double remembered_choke_level(const Faces& f, const CriticalFaces& critical, double critical_tail) {
    const ExactMemo<11, double>::Key key{
        static_cast<std::uint64_t>(f.method),   key_bits(f.q),                          key_bits(f.energy_limits.lowest),
        key_bits(f.energy_limits.choke_tailwater), key_bits(critical.up.depth),
        key_bits(critical.up.force),            key_bits(critical.down.depth),
        key_bits(critical.down.force),          key_bits(critical_tail),
        table_key(f.upstream),                  table_key(f.downstream)};
    return remembered(f.ctx.memo, &BridgeMemo::choke, key, [&] { return choke_level(f, critical, critical_tail); });
}

LowFlowLevel low_flow_level(const Faces& f, double ws_down, const CriticalFaces& critical, Answer answer);

// Doublings (or halvings) of the discharge from 1 m³/s over which the discharge that
// chokes a tailwater is bracketed (a tailwater still of class A past them chokes no
// discharge that matters), and the halvings that then find it, to a billionth of the
// bracket.
constexpr int choking_doublings = 60;
constexpr int choking_halvings = 30;

// The bridge as the momentum method works it, for the Yarnell methods' choke.
struct ByMomentum {
    const Faces& faces;

    // The momentum method's answer for discharge q over ws_down: its class A balance,
    // critical momentum, and the choke's hold, continuous and rising with both.
    // `critical`, the faces at critical depth for q, do not depend on the method.
    double at(double q, double ws_down, const CriticalFaces& critical) const {
        const Faces f{{faces.upstream, faces.downstream}, faces.ctx, q, {}, LowFlowMethod::Momentum};
        return low_flow_level(f, ws_down, critical, Answer::Upstream).wsel;
    }
};

bool is_class_a(const Faces& f, double q, double ws_down, const CriticalFaces& critical) {
    const Faces at{{f.upstream, f.downstream}, f.ctx, q};
    return flow_class(at, ws_down, critical) == LowFlowClass::A;
}

// The discharge at which `reached` turns true, as a bracket of `halvings` halvings:
// `reached` is false below some discharge and true from there up. Bracketed by
// doublings or halvings of 1 m³/s, never by the discharge asked, so that the answer
// depends on what `reached` says alone. None where `reached` does not turn within
// choking_doublings of them.
template <class Reached>
std::optional<Bisection> discharge_where(int halvings, Reached&& reached) {
    double lower = 1.0;
    double upper = 1.0;
    const bool rising = !reached(1.0);
    for (int i = 0;; ++i) {
        if (i == choking_doublings) return std::nullopt;
        if (rising) {
            lower = upper;
            upper = 2 * upper;
            if (reached(upper)) break;
        } else {
            upper = lower;
            lower = 0.5 * lower;
            if (!reached(lower)) break;
        }
    }
    return bisect(lower, upper, halvings, [&](double q) { return reached(q) ? Step::Below : Step::Above; });
}

// M(q_A, ws_down), q_A the largest discharge for which ws_down is of class A: the
// highest level the momentum method gives any discharge of class A over ws_down. It
// depends on the tailwater alone, so a bracket that does not start from the discharge
// asked lets every discharge over one tailwater share it. Not a number where the
// tailwater is of class A for every discharge tried, or for none.
double highest_class_a_level(const Faces& f, double ws_down) {
    auto critical_at = [&](double q) { return critical_faces(q, f.ctx, f.upstream, f.downstream); };
    const NetOpening down = face_opening(f.downstream, ws_down, f.ctx, Face::Downstream);
    // A tailwater supercritical by its Froude number is of class C without the faces at
    // critical depth being worked out.
    const std::optional<Bisection> choking = discharge_where(choking_halvings, [&](double q) {
        return supercritical_by_froude(Faces{{f.upstream, f.downstream}, f.ctx, q}, ws_down, down) ||
               !is_class_a(f, q, ws_down, critical_at(q));
    });
    if (!choking) return std::numeric_limits<double>::quiet_NaN();
    const double q_a = choking->lower;
    return ByMomentum{f}.at(q_a, ws_down, critical_at(q_a));
}

// highest_class_a_level, remembered by the context's memo where it has one.
double remembered_highest_class_a_level(const Faces& f, double ws_down) {
    const ExactMemo<3, double>::Key key{key_bits(ws_down), table_key(f.upstream), table_key(f.downstream)};
    return remembered(f.ctx.memo, &BridgeMemo::highest_class_a, key, [&] { return highest_class_a_level(f, ws_down); });
}

// The lowest tailwater of class A between `from` and `upper`, with the first fixed level
// of class A on the way (not a number where none lies under `upper`). The class test
// is asked at the fixed levels of walk_up, from the lowest above `from` up, and the
// turn to class A under the first of class A (or under `upper`, where none is) is
// bisected. The class test can turn more than once as the tailwater rises: a
// tailwater spreading over a shelf can fall back into class B, its force dipping under
// the critical force of the channel. A bisection of the whole range found whichever turn its halvings met, the
// one at the shelf for some discharges and the lowest for others, and the choke of a
// tailwater under the lowest stood at the shelf's, above the class A answers over it.
ClassAEdge walked_class_a_edge(const Faces& f, const CriticalFaces& critical, double from, double upper) {
    ClassAEdge edge{upper, std::numeric_limits<double>::quiet_NaN()};
    auto of_class_a = [&](double t) { return flow_class(f, t, critical) == LowFlowClass::A; };
    const auto [below, above] = walk_up(from, upper, f.ctx.low_chord_min, of_class_a);
    if (above < upper) edge.lowest_a = above;
    edge.t_a = bisect(below, above, bisection_evaluations, [&](double t) {
                   return of_class_a(t) ? Step::Below : Step::Above;
               }).upper;
    return edge;
}

// walked_class_a_edge for f.q up to the lowest low chord, remembered by the context's
// memo: every point at that discharge asks it again, the choked classes up to the
// chord, class A up to its own tailwater, which the walk up to the chord answers
// wherever it met its first level of class A no higher. Nothing is walked where the
// downstream face's critical level does not lie under the chord.
ClassAEdge class_a_edge(const Faces& f, const CriticalFaces& critical) {
    const double from = critical_level(f, Face::Downstream, critical.down);
    auto compute = [&] {
        if (!(from < f.ctx.low_chord_min)) {
            const double nothing = std::numeric_limits<double>::quiet_NaN();
            return ClassAEdge{nothing, nothing};
        }
        return walked_class_a_edge(f, critical, from, f.ctx.low_chord_min);
    };
    return remembered(f.ctx.memo, &BridgeMemo::class_a_edges, discharge_key(f, critical), compute);
}

// The lowest tailwater of class A for f.q, by the class test itself: walked from the
// downstream face's critical level up to ws_down where ws_down is of class A (class
// `c`), else up to the lowest low chord.
double lowest_class_a_tailwater(const Faces& f, double ws_down, LowFlowClass c, const CriticalFaces& critical) {
    const double from = critical_level(f, Face::Downstream, critical.down);
    const double upper = c == LowFlowClass::A ? ws_down : f.ctx.low_chord_min;
    if (!(from < upper)) return upper;
    if (f.ctx.memo.get() == nullptr) return walked_class_a_edge(f, critical, from, upper).t_a;
    const ClassAEdge known = class_a_edge(f, critical);
    if (c != LowFlowClass::A || ws_down >= known.lowest_a) return known.t_a;
    return walked_class_a_edge(f, critical, from, upper).t_a;
}

// M(q, t_A(q)), the momentum method's choked level (see yarnell_level), with t_A
// searched up to ws_down in class A (class `c`), else up to the lowest low chord.
double computed_choked_level(const Faces& f, double ws_down, const CriticalFaces& critical, LowFlowClass c) {
    return ByMomentum{f}.at(f.q, lowest_class_a_tailwater(f, ws_down, c, critical), critical);
}

// computed_choked_level, remembered by the context's memo where it has one, for the
// choked classes B and C: there t_A is searched up to the chord whatever the
// tailwater, and the level depends on the discharge alone (the class test and the
// momentum method read neither the Yarnell method nor the energy limits), which the
// searches of a point (the weir's share, the chord passage) ask over many tailwaters.
// Class A searches up to its own tailwater and is computed every time.
double choked_level(const Faces& f, double ws_down, const CriticalFaces& critical, LowFlowClass c) {
    BridgeMemo* memo = f.ctx.memo.get();
    if (memo == nullptr || c == LowFlowClass::A) return computed_choked_level(f, ws_down, critical, c);
    const ExactMemo<7, double>::Key key = discharge_key(f, critical);
    return memo->choked.remembered(key, [&] { return computed_choked_level(f, ws_down, critical, c); });
}

// The Yarnell methods. Yarnell's equation rests on data of unchoked flow; towards the
// choke its velocity-head terms run away and it can stand above the level at which the
// opening chokes, so that the rating fell where the class changed. Where the opening
// chokes (classes B and C) the answer is the momentum method's choked level,
// M(q, t_A(q)): its answer (critical momentum, held up by its own class A balance) with
// the tailwater at t_A(q), the lowest tailwater of class A for q, where the opening
// just chokes; the same for every lower tailwater, as class C is for every tailwater
// under critical depth (below t_A the class A balance is out of its range). Class A
// takes Yarnell's level within its range, Y_r(t), between two levels of the momentum
// method:
//   W = max(min(Y_r(t), M(q_A(t), t)), M(q, t_A(q)))
// q_A(t), the largest discharge for which t is of class A, gives the highest level any
// class A discharge reaches over t, so that Yarnell never stands above the discharge
// that chokes. Both bounds rise with q and t and equal the choked level where the class
// changes, and deep in class A (slow flow over a deep tailwater) neither touches
// Yarnell.
LowFlowLevel yarnell_level(const Faces& f, double ws_down, const CriticalFaces& critical, LowFlowClass c) {
    const std::optional<double> y = c == LowFlowClass::A ? yarnell_within_range(f, ws_down) : std::nullopt;
    if (c == LowFlowClass::A && !y) {
        const Faces at{{f.upstream, f.downstream}, f.ctx, f.q, {}, LowFlowMethod::Momentum};
        return low_flow_level(at, ws_down, critical, Answer::Upstream);
    }
    const double choked = choked_level(f, ws_down, critical, c);
    const double tail = c == LowFlowClass::C ? choked_tailwater(f, ws_down, critical) : ws_down;
    // M(q_A(t), t) lies above M(q, t_A(q)): asked only where Yarnell stands above both.
    if (!y || !(*y > choked)) return {c, tail, choked};
    const double highest = remembered_highest_class_a_level(f, ws_down);
    return {c, ws_down, not_below(highest < *y ? highest : *y, choked)};
}

LowFlowLevel low_flow_level(const Faces& f, double ws_down, const CriticalFaces& critical, Answer answer) {
    const LowFlowClass c = flow_class(f, ws_down, critical);
    if (answer == Answer::SupercriticalPassage) {
        switch (c) {
            case LowFlowClass::A: return {c, ws_down, class_a(f, ws_down, critical)};
            case LowFlowClass::B: return {c, ws_down, class_b(f, ws_down, critical)};
            case LowFlowClass::C: return {c, ws_down, supercritical_class_c(f, ws_down, critical)};
        }
    }
    if (uses_yarnell(f)) return yarnell_level(f, ws_down, critical, c);
    // The upstream water never stands below the level at which the opening chokes
    // (no lower level passes q): critical momentum for the momentum method, and its
    // and the energy methods' class A balance with the tailwater at its critical level
    // (held as held_choke says). Class C (a tailwater below that level) takes it as it
    // is.
    const double critical_tail = critical_level(f, Face::Downstream, critical.down);
    const double choked = remembered_choke_level(f, critical, critical_tail);
    if (c == LowFlowClass::C) {
        const double tail = choked_tailwater(f, ws_down, critical);
        return {c, tail, tail == critical_tail ? choked : within_range_answer(f, tail, critical, choked)};
    }
    return {c, ws_down, within_range_answer(f, ws_down, critical, choked)};
}

// The low-flow level of discharge q over ws_down on the bridge of f, as the caller's
// answer asks it (an upstream answer within its own energy limits).
double computed_low_flow_wsel(const Faces& f, double q, double ws_down, Answer answer) {
    Faces at{{f.upstream, f.downstream}, f.ctx, q};
    const CriticalFaces critical = critical_faces(q, f.ctx, f.upstream, f.downstream);
    if (answer == Answer::Upstream) at.energy_limits = upstream_energy_limits(f.ctx, f.upstream, f.downstream, critical);
    return low_flow_level(at, ws_down, critical, answer).wsel;
}

// computed_low_flow_wsel, remembered by the context's memo where it has one: the two
// searches of the chord passage step through the same discharges.
double low_flow_wsel(const Faces& f, double q, double ws_down, Answer answer) {
    const ExactMemo<5, double>::Key key{static_cast<std::uint64_t>(answer), key_bits(q), key_bits(ws_down),
                                        table_key(f.upstream), table_key(f.downstream)};
    return remembered(f.ctx.memo, &BridgeMemo::low_flow, key, [&] { return computed_low_flow_wsel(f, q, ws_down, answer); });
}

// Whether floors of the low-flow level of discharge q over ws_down, asked for the
// upstream answer, already say what `decides` would say of the level itself: `decides`
// is true from some level up, and false for a level that is not a number. Each floor
// is worked out for the low-flow level anyway, and asked from the cheapest up:
// - critical momentum of q, wherever the bridge is worked by other than an energy
//   balance: the momentum method's answer never lies below it, and the Yarnell
//   methods' answer is the momentum method's or stands above it. Where it is a number,
//   so are the other floors and the low-flow level;
// - the momentum method over a tailwater of class A or B: its answer there before the
//   hand-over towards the deck, which only raises it;
// - the Yarnell methods over a tailwater of class A where Yarnell's equation applies:
//   the lower of Yarnell's level within its range and the highest level of class A
//   over ws_down (worked out once per tailwater), which their answer never lies below.
// The energy balances have no such floor.
template <class Decides>
bool floors_decide(const Faces& f, double q, double ws_down, Answer answer, Decides&& decides) {
    Faces at{{f.upstream, f.downstream}, f.ctx, q};
    if (answer != Answer::Upstream || energy_method(at)) return false;
    const CriticalFaces critical = critical_faces(q, f.ctx, f.upstream, f.downstream);
    const double momentum = critical_momentum(at, critical);
    if (decides(momentum)) return true;
    if (std::isnan(momentum)) return false;
    at.energy_limits = upstream_energy_limits(f.ctx, f.upstream, f.downstream, critical);
    const LowFlowClass c = flow_class(at, ws_down, critical);
    if (!uses_yarnell(at)) {
        if (c == LowFlowClass::C) return false;
        const double choked =
            remembered_choke_level(at, critical, critical_level(at, Face::Downstream, critical.down));
        return decides(within_range_answer(at, ws_down, critical, choked));
    }
    if (c != LowFlowClass::A) return false;
    const std::optional<double> y = yarnell_within_range(at, ws_down);
    if (!y) return false;
    const double highest = remembered_highest_class_a_level(at, ws_down);
    return decides(highest < *y ? highest : *y);
}

// Upstream level at which the opening, by its low-flow relation, and the deck weir
// together pass q. The weir's share q_w is searched in [0, q] until the low-flow level
// of q - q_w meets the level at which the weir passes q_w; the first falls and the
// second rises as the share grows. A share of 0 leaves the low-flow level of q itself,
// so the level runs on from where the weir starts to flow. The answer is the weir's
// level at the last share tried. The weir runs on the energy head of q, which can
// pass the deck top below the low chord when the opening is fast: its level is
// searched from the upstream critical level of q (not below the tailwater), where
// that energy is least, and not from the chord, where it would stay pinned.
double computed_opening_and_weir_level(const Faces& f, double ws_down, const CriticalFaces& critical, Answer answer) {
    const double lowest = max_ignoring_nan(ws_down, critical_level(f, Face::Upstream, critical.up));
    double level = std::numeric_limits<double>::quiet_NaN();
    DeckWeirShares weir({f.q, ws_down, f.ctx, f.upstream}, lowest);
    bisect(0.0, f.q, bisection_evaluations, [&](double q_w) {
        level = weir.wsel(q_w);
        // The opening's level lies at least as far above the weir's as its floor: the
        // weir takes more, whatever the level itself.
        auto above_weir = [&](double floor) { return floor - level >= opening_and_weir_tolerance; };
        if (floors_decide(f, f.q - q_w, ws_down, answer, above_weir)) return Step::Above;
        const double below = low_flow_wsel(f, f.q - q_w, ws_down, answer);
        const double r = below - level;
        if (std::fabs(r) < opening_and_weir_tolerance) return Step::Done;
        // The opening's level above the weir's: the weir takes more. A residual that
        // is not a number gives it less, towards the low-flow level alone.
        return r > 0 ? Step::Above : Step::Below;
    });
    return level;
}

// computed_opening_and_weir_level, remembered by the context's memo where it has one:
// an unsteady run asks a bridge at its deck for the same discharge over the same
// tailwater several times, and each asks some fifty low-flow levels.
double opening_and_weir_level(const Faces& f, double ws_down, const CriticalFaces& critical, Answer answer) {
    const auto key = tailwater_key<1>(f, ws_down, critical, {static_cast<std::uint64_t>(answer)});
    return remembered(f.ctx.memo, &BridgeMemo::opening_and_weir, key,
                      [&] { return computed_opening_and_weir_level(f, ws_down, critical, answer); });
}

// A result at the deck (or one that is not a number) becomes high flow, never lower
// than the result while the weir over the deck passes nothing there; once the weir
// flows at the result, never lower than the level at which the opening and the weir
// together pass q, which can lie below the result itself. A result under the deck
// whose energy line reaches the highest low chord becomes an energy balance where high
// flow takes the energy method, and pressure flow otherwise, either never lower than
// the result itself: reaching the deck only holds the water up.
struct HandedOver {
    double wsel = 0.0;
    bool high_flow = false;
};

// The low-flow level w, or `toward` where it lies higher, as flow handed towards the
// deck. A `toward` that is not a number leaves w.
HandedOver toward_deck(double w, double toward) {
    if (toward > w) return {toward, true};
    return {w, false};
}

// Halvings of the searches for the discharges at which the low-flow level reaches the
// lowest low chord and at which the water first stands over it.
constexpr int chord_reach_halvings = 24;
// A level past the chord no more than this above it stands at the chord (the gate
// passes nothing until the water is 1e-6 m over the chord), m.
constexpr double high_flow_at_chord = 1e-4;

// Where the low-flow level reaches the lowest low chord at a discharge Q_o while high
// flow (the gate under the deck, with the weir where it flows) still passes more
// there, neither relation holds the water anywhere but at the chord until a discharge
// Q_g, where high flow or a choke above the chord first stands higher, U(Q_g) > z_lc:
// the rating stood flat at the chord between. The water passes from the one relation
// to the other as the discharge rises from Q_o to Q_e = 2 Q_g - Q_o, rising in a
// straight line from the chord to U(Q_e):
// W = z_lc + (q - Q_o) / (Q_e - Q_o) (U(Q_e) - z_lc), never below U(q) itself. Q_o and
// Q_g depend on the tailwater alone: a rating over one tailwater finds them once. Each
// discharge's high flow and low flow take the energy limits of that discharge. Not a
// number outside that stretch.
// The levels of discharge q on the bridge of f over ws_down, as the chord passage
// reads them.
struct AtTheChord {
    const Faces& f;
    double ws_down;
    Answer answer;

    EnergyLimits limits(double q) const {
        if (answer != Answer::Upstream) return f.energy_limits;
        return upstream_energy_limits(f.ctx, f.upstream, f.downstream, critical_faces(q, f.ctx, f.upstream, f.downstream));
    }
    double high_flow(double q) const {
        return bridge_high_flow(q, f.ctx, ws_down, f.upstream, f.downstream, limits(q));
    }
    double low_flow(double q) const { return low_flow_wsel(f, q, ws_down, answer); }
    template <class Decides>
    bool floors_decide(double q, Decides&& decides) const {
        return bridge::floors_decide(f, q, ws_down, answer, decides);
    }
    // U(q): high flow, or the low-flow level where it stands higher (a choke above the
    // chord).
    double past_chord(double q) const { return max_ignoring_nan(high_flow(q), low_flow(q)); }
};

ChordPassage chord_passage(const AtTheChord& at) {
    const double lc = at.f.ctx.low_chord_min;
    const double over = lc + high_flow_at_chord;
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    // Whether U(q) stands over the chord; high flow alone, where it does, tells.
    // A floor of the low-flow level above a level puts the low-flow level itself there.
    const std::optional<Bisection> q_g = discharge_where(chord_reach_halvings, [&](double q) {
        return at.high_flow(q) > over || at.floors_decide(q, [&](double floor) { return floor > over; }) ||
               at.low_flow(q) > over;
    });
    const std::optional<Bisection> q_o = discharge_where(chord_reach_halvings, [&](double q) {
        return at.floors_decide(q, [&](double floor) { return floor >= lc; }) || !(at.low_flow(q) < lc);
    });
    return {q_o ? q_o->upper : nothing, q_g ? q_g->lower : nothing};
}

ChordPassage remembered_chord_passage(const AtTheChord& at) {
    BridgeMemo* memo = at.f.ctx.memo.get();
    if (memo == nullptr) return chord_passage(at);
    const ExactMemo<5, ChordPassage>::Key key{static_cast<std::uint64_t>(at.f.method), static_cast<std::uint64_t>(at.answer),
                                              key_bits(at.ws_down), table_key(at.f.upstream), table_key(at.f.downstream)};
    return memo->chord_passage.remembered(key, [&] { return chord_passage(at); });
}

double onto_the_deck(const Faces& f, double ws_down, Answer answer) {
    const AtTheChord at{f, ws_down, answer};
    const ChordPassage passage = remembered_chord_passage(at);
    const double q_o = passage.reached;
    const double q_g = passage.over;
    const double q_e = 2 * q_g - q_o;
    if (!(f.q < q_e) || !(q_o < q_g) || !(q_o <= f.q)) return std::numeric_limits<double>::quiet_NaN();
    const double lc = f.ctx.low_chord_min;
    return lc + (f.q - q_o) / (q_e - q_o) * (at.past_chord(q_e) - lc);
}

// The two downstream levels the hand-over reads: the tailwater itself, on which the
// pressure and weir relations stand (a free outlet's sluice gate does not see the
// tailwater, a drowned orifice sees it as it is), and the level the low-flow answer
// stood on, raised to critical depth where the tailwater lies below it, on which the
// energy balance stands.
struct Tailwaters {
    double real = 0.0;    // m
    double choked = 0.0;  // m
};

HandedOver hand_over(const Faces& f, const Tailwaters& tw, const CriticalFaces& critical, double w, Answer answer) {
    const BridgeContext& ctx = f.ctx;
    const double ws_down = tw.choked;
    if (!(w < ctx.low_chord_min)) {
        const double on = ctx.high_flow_energy ? ws_down : tw.real;
        const double high = bridge_high_flow(f.q, ctx, on, f.upstream, f.downstream, f.energy_limits);
        if (std::isnan(w)) return {high, true};
        // Free sluice flow can leave high flow pinned to the chord (as below): the
        // low-flow level above the chord stands. Where the weir over the deck already
        // flows at it, the opening passes only part of q and the rest goes over the
        // deck.
        if (deck_weir_flow(w, tw.real, f.q, ctx, f.upstream) > 0) {
            return {max_ignoring_nan(high, opening_and_weir_level(f, tw.real, critical, answer)), true};
        }
        if (ctx.high_flow_energy || !uses_yarnell(f)) return {max_ignoring_nan(high, w), true};
        return {max_ignoring_nan(max_ignoring_nan(high, w), onto_the_deck(f, tw.real, answer)), true};
    }
    if (ctx.high_flow_energy) {
        // The energy balance takes over as the energy line of the low-flow level reaches
        // the highest low chord, or the low-flow level itself (or the tailwater) the
        // lowest. Where the low-flow method is not itself an energy balance the two can
        // differ there by more than the whole clearance under the deck: approaching the
        // hand-over the answer rises towards the balance, never lower than the balance
        // less three times the distance left to go (the nearest of the three), so that
        // it meets the balance where it takes over and rises at most three times as
        // fast as the water it stands on. Far from the hand-over that floor lies under
        // the low-flow level, which stands.
        const double e_w = upstream_energy_elevation(f.q, w, ctx, f.upstream);
        const double balance = f.energy(ws_down, high_flow_uses_wspro(ctx));
        if (ctx.low_chord_max >= e_w) {
            const double to_go = std::fmin(std::fmin(ctx.low_chord_max - e_w, ctx.low_chord_min - ws_down),
                                           ctx.low_chord_min - w);
            return toward_deck(w, balance - energy_approach_slope * to_go);
        }
        return {max_ignoring_nan(balance, w), true};
    }
    // Pressure flow jumps from nothing to its full value as the water passes the
    // chord: where that value falls short of q, the water must rise above the chord to
    // pass q, and high flow (pressure flow, with the weir once the water reaches over
    // the deck), never lower than the low-flow level, stands. The test asks the
    // discharge and the tailwater, never the energy line of the low-flow level.
    const double a_o = pressure_flow_area(ctx, f.upstream, f.downstream);
    if (!(pressure_flow_above_chord(tw.real, f.q, ctx, f.upstream, a_o) >= f.q)) {
        return {max_ignoring_nan(bridge_high_flow(f.q, ctx, tw.real, f.upstream, f.downstream, f.energy_limits), w),
                true};
    }
    // Where it passes q, the opening passes q under the chord and the low-flow level
    // stands, except as q or the tailwater approach the point where pressure flow
    // falls short: there the pressure relation, read on below the chord, passes q at a
    // level z_p short of the chord, and the low-flow level can lie far lower. The
    // answer rises towards the chord as z_p does, never lower than z_p less its
    // distance from the chord, and so meets pressure flow at the chord where z_p
    // reaches it, without a leap. Far from the chord, z_p less that distance lies
    // under the low-flow level, which stands.
    const double z_p = pressure_relation_wsel(f.q, tw.real, ctx, f.upstream, a_o);
    return toward_deck(w, z_p - (ctx.low_chord_min - z_p));
}

}  // namespace

CriticalFaces critical_faces(double q, const BridgeContext& ctx, const PropertyTable& upstream_table,
                             const PropertyTable& downstream_table) {
    const Faces f{{upstream_table, downstream_table}, ctx, q};
    auto compute = [&] { return CriticalFaces{f.critical_at(Face::Upstream), f.critical_at(Face::Downstream)}; };
    // The faces of one discharge are asked for at every tailwater of a point.
    BridgeMemo* memo = ctx.memo.get();
    if (memo == nullptr) return compute();
    return memo->critical.remembered({key_bits(q), table_key(upstream_table), table_key(downstream_table)}, compute);
}

LowFlowClass bridge_flow_class(double q, double ws_down, const BridgeContext& ctx, const PropertyTable& upstream_table,
                               const PropertyTable& downstream_table) {
    return bridge_flow_class(q, ws_down, ctx, upstream_table, downstream_table,
                             critical_faces(q, ctx, upstream_table, downstream_table));
}

LowFlowClass bridge_flow_class(double q, double ws_down, const BridgeContext& ctx, const PropertyTable& upstream_table,
                               const PropertyTable& downstream_table, const CriticalFaces& critical) {
    return flow_class(Faces{{upstream_table, downstream_table}, ctx, q}, ws_down, critical);
}

double bridge_low_flow(double q, double ws_down, const BridgeContext& ctx, const PropertyTable& upstream_table,
                       const PropertyTable& downstream_table) {
    return bridge_low_flow(q, ws_down, ctx, upstream_table, downstream_table,
                           critical_faces(q, ctx, upstream_table, downstream_table));
}

double bridge_low_flow(double q, double ws_down, const BridgeContext& ctx, const PropertyTable& upstream_table,
                       const PropertyTable& downstream_table, const CriticalFaces& critical) {
    const Faces f{{upstream_table, downstream_table}, ctx, q};
    const LowFlowLevel low = low_flow_level(f, ws_down, critical, Answer::SupercriticalPassage);
    return hand_over(f, {ws_down, low.ws_down}, critical, low.wsel, Answer::SupercriticalPassage).wsel;
}

double choked_tailwater(double q, double ws_down, const BridgeContext& ctx, const PropertyTable& upstream_table,
                        const PropertyTable& downstream_table, const CriticalFaces& critical) {
    return choked_tailwater(Faces{{upstream_table, downstream_table}, ctx, q}, ws_down, critical);
}

EnergyLimits upstream_energy_limits(const BridgeContext& ctx, const PropertyTable& upstream_table,
                                    const PropertyTable& downstream_table, const CriticalFaces& critical) {
    const Faces f{{upstream_table, downstream_table}, ctx, 0.0};
    return {critical_level(f, Face::Upstream, critical.up), critical_level(f, Face::Downstream, critical.down)};
}

LowFlowAnswer bridge_low_flow_answer(double q, double ws_down, const BridgeContext& ctx,
                                     const PropertyTable& upstream_table, const PropertyTable& downstream_table,
                                     const CriticalFaces& critical) {
    Faces f{{upstream_table, downstream_table}, ctx, q};
    f.energy_limits = upstream_energy_limits(ctx, upstream_table, downstream_table, critical);
    const LowFlowLevel low = low_flow_level(f, ws_down, critical, Answer::Upstream);
    const HandedOver answer = hand_over(f, {ws_down, low.ws_down}, critical, low.wsel, Answer::Upstream);
    return {answer.wsel, low.flow_class, answer.high_flow};
}

}  // namespace velmora::bridge
