// The steady profile solver: preparation, boundaries, sweeps, profile, rows.
#include "solvers/steady/solve_steady.hpp"

#include <utility>

#include "solvers/reach/sections.hpp"
#include "solvers/steady/boundary_conditions.hpp"
#include "solvers/steady/profile_choice.hpp"
#include "solvers/steady/reach_preparation.hpp"
#include "solvers/steady/result_rows.hpp"
#include "solvers/steady/sweeps.hpp"

namespace velmora::steady {

// The order of these steps matters: each call reads what the calls before it stored in `state`,
// starting from the run settings.
SteadyResult solve_steady_profile(const inputs::SteadyInputs& inputs) {
    SteadyWorkingState state;
    state.run = run_settings(inputs);
    // `sorted` outlives the reach preparation because `result_rows` uses it to give the rows back
    // in the order of the input sections.
    const reach::SortedSections sorted = reach::sort_sections(inputs.cross_sections);
    state.reach = prepare_reach(inputs.bridges, state.run, sorted.sections);
    state.boundaries = boundary_values(inputs, state.reach, state.run);
    SweepProfiles sweeps = run_sweeps({inputs.culverts, inputs.bridges}, state);
    const std::vector<double> profile = choose_profile(state.run.regime, state.reach, sweeps, state.run.q_si);
    // `sweeps` is moved in, so it must not be read after this call; only its culvert lists carry
    // over into the result.
    return result_rows(sorted, state.reach, profile, std::move(sweeps), state.run);
}

}  // namespace velmora::steady
