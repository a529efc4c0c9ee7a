// The bracketing search every bridge computation uses: halve an interval of
// water-surface elevations (or depths) a fixed number of times.
#pragma once

namespace velmora::bridge {

// What one evaluation at the midpoint says about the sought value.
enum class Step : unsigned char {
    Done,   // the midpoint is the answer (tolerance met, or the caller stops here)
    Above,  // the answer lies above the midpoint: the lower bound moves up
    Below,  // the answer lies at or below the midpoint: the upper bound moves down
};

struct Bisection {
    double mid = 0.0;     // the last midpoint evaluated
    bool stopped = false; // an evaluation said Done before the evaluations ran out
};

// At most 50 evaluations; when none says Done the last midpoint is the answer,
// whether or not it met its tolerance. An inverted bracket still yields midpoints.
// Each caller decides the direction itself, so that a residual that is not a
// number goes the way its own comparison sends it.
constexpr int bisection_evaluations = 50;

template <class Evaluate>
Bisection bisect(double lower, double upper, Evaluate&& evaluate) {
    double mid = 0.0;
    for (int i = 0; i < bisection_evaluations; ++i) {
        mid = (lower + upper) / 2;
        switch (evaluate(mid)) {
            case Step::Done: return {mid, true};
            case Step::Above: lower = mid; break;
            case Step::Below: upper = mid; break;
        }
    }
    return {mid, false};
}

}  // namespace velmora::bridge
