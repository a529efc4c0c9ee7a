// Standard step: bracket the target's elevation, widen the bracket upwards when the
// subcritical balance has no sign change (and look for a dip of a residual positive
// above critical depth when widening finds none), then bisect the energy residual.
#include "solvers/steady/standard_step.hpp"

#include <cmath>

#include "geometry/processor/section_properties.hpp"
#include "utils/bisection.hpp"
#include "utils/nan_math.hpp"
#include "utils/velocity_head.hpp"

namespace velmora::steady {

namespace {

// The residual search evaluates at most this many elevations; the last midpoint stands.
constexpr int residual_evaluations = 50;
// Below this flow area the velocity head is undefined (m²).
constexpr double min_flow_area = 1e-6;
// Below this average conveyance the friction slope is undefined (m³/s).
constexpr double min_conveyance = 1e-9;
// The bracket starts this far inside the bed and the critical elevation, so that
// neither end sits on a depth of exactly zero or on the critical depth itself (m).
constexpr double bracket_offset = 1e-5;
// A subcritical bracket reaches this far above the higher of the target's critical
// elevation and the known elevation, and moves up by as much at each widening (m).
constexpr double bracket_height = 20.0;
constexpr int max_widenings = 5;
// Equal steps of the first subcritical bracket at which a residual that is positive
// just above critical depth is sampled for a dip below zero.
constexpr int residual_samples = 200;
// An energy balance within this is closed (m).
constexpr double residual_tolerance = 1e-8;

// The known section's side of the energy balance, fixed for the step.
struct KnownEnergy {
    double wsel = 0.0;           // m
    double velocity_head = 0.0;  // m
    double conveyance = 0.0;     // m³/s
};

std::optional<KnownEnergy> known_energy(const StepSection& known, double wsel, double q) {
    const geometry::PropertyRow row = step_properties(known, wsel);
    const double a = velocity_area(row, known);
    if (a < min_flow_area) return std::nullopt;
    return KnownEnergy{wsel, velocity_head(q, a), row.conveyance};
}

// The energy balance of the target at a trial elevation z: positive when z holds
// more energy than the known section plus the losses between them.
std::optional<double> energy_residual(const StepSection& target, const KnownEnergy& known,
                                      const StepSettings& s, double z) {
    const geometry::PropertyRow row = step_properties(target, z);
    const double a = velocity_area(row, target);
    if (a < min_flow_area) return std::nullopt;
    const double k_avg = (row.conveyance + known.conveyance) * 0.5;
    if (k_avg < min_conveyance) return std::nullopt;
    const double hv = velocity_head(s.q, a);
    const double hf = s.length * ((s.q / k_avg) * (s.q / k_avg));
    // The coefficient follows only which section has the larger velocity head, in
    // both sweep directions: contraction when it is the target's.
    const double c = hv > known.velocity_head ? s.coeff_contraction : s.coeff_expansion;
    const double he = std::abs(hv - known.velocity_head) * c;
    if (s.direction == StepDirection::Upstream) {
        return (z + hv) - (known.wsel + known.velocity_head + hf + he);
    }
    return (z + hv + hf + he) - (known.wsel + known.velocity_head);
}

struct Bracket {
    double lo = 0.0;
    double hi = 0.0;
};

// Subcritical: from just above critical to well above the higher of critical and
// the known elevation (a known elevation that is not a number is passed over).
// Supercritical: from just above the bed to just below critical.
Bracket first_bracket(const StepTarget& target, double known_wsel, StepDirection direction) {
    const double zc = target.bed + target.critical_depth;
    if (direction == StepDirection::Upstream) {
        return {zc + bracket_offset, max_ignoring_nan(zc, known_wsel) + bracket_height};
    }
    return {target.bed + bracket_offset, zc - bracket_offset};
}

// Moves hi up until the residual changes sign between lo and hi; false when five
// widenings find none. A widened end without a residual is passed over, and a
// product that is not a number is no sign change.
bool widen_upwards(Bracket& b, double f_lo, const auto& residual) {
    for (int i = 0; i < max_widenings; ++i) {
        b.hi += bracket_height;
        const std::optional<double> f_hi = residual(b.hi);
        if (f_hi && f_lo * *f_hi <= 0.0) return true;
    }
    return false;
}

// The highest of `residual_samples` equal steps of b over which the residual rises from
// at most zero to above zero; none where it nowhere does. A step with an end without
// residual, or with one that is not a number, is passed over.
std::optional<Bracket> highest_rise(const Bracket& b, const auto& residual) {
    const double step = (b.hi - b.lo) / residual_samples;
    double z_hi = b.hi;
    std::optional<double> f_hi = residual(z_hi);
    for (int i = residual_samples - 1; i >= 0; --i) {
        const double z_lo = i == 0 ? b.lo : b.lo + step * i;
        const std::optional<double> f_lo = residual(z_lo);
        if (f_lo && f_hi && *f_lo <= 0.0 && *f_hi > 0.0) return Bracket{z_lo, z_hi};
        z_hi = z_lo;
        f_hi = f_lo;
    }
    return std::nullopt;
}

// What a midpoint without a residual moves: hi, or lo where the bracket's low end is
// the one without (there the target holds too little water to carry the flow).
enum class Missing : bool { LowersHi, RaisesLo };

// At most 50 residuals. A midpoint without a residual lowers hi (or raises lo) and is
// not a result; the result is the last midpoint that had one, else the first midpoint.
// A residual that is not a number moves hi.
double bisect_residual(const Bracket& b, StepDirection direction, const auto& residual,
                       Missing missing = Missing::LowersHi) {
    double result = (b.lo + b.hi) / 2;
    const Bisection search = bisect(b.lo, b.hi, residual_evaluations, [&](double mid) {
        const std::optional<double> f = residual(mid);
        if (!f) return missing == Missing::RaisesLo ? Step::Above : Step::Below;
        result = mid;
        if (std::abs(*f) < residual_tolerance) return Step::Done;
        const bool raise_lo = direction == StepDirection::Upstream ? *f < 0.0 : *f > 0.0;
        return raise_lo ? Step::Above : Step::Below;
    });
    return search.stopped ? search.mid : result;
}

}  // namespace

double velocity_area(const geometry::PropertyRow& row, const StepSection& s) {
    // Every step, a bridge face's too, charges the discharge to the whole flow area:
    // the profile's energy is one head over the whole section, and the channel's area
    // alone at a face would give the face a head the river beside it has not.
    return geometry::has_blocks(s.ineffective) ? row.effective_area : row.area;
}

geometry::PropertyRow step_properties(const StepSection& s, double z) {
    if (geometry::has_blocks(s.ineffective) && s.section != nullptr) {
        return geometry::properties_with_ineffective_areas(s.table, *s.section, z, s.ineffective);
    }
    return geometry::lookup_properties(s.table, z);
}

std::optional<double> standard_step(const StepSection& known, double known_wsel, const StepTarget& target,
                                    const StepSettings& settings) {
    const std::optional<KnownEnergy> k = known_energy(known, known_wsel, settings.q);
    if (!k) return std::nullopt;
    const auto residual = [&](double z) { return energy_residual(target.section, *k, settings, z); };
    const double zc = target.bed + target.critical_depth;
    Bracket b = first_bracket(target, known_wsel, settings.direction);
    const std::optional<double> f_lo = residual(b.lo);
    const std::optional<double> f_hi = residual(b.hi);
    // A trickle's critical depth can lie within the ground's first row, where the
    // target holds no area that carries it: the water stands higher, where the
    // balance closes above the dry low end.
    if (!f_lo && f_hi && *f_hi > 0.0 && settings.direction == StepDirection::Upstream) {
        return bisect_residual(b, settings.direction, residual, Missing::RaisesLo);
    }
    if (!f_lo || !f_hi) return std::nullopt;
    // `> 0` is false for a product that is not a number: that counts as a sign change.
    if (*f_lo * *f_hi > 0.0) {
        if (settings.direction == StepDirection::Downstream) return zc;
        const Bracket first = b;
        if (!widen_upwards(b, *f_lo, residual)) {
            // A residual positive just above critical depth may still dip below zero
            // higher up (a section whose overbanks fill lowers its velocity head
            // faster than the water rises): the subcritical root is where it rises
            // through zero last. Positive throughout, the section chokes.
            if (!(*f_lo > 0.0)) return zc;
            const std::optional<Bracket> rise = highest_rise(first, residual);
            if (!rise) return zc;
            return bisect_residual(*rise, settings.direction, residual);
        }
    }
    return bisect_residual(b, settings.direction, residual);
}

}  // namespace velmora::steady
