// Run settings and reach preparation of a steady run.
#include "solvers/steady/reach_preparation.hpp"

#include <utility>

#include "solvers/bridge_interior/reach_setup.hpp"
#include "solvers/reach/densify.hpp"
#include "solvers/reach/critical_depth.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/memory_plan.hpp"
#include "utils/stations.hpp"
#include "utils/units.hpp"

namespace velmora::steady {
namespace {

// The first node from `start` on within 1e-4 of `station`, bound included. Nodes
// and the stations asked for both descend, so each search may start where the
// previous one ended: the nodes that match one station are consecutive.
std::optional<std::size_t> first_node_at(const reach::NodeList& nodes, double station, std::size_t start) {
    for (std::size_t t = start; t < nodes.size(); ++t) {
        if (same_place(nodes[t].station, station)) return t;
    }
    return std::nullopt;
}

// The last node above `station`: for a section taken out between a bridge's faces,
// the bridge's upstream face.
std::optional<std::size_t> last_node_above(const reach::NodeList& nodes, double station) {
    std::optional<std::size_t> above;
    for (std::size_t t = 0; t < nodes.size() && nodes[t].station > station; ++t) above = t;
    return above;
}

// Bridge sections can shift the nodes; each section goes back to the first node at
// its station. A section taken out between a bridge's faces reports the upstream
// face; one found nowhere (a NaN station) keeps its index.
void relocate_sections(const reach::NodeList& nodes, const std::vector<geometry::CrossSection>& sorted,
                       std::vector<std::size_t>& section_nodes) {
    std::size_t start = 0;
    for (std::size_t k = 0; k < section_nodes.size(); ++k) {
        const double station = checked_at(sorted, k).station;
        if (const std::optional<std::size_t> t = first_node_at(nodes, station, start)) {
            section_nodes[k] = *t;
            start = *t;
        } else if (const std::optional<std::size_t> face = last_node_above(nodes, station)) {
            section_nodes[k] = *face;
        }
    }
}

// Each node with its critical elevation for discharge q (m³/s), and the bridge that
// starts there: a later bridge at the same node replaces an earlier one.
std::vector<SteadyNode> steady_nodes(reach::NodeList nodes, const std::vector<std::optional<std::size_t>>& face_nodes,
                                     double q) {
    std::vector<SteadyNode> out;
    out.reserve(nodes.size());
    for (reach::ReachNode& node : nodes) {
        const double depth = reach::critical_depth_of_table(node.table, q);
        const double wsel = node.bed + depth;
        out.push_back({std::move(node), depth, wsel, std::nullopt});
    }
    for (std::size_t b = 0; b < face_nodes.size(); ++b) {
        if (face_nodes[b]) checked_at(out, *face_nodes[b]).bridge = b;
    }
    return out;
}

}  // namespace

RunSettings run_settings(const inputs::SteadyInputs& inputs) {
    RunSettings run;
    run.units = inputs.cross_sections.empty() ? UnitSystem::Metric : inputs.cross_sections.front().unit_system;
    run.q_run = inputs.flow_rate;
    run.q_si = discharge_to_si(inputs.flow_rate, run.units);
    run.scheme = reach::scheme_settings(inputs.num_slices, inputs.coeff_contraction, inputs.coeff_expansion);
    if (inputs.max_spacing && *inputs.max_spacing > 0.0) run.max_spacing = length_to_si(*inputs.max_spacing, run.units);
    run.regime = profile_regime(inputs.regime);
    return run;
}

reach::ReachPlan reach_plan(const inputs::BridgeLists& bridges, const RunSettings& run) {
    const std::size_t bridge_count = inputs::bridge_count(bridges);
    return {run.scheme.num_slices, run.max_spacing, reach::InterpolatedSection::None, 0, bridge_count};
}

SteadyReach prepare_reach(const inputs::BridgeLists& bridges, const RunSettings& run,
                          const std::vector<geometry::CrossSection>& sorted) {
    reserve_planned(reach::planned_reach_bytes(sorted, reach_plan(bridges, run)), 1);
    reach::DensifiedReach densified = reach::densify_reach(reach::nodes_of_sections(sorted, run.scheme.num_slices),
                                                           run.max_spacing, run.scheme.num_slices,
                                                           reach::InterpolatedSection::None);
    SteadyReach r;
    r.section_nodes = std::move(densified.section_nodes);
    r.bridge_face_nodes = bridge_interior::setup_bridge_interiors(bridges, run.units, run.scheme.num_slices,
                                                                  densified.nodes);
    relocate_sections(densified.nodes, sorted, r.section_nodes);
    r.nodes = steady_nodes(std::move(densified.nodes), r.bridge_face_nodes, run.q_si);
    return r;
}

}  // namespace velmora::steady
