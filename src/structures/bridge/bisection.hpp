// The bridge computations' searches: the shared bisection with the bridge's count.
#pragma once

#include "utils/bisection.hpp"

namespace velmora::bridge {

// At most 50 evaluations; when none says Done the last midpoint is the answer,
// whether or not it met its tolerance.
constexpr int bisection_evaluations = 50;

}  // namespace velmora::bridge
