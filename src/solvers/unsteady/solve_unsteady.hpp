// An unsteady run: an upstream discharge hydrograph and a downstream stage hydrograph
// routed through the reach with the linearised implicit box scheme, from a steady
// start state, with culverts and bridges coupled at their nodes.
#pragma once

#include "inputs/unsteady_inputs.hpp"
#include "solvers/unsteady/boundary_series.hpp"
#include "solvers/unsteady/coupling.hpp"
#include "solvers/unsteady/courant.hpp"
#include "solvers/unsteady/diagnostic_lines.hpp"
#include "solvers/unsteady/reach_grid.hpp"
#include "solvers/unsteady/result_rows.hpp"
#include "solvers/unsteady/setup.hpp"
#include "solvers/unsteady/unsteady_result.hpp"

namespace velmora::unsteady {

// Everything the time loop works on, built by the set-up stages.
struct PreparedRun {
    RunSettings run;
    SectionLookup sections;      // where each input section's results are read
    ReachGrid grid;              // the nodes and structure links, fixed for the run
    GridState state;             // what the loop advances, one entry per grid node
    CouplingPlan coupling;
    CouplingWork coupling_work;  // what the structure visits remember from step to step
    CourantEstimate courant;     // of the start state
    BoundarySeries boundaries;
};

// Set-up: settings, sorted sections, memory plan, steady start state, grid, structure
// plan, start coupling, Courant estimate, boundary series and start guards, in that order.
PreparedRun prepare_run(const inputs::UnsteadyInputs& inputs);

// The time loop: every step's rows (and the lines of the first five) and the result.
UnsteadyResult run_time_steps(PreparedRun& prepared, const LineSink& diagnostics);

// No error result: bad input ends in a defined fallback (a skipped time step) or in
// a broken invariant (short hydrographs, a missing start value, an empty grid with
// steps to run). The lines of the first five steps go to `diagnostics`.
UnsteadyResult solve_unsteady(const inputs::UnsteadyInputs& inputs, const LineSink& diagnostics);

}  // namespace velmora::unsteady
