// Run settings and reach preparation of a steady run.
#include "solvers/steady/reach_preparation.hpp"

#include <utility>

#include "solvers/bridge_interior/reach_setup.hpp"
#include "solvers/reach/densify.hpp"
#include "solvers/steady/critical_depth.hpp"
#include "utils/broken_invariant.hpp"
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

// Bridge sections can shift the nodes; each section goes back to the first node at
// its station, and keeps its index where none is found.
void relocate_sections(const reach::NodeList& nodes, const std::vector<geometry::CrossSection>& sorted,
                       std::vector<std::size_t>& section_nodes) {
    std::size_t start = 0;
    for (std::size_t k = 0; k < section_nodes.size(); ++k) {
        if (const std::optional<std::size_t> t = first_node_at(nodes, checked_at(sorted, k).station, start)) {
            section_nodes[k] = *t;
            start = *t;
        }
    }
}

// A later bridge at the same node replaces an earlier one.
std::vector<std::optional<std::size_t>> bridges_by_node(const std::vector<std::optional<std::size_t>>& face_nodes,
                                                        std::size_t node_count) {
    std::vector<std::optional<std::size_t>> at(node_count);
    for (std::size_t b = 0; b < face_nodes.size(); ++b) {
        if (face_nodes[b]) checked_at(at, *face_nodes[b]) = b;
    }
    return at;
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

SteadyReach prepare_reach(const inputs::SteadyInputs& inputs, const RunSettings& run,
                          const std::vector<geometry::CrossSection>& sorted) {
    reach::DensifiedReach densified = reach::densify_reach(reach::nodes_of_sections(sorted, run.scheme.num_slices),
                                                           run.max_spacing, run.scheme.num_slices,
                                                           reach::InterpolatedSection::None);
    SteadyReach r;
    r.nodes = std::move(densified.nodes);
    r.section_nodes = std::move(densified.section_nodes);
    r.bridge_face_nodes = bridge_interior::setup_bridge_interiors(inputs.bridges, run.units, run.scheme.num_slices, r.nodes);
    relocate_sections(r.nodes, sorted, r.section_nodes);
    r.bridge_at_node = bridges_by_node(r.bridge_face_nodes, r.nodes.size());
    r.critical_depths = critical_depths(r.nodes, run.q_si);
    r.critical_wsels.reserve(r.nodes.size());
    for (std::size_t i = 0; i < r.nodes.size(); ++i) {
        r.critical_wsels.push_back(r.nodes[i].bed + r.critical_depths[i]);
    }
    return r;
}

}  // namespace velmora::steady
