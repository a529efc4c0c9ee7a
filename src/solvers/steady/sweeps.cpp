// The two sweeps: node by node from the downstream end (subcritical) and from the
// upstream end (supercritical), each step a structure step or a standard step.
#include "solvers/steady/sweeps.hpp"

#include "solvers/steady/boundary_conditions.hpp"
#include "solvers/steady/standard_step.hpp"
#include "solvers/steady/structure_setup.hpp"
#include "solvers/steady/structure_steps.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::steady {
namespace {

// What both sweeps read, gathered once.
struct Sweep {
    const inputs::StructureGroups& groups;
    const SteadyWorkingState& state;
    const StructureSetup& setup;
};

StepSection step_section(const Sweep& s, std::size_t j) {
    const reach::ReachNode& node = checked_at(s.state.reach.nodes, j).node;
    const StructureNode& structure = checked_at(s.setup.nodes, j);
    const std::optional<geometry::IneffectiveFlowAreas>& blocks = structure.ineffective_areas;
    return {node.table, node.section ? &*node.section : nullptr, blocks ? &*blocks : nullptr};
}

// The standard step from node `known` at `known_wsel` to node `target`; without a
// result the target takes its critical elevation.
double standard_step_between(const Sweep& s, std::size_t known, double known_wsel, std::size_t target,
                             StepDirection direction) {
    const SteadyReach& reach = s.state.reach;
    const std::size_t up = direction == StepDirection::Upstream ? target : known;
    const std::size_t down = up + 1;
    const StepSettings settings{s.state.run.q_si,
                                checked_at(reach.nodes, up).node.station - checked_at(reach.nodes, down).node.station,
                                s.state.run.scheme.coeff_contraction, s.state.run.scheme.coeff_expansion,
                                direction};
    const SteadyNode& target_node = checked_at(reach.nodes, target);
    const StepTarget t{step_section(s, target), target_node.node.bed, target_node.critical_depth};
    const std::optional<double> z = standard_step(step_section(s, known), known_wsel, t, settings);
    return z ? *z : target_node.critical_wsel;
}

const std::optional<std::size_t>& bridge_of_step(const Sweep& s, std::size_t a) {
    return checked_at(s.state.reach.nodes, a).bridge;
}

// Upstream from the last node; a bridge wins over a culvert in the same interval.
void subcritical_sweep(const Sweep& s, std::vector<double>& wsel, CulvertResultLists& culverts) {
    const std::size_t last = wsel.size() - 1;
    wsel[last] = subcritical_start(s.state.boundaries.downstream, checked_at(s.state.reach.nodes, last).critical_wsel);
    const StructureStepContext c{s.groups, s.state};
    for (std::size_t k = last; k >= 1; --k) {
        const std::size_t a = k - 1;
        if (const auto& b = bridge_of_step(s, a)) {
            wsel[a] = subcritical_bridge_step(c, *b, a, wsel[k]);
        } else if (const auto& i = checked_at(s.setup.culvert_at_step, a)) {
            // A subcritical profile never stands below a section's critical water
            // surface: a culvert whose headwater lies below it (a road overtopped at a
            // crest below the section's bed) has the approach pass critical depth.
            wsel[a] = subcritical_start(subcritical_culvert_step(c, *i, a, wsel[k], culverts),
                                        checked_at(s.state.reach.nodes, a).critical_wsel);
        } else {
            wsel[a] = standard_step_between(s, k, wsel[k], a, StepDirection::Upstream);
        }
    }
}

// Downstream from node 0; a culvert wins over a bridge in the same interval.
void supercritical_sweep(const Sweep& s, std::vector<double>& wsel) {
    wsel[0] = supercritical_start(s.state.boundaries.upstream, checked_at(s.state.reach.nodes, 0).critical_wsel);
    const StructureStepContext c{s.groups, s.state};
    for (std::size_t a = 0; a + 1 < wsel.size(); ++a) {
        const std::size_t k = a + 1;
        if (const auto& i = checked_at(s.setup.culvert_at_step, a)) {
            wsel[k] = supercritical_culvert_step(c, *i, a, wsel[a]);
        } else if (const auto& b = bridge_of_step(s, a)) {
            wsel[k] = supercritical_bridge_step(c, *b, a, wsel[a]);
        } else {
            wsel[k] = standard_step_between(s, a, wsel[a], k, StepDirection::Downstream);
        }
    }
}

// Present exactly when the input gives `culvert_stations`: "" and 0 per culvert
// until a subcritical culvert step writes its entry.
CulvertResultLists empty_culvert_results(const inputs::CulvertLists& culverts) {
    CulvertResultLists lists;
    if (!culverts.culvert_stations) return lists;
    const std::size_t n = culverts.culvert_stations->size();
    json::for_each_column(reach::culvert_columns<reach::OptionalList>, [&](const auto& c) { (lists.*c.list).emplace(n); });
    return lists;
}

}  // namespace

SweepProfiles run_sweeps(const inputs::StructureGroups& groups, const SteadyWorkingState& state) {
    const std::size_t n = state.reach.nodes.size();
    SweepProfiles out;
    out.subcritical_wsel.assign(n, 0.0);
    out.supercritical_wsel.assign(n, 0.0);
    out.culverts = empty_culvert_results(groups.culverts);
    // The boundary values end a run without nodes before it comes here.
    if (n == 0) return out;
    const StructureSetup setup = setup_structures(groups, state);
    const Sweep sweep{groups, state, setup};
    if (runs_subcritical_sweep(state.run.regime)) {
        subcritical_sweep(sweep, out.subcritical_wsel, out.culverts);
    }
    if (runs_supercritical_sweep(state.run.regime)) supercritical_sweep(sweep, out.supercritical_wsel);
    return out;
}

}  // namespace velmora::steady
