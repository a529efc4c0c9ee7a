// An unsteady run: an upstream discharge hydrograph and a downstream stage hydrograph
// routed through the reach with the linearised implicit box scheme, from a steady
// start state, with culverts and bridges coupled at their nodes.
#pragma once

#include "inputs/unsteady_inputs.hpp"
#include "solvers/unsteady/diagnostic_lines.hpp"
#include "solvers/unsteady/unsteady_result.hpp"

namespace velmora::unsteady {

// No error result: bad input ends in a defined fallback (a skipped time step) or in
// a broken invariant (short hydrographs, a missing start value, an empty grid with
// steps to run). The lines of the first five steps go to `diagnostics`.
UnsteadyResult solve_unsteady(const inputs::UnsteadyInputs& inputs, const LineSink& diagnostics = write_to_stdout);

}  // namespace velmora::unsteady
