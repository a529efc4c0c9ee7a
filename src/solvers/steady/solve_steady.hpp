// The steady water-surface profile of one reach for one discharge.
#pragma once

#include "inputs/steady_inputs.hpp"
#include "solvers/steady/steady_result.hpp"

namespace velmora::steady {

// Prepares the reach, computes both boundary values, runs the sweeps the regime asks
// for and writes one row per input section. No error result: bad input ends in a
// defined fallback or in a broken invariant (an empty reach, a NaN station).
SteadyResult solve_steady_profile(const inputs::SteadyInputs& inputs);

}  // namespace velmora::steady
