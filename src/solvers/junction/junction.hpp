// A main channel that a tributary joins at one main cross section: three steady runs
// on edited copies of the input, combined into one result.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/cross_section.hpp"
#include "inputs/steady_inputs.hpp"
#include "solvers/steady/steady_result.hpp"

namespace velmora::junction {

// One steady run: `solve_steady_profile`, or a stand-in where the combination is
// tested on its own.
using SteadyRun = std::function<steady::SteadyResult(const inputs::SteadyInputs&)>;

// The main reach below the junction with the combined discharge, then the main reach
// above it and the tributary, both starting from the elevation the first run gives at
// the junction. Rows of the main sections in input order, the tributary's own rows,
// and the culvert values merged from the two main runs. No error result: the
// junction's checks and the runs' own end the call with a broken invariant.
steady::SteadyResult solve_junction(const inputs::SteadyInputs& inputs);
steady::SteadyResult solve_junction(const inputs::SteadyInputs& inputs, const SteadyRun& run);

// Copies of the sections at or below (at or above) the junction station js, the
// tolerance included, in input order; a station that is not a number is left out.
std::vector<geometry::CrossSection> sections_at_or_below(const std::vector<geometry::CrossSection>& sections,
                                                         double js);
std::vector<geometry::CrossSection> sections_at_or_above(const std::vector<geometry::CrossSection>& sections,
                                                         double js);

// One culvert column of the combined result from the two main runs' columns: per
// culvert the upstream run's value where it carries one (a number of magnitude above
// 1e-12, a text that is not empty), else the downstream run's, else 0 or "". Absent
// without culverts (`culvert_count` 0) and when no culvert carries a value. For
// numbers and texts.
template <class T>
std::optional<std::vector<T>> merge_culvert_column(std::size_t culvert_count,
                                                   const std::optional<std::vector<T>>& downstream,
                                                   const std::optional<std::vector<T>>& upstream);

}  // namespace velmora::junction
