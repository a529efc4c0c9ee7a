// A prepared steady reach of rectangular sections, built by hand as the set-up
// builds one, for the sweep and structure-step tests.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "inputs/steady_inputs.hpp"
#include "solvers/reach/critical_depth.hpp"
#include "solvers/steady/working_state.hpp"
#include "test_support.hpp"
#include "utils/units.hpp"

namespace velmora::steady::testing_reach {

// Levels every 5 cm over the 10 m walls: a rectangle's area interpolates exactly.
constexpr std::uint64_t slices = 201;

using test_support::rectangle;  // (station, bed, shape): metric, walls 10 m high, n 0.03

struct NodeSpec {
    double station;  // m
    double width;    // m
    double bed;      // m
};

// Nodes upstream first, each with its section, table and bed; critical depths for
// the run's discharge; one input section per node.
inline SteadyWorkingState reach_state(const std::vector<NodeSpec>& specs, double q_si,
                                      geometry::UnitSystem units = geometry::UnitSystem::Metric,
                                      std::uint8_t regime = 0) {
    SteadyWorkingState s;
    s.run.units = units;
    s.run.q_si = q_si;
    s.run.q_run = discharge_from_si(q_si, units);
    s.run.scheme.num_slices = slices;
    s.run.regime = profile_regime(regime);
    for (const NodeSpec& spec : specs) {
        SteadyNode n;
        n.node = reach::node_of_section(rectangle(spec.station, spec.bed, {.width = spec.width}), slices);
        n.critical_depth = reach::critical_depth_of_table(n.node.table, q_si);
        n.critical_wsel = n.node.bed + n.critical_depth;
        s.reach.section_nodes.push_back(s.reach.nodes.size());
        s.reach.nodes.push_back(std::move(n));
    }
    return s;
}

// The structure groups of a document, as the solver hands them on.
inline inputs::StructureGroups groups(const inputs::SteadyInputs& in) { return {in.culverts, in.bridges}; }

// Marks bridge b as located with its upstream face at node u.
inline void locate_bridge(SteadyWorkingState& s, std::size_t b, std::size_t u) {
    if (s.reach.bridge_face_nodes.size() <= b) s.reach.bridge_face_nodes.resize(b + 1);
    s.reach.bridge_face_nodes[b] = u;
    s.reach.nodes[u].bridge = b;
}

}  // namespace velmora::steady::testing_reach
