// The four structure steps of the steady sweeps: across a bridge opening or a culvert
// between node a and node a + 1, upstream in the subcritical sweep and downstream in
// the supercritical sweep. Elevations in and out are metres.
#pragma once

#include <cstddef>

#include "inputs/structure_lists.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// What every structure step reads: the culvert and bridge list groups and the prepared run.
struct StructureStepContext {
    const inputs::StructureGroups& groups;
    const SteadyWorkingState& state;
};

// Bridge b with its upstream face at node a: the upstream elevation for the
// tailwater `tw` at node a + 1.
double subcritical_bridge_step(const StructureStepContext& c, std::size_t b, std::size_t a, double tw);

// Bridge b with its upstream face at node a: the downstream elevation whose passage
// gives the known upstream elevation `ws_up`.
double supercritical_bridge_step(const StructureStepContext& c, std::size_t b, std::size_t a, double ws_up);

// Culvert i between nodes a and a + 1: the headwater for the tailwater `tw`, after
// three passes that let the approach velocity follow the headwater. The last
// pass's result goes into entry i of each of the lists that are present.
double subcritical_culvert_step(const StructureStepContext& c, std::size_t i, std::size_t a, double tw,
                                CulvertResultLists& results);

// Culvert i between nodes a and a + 1: the tailwater that gives the known headwater
// `hw`, after three passes that let the exit velocity follow the tailwater.
double supercritical_culvert_step(const StructureStepContext& c, std::size_t i, std::size_t a, double hw);

}  // namespace velmora::steady
