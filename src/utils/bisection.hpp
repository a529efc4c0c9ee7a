// The one bracketing search of the engine: halve an interval of elevations, depths or
// discharges a fixed number of times. The culvert and bridge hydraulics, the critical
// and normal depths and the standard step all search with it.
#pragma once

namespace velmora {

// What one evaluation at the midpoint says about the sought value. Each caller
// decides the direction itself, so that a residual that is not a number goes the
// way its own comparison sends it.
enum class Step : unsigned char {
    Done,   // the midpoint is the answer (tolerance met, or the caller stops here)
    Above,  // the answer lies above the midpoint: the lower bound moves up
    Below,  // the answer lies at or below the midpoint: the upper bound moves down
};

// The outcome, with both answers a search may take: the last midpoint evaluated,
// or the midpoint of the final bracket (one halving finer, and never evaluated).
struct Bisection {
    double mid = 0.0;      // the last midpoint evaluated (the lower bound when none was)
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

}  // namespace velmora
