// The SI working copy of a section and the unit conversions of its parts.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "geometry/cross_section.hpp"

namespace velmora::geometry {

constexpr double ft_to_m = 0.3048;
// 1.0 / 0.3048 as computed in double precision (not the nearest double to the
// exact quotient); used only where metric ineffective blocks go to feet.
constexpr double m_to_ft = 3.280839895013123;

CrossSection section_to_si(const CrossSection& section);
std::vector<CrossSection> sections_to_si(const std::vector<CrossSection>& sections);
std::vector<BlockedObstruction> obstructions_to_si(const std::vector<BlockedObstruction>& obstructions);
IneffectiveFlowAreas convert_ineffective_areas(const IneffectiveFlowAreas& areas, UnitSystem from,
                                               UnitSystem to);
std::optional<IneffectiveFlowAreas> ineffective_areas_from_lists(
    const std::vector<double>& left_stations, const std::vector<double>& left_elevations,
    const std::vector<double>& right_stations, const std::vector<double>& right_elevations);
std::vector<std::pair<double, double>> scale_points(const std::vector<std::pair<double, double>>& points,
                                                    double factor);

}  // namespace velmora::geometry
