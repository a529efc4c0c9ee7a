// Property tables of sections: built once per section, then looked up by elevation.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/section_properties.hpp"

namespace velmora::geometry {

// Rows ascending by wsel, consecutive levels more than 1e-6 apart; SI.
using PropertyTable = std::vector<PropertyRow>;

PropertyTable build_property_table(const CrossSection& section, std::uint64_t num_slices);
std::vector<PropertyTable> build_property_tables(const std::vector<CrossSection>& sections,
                                                 std::uint64_t num_slices);
PropertyRow lookup_properties(const PropertyTable& table, double z);
// `section` is the SI working copy the table was built from; `ineffective` may be null.
PropertyRow properties_with_ineffective_areas(const PropertyTable& table, const CrossSection& section,
                                              double z, const IneffectiveFlowAreas* ineffective);

}  // namespace velmora::geometry
