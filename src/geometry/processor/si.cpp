// The SI working copy of a section and the unit conversions of its parts. Every
// conversion multiplies by its factor, never divides, so that a value converted
// here is bit for bit the value every other part of the engine computes.
#include "geometry/processor/si.hpp"

#include <algorithm>
#include <cstddef>

namespace velmora::geometry {
namespace {

std::vector<double> scaled(const std::vector<double>& values, double factor) {
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values) out.push_back(v * factor);
    return out;
}

std::vector<IneffectiveBlock> scaled_blocks(const std::vector<IneffectiveBlock>& blocks, double factor) {
    std::vector<IneffectiveBlock> out;
    out.reserve(blocks.size());
    for (const IneffectiveBlock& b : blocks) out.push_back({b.station * factor, b.elevation * factor});
    return out;
}

// Pairs the i-th station with the i-th elevation while both lists have one.
std::vector<IneffectiveBlock> paired_blocks(const std::vector<double>& stations,
                                            const std::vector<double>& elevations) {
    const std::size_t n = std::min(stations.size(), elevations.size());
    std::vector<IneffectiveBlock> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back({stations[i], elevations[i]});
    return out;
}

}  // namespace

CrossSection section_to_si(const CrossSection& section) {
    if (section.unit_system == UnitSystem::Metric) return section;
    CrossSection si;
    si.station = section.station * ft_to_m;
    si.x = scaled(section.x, ft_to_m);
    si.y = scaled(section.y, ft_to_m);
    si.n_stations = scaled(section.n_stations, ft_to_m);
    si.n_values = section.n_values;  // Manning n has no unit
    si.unit_system = UnitSystem::Metric;
    si.is_overbank = section.is_overbank;
    if (section.blocked_obstructions) si.blocked_obstructions = obstructions_to_si(*section.blocked_obstructions);
    if (section.ineffective_flow_areas) {
        si.ineffective_flow_areas = convert_ineffective_areas(*section.ineffective_flow_areas,
                                                              UnitSystem::USCustomary, UnitSystem::Metric);
    }
    return si;
}

std::vector<CrossSection> sections_to_si(const std::vector<CrossSection>& sections) {
    std::vector<CrossSection> out;
    out.reserve(sections.size());
    for (const CrossSection& s : sections) out.push_back(section_to_si(s));
    return out;
}

// Lists of unequal length pass as they are: validity is decided where an
// obstruction is used.
std::vector<BlockedObstruction> obstructions_to_si(const std::vector<BlockedObstruction>& obstructions) {
    std::vector<BlockedObstruction> out;
    out.reserve(obstructions.size());
    for (const BlockedObstruction& o : obstructions) {
        out.push_back({scaled(o.stations, ft_to_m), scaled(o.elevations, ft_to_m)});
    }
    return out;
}

IneffectiveFlowAreas convert_ineffective_areas(const IneffectiveFlowAreas& areas, UnitSystem from,
                                               UnitSystem to) {
    if (from == to) return areas;
    const double factor = to == UnitSystem::Metric ? ft_to_m : m_to_ft;
    return {scaled_blocks(areas.left_blocks, factor), scaled_blocks(areas.right_blocks, factor)};
}

// Surplus values of the longer list of a side have no partner and are dropped;
// no side with a block means no ineffective areas at all.
std::optional<IneffectiveFlowAreas> ineffective_areas_from_lists(
    const std::vector<double>& left_stations, const std::vector<double>& left_elevations,
    const std::vector<double>& right_stations, const std::vector<double>& right_elevations) {
    IneffectiveFlowAreas areas{paired_blocks(left_stations, left_elevations),
                               paired_blocks(right_stations, right_elevations)};
    if (areas.left_blocks.empty() && areas.right_blocks.empty()) return std::nullopt;
    return areas;
}

std::vector<std::pair<double, double>> scale_points(const std::vector<std::pair<double, double>>& points,
                                                    double factor) {
    std::vector<std::pair<double, double>> out;
    out.reserve(points.size());
    for (const auto& [station, elevation] : points) out.emplace_back(station * factor, elevation * factor);
    return out;
}

}  // namespace velmora::geometry
