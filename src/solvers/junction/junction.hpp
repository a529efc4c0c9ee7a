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

// One numeric culvert list of the combined result from the two main runs' lists:
// per culvert the upstream run's value where it carries one (magnitude above 1e-12),
// else the downstream run's, else 0. Absent without culverts (`culvert_count` 0)
// and when no culvert carries a value.
std::optional<std::vector<double>> merge_culvert_values(std::size_t culvert_count,
                                                        const std::optional<std::vector<double>>& downstream,
                                                        const std::optional<std::vector<double>>& upstream);

// The control texts by the same rule, a non-empty text carrying the value.
std::optional<std::vector<std::string>> merge_culvert_control_types(
    std::size_t culvert_count, const std::optional<std::vector<std::string>>& downstream,
    const std::optional<std::vector<std::string>>& upstream);

}  // namespace velmora::junction
