// The stages of an unsteady run, in order.
#include "solvers/unsteady/solve_unsteady.hpp"

#include "solvers/unsteady/boundary_series.hpp"
#include "solvers/unsteady/coupling.hpp"
#include "solvers/unsteady/courant.hpp"
#include "solvers/unsteady/reach_grid.hpp"
#include "solvers/unsteady/result_rows.hpp"
#include "solvers/unsteady/setup.hpp"
#include "solvers/unsteady/state_guards.hpp"
#include "solvers/unsteady/time_step.hpp"

namespace velmora::unsteady {
namespace {

// The structure series exist exactly when a structure of their kind is linked.
void open_structure_series(UnsteadyResult& result, const ReachGrid& grid) {
    if (!grid.culvert_links.empty()) result.culverts.emplace();
    if (!grid.bridge_links.empty()) result.bridges.emplace();
}

void append_structure_rows(UnsteadyResult& result, const CouplingResults& coupled) {
    if (coupled.culverts && result.culverts) append_culvert_row(*result.culverts, *coupled.culverts);
    if (coupled.bridges && result.bridges) append_bridge_row(*result.bridges, *coupled.bridges);
}

}  // namespace

UnsteadyResult solve_unsteady(const inputs::UnsteadyInputs& inputs, const LineSink& diagnostics) {
    const RunSettings run = run_settings(inputs);
    const SortedSections sorted = sort_sections(inputs.cross_sections, run.num_slices);
    const StartState start = start_state(inputs, sorted, run.units);
    ReachGrid grid = build_reach_grid(inputs, run, sorted, start);
    const CouplingPlan plan = plan_coupling(inputs, run, grid);
    couple_structures(plan, grid.nodes);  // the start state's structure results are not reported
    const CourantEstimate courant = estimate_courant(grid.nodes, run.dt);
    const BoundarySeries boundaries = boundary_series(inputs, run.units);
    apply_start_guards(grid.nodes);

    UnsteadyResult result;
    open_structure_series(result, grid);
    const SectionLookup lookup{sorted.section_order, grid.section_nodes};
    for (std::size_t s = 0; s < run.num_steps; ++s) {
        StepInputs step{boundaries.upstream_q[s], downstream_target(grid.nodes, boundaries.downstream_wsel[s]), run.dt,
                        run.theta, run.coeff_contraction, run.coeff_expansion};
        if (advance_state(grid.nodes, step)) {
            append_structure_rows(result, couple_structures(plan, grid.nodes));
            apply_step_guards(grid.nodes, step.upstream_q, step.downstream_wsel);
        }
        append_section_rows(result, grid.nodes, lookup, run.units);
        print_step_lines(s, grid.nodes, diagnostics);
    }
    result.max_courant = courant.max_courant;
    result.recommended_dt = courant.recommended_dt;
    return result;
}

}  // namespace velmora::unsteady
