// The bracketing searches of the engine: halve an interval of elevations, depths or
// discharges a fixed number of times, or close it as far by interpolation. The culvert
// and bridge hydraulics, the critical and normal depths and the standard step all
// search with the halvings; the culvert's flow and headwater searches interpolate. A
// golden-section search finds the least value of a function over an interval.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace velmora {

// What one evaluation at the midpoint says about the sought value. Each caller
// decides the direction itself, so that a residual that is not a number goes the
// way its own comparison sends it.
enum class Step : unsigned char {
    Done,   // the midpoint is the answer (tolerance met, or the caller stops here)
    Above,  // the answer lies above the midpoint: the lower bound moves up
    Below,  // the answer lies at or below the midpoint: the upper bound moves down
};

// The outcome, with both answers a search may take: the last midpoint evaluated or
// decided, or the midpoint of the final bracket (one halving finer, and never
// evaluated).
struct Bisection {
    double mid = 0.0;      // the last midpoint evaluated or decided (the lower bound when none was)
    bool stopped = false;  // an evaluation said Done before the evaluations ran out
    double lower = 0.0;    // the final bracket
    double upper = 0.0;

    double bracket_midpoint() const { return (lower + upper) * 0.5; }
};

// At most `evaluations` midpoints; an inverted bracket still yields midpoints.
template <class Evaluate>
Bisection bisect(double lower, double upper, int evaluations, Evaluate&& evaluate) {
    double mid = lower;
    for (int i = 0; i < evaluations; ++i) {
        mid = (lower + upper) / 2;
        switch (evaluate(mid)) {
            case Step::Done: return {mid, true, lower, upper};
            case Step::Above: lower = mid; break;
            case Step::Below: upper = mid; break;
        }
    }
    return {mid, false, lower, upper};
}

// One evaluation of a bracketed secant search: the direction, decided by the caller's
// own comparison exactly as for bisect (so a NaN goes where that comparison sends it),
// and the signed residual of that comparison, negative where the answer lies above.
// The residual only places the next point; a residual that is not finite places none.
struct Probe {
    Step step;
    double residual;
};

// Where a secant search evaluates: at a midpoint that settles which root it finds (one
// of the halvings it evaluates first, or any midpoint of a search bisected from the
// start), at a later midpoint of the halvings, or at a point placed by interpolation.
// An evaluation that takes it as a second argument is told; one that takes the point
// alone is not.
enum class Point : unsigned char { Settling, Midpoint, Interpolated };

template <class Evaluate>
Probe probe_at(Evaluate& evaluate, double p, Point point) {
    if constexpr (std::is_invocable_v<Evaluate&, double, Point>) {
        return evaluate(p, point);
    } else {
        return evaluate(p);
    }
}

// How a secant search starts: the residuals already known at the ends of the bracket,
// NaN where unknown (the ends themselves are never evaluated, as in bisect), and how
// many of the halvings come first, each midpoint evaluated: a residual that does not
// rise throughout the bracket then still lands in the halvings' bracket of that level.
// A point inside the bracket already found below the answer (lower_at, its residual
// in lower, negative) or at or above it (upper_at, upper not negative) starts the
// found bracket there, as if an evaluation had found it; NaN where none is known.
struct SecantStart {
    double lower = std::numeric_limits<double>::quiet_NaN();
    double upper = std::numeric_limits<double>::quiet_NaN();
    int halvings = 0;  // midpoints always evaluated first, as bisect evaluates them
    double lower_at = std::numeric_limits<double>::quiet_NaN();
    double upper_at = std::numeric_limits<double>::quiet_NaN();
};

// Evaluations beyond the halvings that a secant search may spend on interpolated points
// that do not pay: it never makes more than halvings + this many.
constexpr int secant_slack = 4;

// The bisection of `halvings` halvings of [lower, upper], with its midpoints, final
// bracket and answer, reached with fewer evaluations where the residual is smooth. The
// search keeps two brackets: the halvings' own, and the one its evaluations have found
// (the highest point found below the answer, the lowest found at or above it). A
// midpoint of the halvings that lies outside the found bracket is decided without an
// evaluation, as it would be decided for a residual that rises through the bracket;
// one inside it is either evaluated, or first narrowed by the regula falsi point of the
// found bracket (Illinois step: the residual of an end kept twice running is halved),
// held half the final width inside it so that both ends close in. Interpolated points
// are taken only while the evaluations stay within halvings + secant_slack of the
// midpoints decided. A residual found outside the residuals of the found bracket's ends
// shows that it does not rise throughout: such a search is bisected from the start,
// every midpoint evaluated, so that it lands where bisect lands. For a residual that
// rises through the bracket the outcome is that of bisect, bit for bit. A bracket that
// is inverted or not finite is bisected.
template <class Evaluate>
Bisection secant_search(double lower, double upper, int halvings, Evaluate&& evaluate, SecantStart start = {}) {
    const auto bisected = [&] {
        return bisect(lower, upper, halvings, [&](double m) { return probe_at(evaluate, m, Point::Settling).step; });
    };
    if (!(lower < upper) || !std::isfinite(lower) || !std::isfinite(upper)) return bisected();
    const double least_step = std::ldexp(upper - lower, -halvings) * 0.5;
    double lo = lower, hi = upper;   // the halvings' bracket
    double a = lower, b = upper;     // the bracket found by evaluations
    bool a_found = false, b_found = false;
    if (lower < start.lower_at && start.lower_at < upper && start.lower < 0.0) {
        a = start.lower_at;
        a_found = true;
    }
    if (lower < start.upper_at && start.upper_at < upper && start.upper >= 0.0 && a < start.upper_at) {
        b = start.upper_at;
        b_found = true;
    }
    double fa = start.lower, fb = start.upper;                // residuals for interpolation
    double ra = start.lower, rb = start.upper;                // the residuals themselves
    enum class Moved : unsigned char { None, Lower, Upper } moved = Moved::None;
    double mid = lower;
    int evaluations = 0;
    for (int level = 0; level < halvings;) {
        const double m = (lo + hi) / 2;
        if (level >= start.halvings && ((a_found && m <= a) || (b_found && m >= b))) {
            (m <= a && a_found ? lo : hi) = m;
            mid = m;
            ++level;
            continue;
        }
        double p = m;
        const bool interpolate = level >= start.halvings && evaluations - level < secant_slack;
        if (interpolate && fa < 0.0 && fb >= 0.0 && std::isfinite(fa) && std::isfinite(fb)) {
            const double t = a + (b - a) * (fa / (fa - fb));
            const double held = std::fmin(std::fmax(t, a + least_step), b - least_step);
            if (a < held && held < b) p = held;
        }
        ++evaluations;
        const Point point = p != m ? Point::Interpolated : level < start.halvings ? Point::Settling : Point::Midpoint;
        const Probe r = probe_at(evaluate, p, point);
        // A midpoint evaluated first can lie beyond a found point that the search started
        // from: it only confirms that point's side, or shows that the residual does not rise.
        if (r.step != Step::Done && !(a < p && p < b)) {
            if ((r.step == Step::Above) != (p <= a)) return bisected();
            (r.step == Step::Above ? lo : hi) = m;
            mid = m;
            ++level;
            continue;
        }
        switch (r.step) {
            case Step::Done: return {p, true, lo, hi};
            case Step::Above:
                if (r.residual < ra) return bisected();
                a = p;
                a_found = true;
                fa = ra = r.residual;
                if (moved == Moved::Lower) fb *= 0.5;
                moved = Moved::Lower;
                break;
            case Step::Below:
                if (r.residual > rb) return bisected();
                b = p;
                b_found = true;
                fb = rb = r.residual;
                if (moved == Moved::Upper) fa *= 0.5;
                moved = Moved::Upper;
                break;
        }
        if (p == m) {
            (r.step == Step::Above ? lo : hi) = m;
            mid = m;
            ++level;
        }
    }
    return {mid, false, lo, hi};
}

// The least value of a function over [lo, hi], by `steps` golden-section steps: the
// point of the two last evaluated that gives the lesser value (the first on a tie), and
// that value. Where either of the two values compared is not a number the interval
// moves up, past the lower of the two points. A function with more than one low point
// gives one of them.
struct GoldenSection {
    double x = 0.0;
    double value = 0.0;
};

template <class Evaluate>
GoldenSection golden_section_least(double lo, double hi, int steps, Evaluate&& evaluate) {
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
    double f1 = evaluate(x1), f2 = evaluate(x2);
    for (int i = 0; i < steps; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - ratio * (hi - lo);
            f1 = evaluate(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + ratio * (hi - lo);
            f2 = evaluate(x2);
        }
    }
    return f1 <= f2 ? GoldenSection{x1, f1} : GoldenSection{x2, f2};
}

}  // namespace velmora
