// The SI working copy of a section and the unit conversions of its parts.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "geometry/cross_section.hpp"
#include "utils/units.hpp"

namespace velmora::geometry {

// Returns a Metric section as it is; any other section is rebuilt with its station, ground,
// roughness breaks, obstructions and ineffective blocks multiplied by ft_to_m, while its Manning n
// values are kept.
CrossSection section_to_si(const CrossSection& section);
std::vector<CrossSection> sections_to_si(const std::vector<CrossSection>& sections);
std::vector<BlockedObstruction> obstructions_to_si(const std::vector<BlockedObstruction>& obstructions);
// Returns the areas as they are when the two systems match; otherwise both sides' blocks are
// scaled by ft_to_m toward Metric and by m_to_ft in any other case.
IneffectiveFlowAreas convert_ineffective_areas(const IneffectiveFlowAreas& areas, UnitSystem from,
                                               UnitSystem to);
std::optional<IneffectiveFlowAreas> ineffective_areas_from_lists(
    const std::vector<double>& left_stations, const std::vector<double>& left_elevations,
    const std::vector<double>& right_stations, const std::vector<double>& right_elevations);
// Multiplies both members of each pair by the same factor.
std::vector<std::pair<double, double>> scale_points(const std::vector<std::pair<double, double>>& points,
                                                    double factor);

}  // namespace velmora::geometry
