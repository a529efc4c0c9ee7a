// The stages of an unsteady run, in order.
#include "solvers/unsteady/solve_unsteady.hpp"

#include <cmath>
#include <optional>

#include "solvers/reach/sections.hpp"
#include "solvers/unsteady/state_guards.hpp"
#include "solvers/unsteady/step_limits.hpp"
#include "solvers/unsteady/structure_rows.hpp"
#include "solvers/unsteady/time_step.hpp"
#include "utils/broken_invariant.hpp"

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

// The last node's water surface a solved step leaves: the stage, or where a critical
// control follows the discharge, the one the step solved (the sub-steps' last; the
// last discharge after sub-steps is the one that accounts for their outflow, not the
// one the control stood at). A step that leaves no number there takes the stage.
double solved_outlet(const StepInputs& step, const GridState& state) {
    const double solved = state.wsel.empty() ? step.downstream_wsel : state.wsel.back();
    return step.critical_outlet != 0.0 && !std::isnan(solved) ? solved : step.downstream_wsel;
}

// Under a critical outlet, a step whose last level crossed a bend of the outlet's rating
// (into or out of a dip, where the rating holds a lower level's discharge) is taken once
// more from its start with the rating linearised by its chord between the step's start
// and end levels. Linearised at its start alone, a level in the dip passed the dip's
// discharge, whatever the level, and drained the node below the bench, where the rating
// falls steeply; the next step, linearised there, filled it back into the dip: the last
// node swung across the bench's edge from step to step, and the nodes above with it.
// True, or false where the retaken step is not solved.
bool follow_outlet_bend(const reach::NodeList& nodes, GridState& state, StepInputs& step, PreparedRun& p,
                        StepWork& work) {
    if (step.critical_outlet == 0.0) return true;
    const double h0 = work.before.wsel.back();
    const double h1 = state.wsel.back();
    const OutletDischarge start = critical_outflow(nodes.back(), work.outlet, h0);
    const OutletDischarge end = critical_outflow(nodes.back(), work.outlet, h1);
    const double chord = (end.q - start.q) / (h1 - h0);
    // A NaN level or a level that did not move keeps its step.
    if (start.held == end.held || !(std::abs(h1 - h0) > 0.0) || !(chord >= 0.0)) return true;
    state = work.before;
    step.outlet_slope = chord;
    return advance_within_limits(nodes, state, step, p.coupling, work, p.coupling_work);
}

// advance_within_limits, and where the step ends outside the outlet control it was
// taken under, the step once more from its start under the other: a critical outlet
// whose level the step drew below the stage, or a stage past whose critical discharge
// the step's outflow rose. Where the outlet's rating is level (the dip of a bench,
// passing the discharge of a lower level), a critical outlet holds the discharge and
// leaves the level to the node's storage, which can draw it below a stage that stands
// in the dip; and a stage passes whatever the reach brings. Chosen at the step's start
// alone, the control switched from step to step, and the outlet swung about the stage.
bool advance_step(const reach::NodeList& nodes, GridState& state, StepInputs& step, PreparedRun& p,
                  StepWork& work) {
    if (!advance_within_limits(nodes, state, step, p.coupling, work, p.coupling_work)) return false;
    const double q = state.q.back();
    const bool critical = step.critical_outlet != 0.0;
    const bool other = critical ? state.wsel.back() < step.downstream_wsel
                                : std::abs(q) > critical_outflow(nodes.back(), work.outlet, step.downstream_wsel).q;
    if (other) {  // NaN levels and discharges keep their step
        state = work.before;
        step.critical_outlet = critical ? 0.0 : (q < 0.0 ? -1.0 : 1.0);
        if (!advance_within_limits(nodes, state, step, p.coupling, work, p.coupling_work)) return false;
    }
    return follow_outlet_bend(nodes, state, step, p, work);
}

}  // namespace

PreparedRun prepare_run(const inputs::UnsteadyInputs& inputs) {
    const RunSettings run = run_settings(inputs);
    const reach::SortedSections sorted = reach::sort_sections(inputs.cross_sections);
    std::vector<std::size_t> section_order = reach::section_order(sorted);
    std::optional<inputs::SteadyInputs> start = start_run(inputs);
    plan_run_memory(inputs, run, sorted.sections, start);
    reach::NodeList sections = reach::nodes_of_sections(sorted.sections, run.scheme.num_slices);
    GridState state = start_state(inputs, start, section_order, run.units);
    start.reset();  // its copy of the sections is not kept beside the grid
    const inputs::StructureGroups structures{inputs.culverts, inputs.bridges};
    ReachGrid grid = build_reach_grid(structures, run, std::move(sections), state);
    CouplingPlan coupling =
        plan_coupling(structures, coupling_order_from_code(inputs.structure_coupling_order), run, grid);
    CouplingWork work = coupling_work(coupling);
    // The start state's structure results are not reported.
    couple_structures(coupling, grid.nodes, state, work);
    const CourantEstimate courant = estimate_courant(grid.nodes, state, run.dt);
    BoundarySeries boundaries = boundary_series(inputs, run.units);
    apply_start_guards(grid.nodes, state);
    SectionLookup lookup{std::move(section_order), grid.section_nodes, run.units};
    return {run,     std::move(lookup), std::move(grid),      std::move(state), std::move(coupling),
            std::move(work), courant, std::move(boundaries)};
}

UnsteadyResult run_time_steps(PreparedRun& p, const LineSink& diagnostics) {
    UnsteadyResult result;
    open_structure_series(result, p.grid);
    const reach::NodeList& nodes = p.grid.nodes;
    GridState& state = p.state;
    // Sized once: no step allocates its system, its solve or its row of section values.
    StepWork work = step_work(nodes);
    std::vector<SectionState> row;
    row.reserve(p.sections.section_order.size());
    for (std::size_t s = 0; s < p.run.num_steps; ++s) {
        // A grid without nodes ends the call in downstream_target.
        const double last_q = nodes.empty() ? 0.0 : checked_at(state.q, nodes.size() - 1);
        const double stage = checked_at(p.boundaries.downstream_wsel, s);
        StepInputs step{checked_at(p.boundaries.upstream_q, s),
                        downstream_target(nodes, stage, 0.0),
                        p.run.dt,
                        p.run.theta,
                        p.run.scheme.coeff_contraction,
                        p.run.scheme.coeff_expansion};
        step.critical_outlet = critical_outlet_at(nodes, work.outlet, stage, last_q);
        if (advance_step(nodes, state, step, p, work)) {
            append_structure_rows(result, structure_results(p.coupling, nodes, state, p.coupling_work));
            apply_step_guards(nodes, state, step.upstream_q, solved_outlet(step, state));
        }
        append_section_rows(result, nodes, state, p.sections, work.levels, row);
        print_step_lines(s, state, diagnostics);
    }
    result.max_courant = p.courant.max_courant;
    result.recommended_dt = p.courant.recommended_dt;
    return result;
}

UnsteadyResult solve_unsteady(const inputs::UnsteadyInputs& inputs, const LineSink& diagnostics) {
    PreparedRun prepared = prepare_run(inputs);
    return run_time_steps(prepared, diagnostics);
}

}  // namespace velmora::unsteady
