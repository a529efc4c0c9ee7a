// The boundary values of every time step, in SI.
#pragma once

#include <vector>

#include "geometry/unit_system.hpp"
#include "inputs/unsteady_inputs.hpp"

namespace velmora::unsteady {

// Value s belongs to time step s; values beyond `num_steps` are not read.
struct BoundarySeries {
    std::vector<double> upstream_q;       // m³/s prescribed at node 0
    std::vector<double> downstream_wsel;  // m prescribed at the last node, before its bed floor
};

// A hydrograph without a value for some time step ends the call with a broken
// invariant at the first such step; at one step the discharges are checked first.
BoundarySeries boundary_series(const inputs::UnsteadyInputs& inputs, geometry::UnitSystem units);

}  // namespace velmora::unsteady
