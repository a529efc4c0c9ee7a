// Hydrographs to per-step boundary values.
#include "solvers/unsteady/boundary_series.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

// Value s of a hydrograph. A list shorter than s + 1 ends the call with a broken invariant naming
// its key, s and its length: a list of 3 asked for step 3 reports both numbers as 3.
double hydrograph_value(const std::vector<double>& list, std::string_view key, std::size_t s) {
    if (s >= list.size()) {
        broken_invariant(std::string(key) + " has no value for time step " + std::to_string(s) + " (it holds " +
                         std::to_string(list.size()) + ")");
    }
    return list[s];
}

}  // namespace

BoundarySeries boundary_series(const inputs::UnsteadyInputs& in, geometry::UnitSystem units) {
    BoundarySeries out;
    for (std::uint64_t s = 0; s < in.num_steps; ++s) {
        // The discharge is read before the elevation, so at a step where both lists fall short,
        // the discharge list is the one reported.
        const double q = hydrograph_value(in.upstream_q_hydrograph, "upstream_q_hydrograph", s);
        out.upstream_q.push_back(discharge_to_si(q, units));
        const double h = hydrograph_value(in.downstream_wsel_hydrograph, "downstream_wsel_hydrograph", s);
        out.downstream_wsel.push_back(length_to_si(h, units));
    }
    return out;
}

}  // namespace velmora::unsteady
