// Property tables of sections: built once per section, then looked up by elevation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/section_properties.hpp"

namespace velmora::geometry {

// Rows ascending by wsel, consecutive levels more than 1e-6 apart; SI.
using PropertyTable = std::vector<PropertyRow>;

// The row at `wsel` whose seven other columns are `column_value(&PropertyRow::area)`
// and so on, in row order: one formula applied to every column alike.
template <class ColumnValue>
PropertyRow row_of_columns(double wsel, ColumnValue column_value) {
    return {wsel,
            column_value(&PropertyRow::area),
            column_value(&PropertyRow::wetted_perimeter),
            column_value(&PropertyRow::top_width),
            column_value(&PropertyRow::conveyance),
            column_value(&PropertyRow::channel_area),
            column_value(&PropertyRow::effective_area),
            column_value(&PropertyRow::effective_channel_area)};
}

PropertyTable build_property_table(const CrossSection& section, std::uint64_t num_slices);
// The most levels the table of `section` gathers while it is built (its equal steps,
// its points, its roughness breaks), and so the most rows it keeps. Saturates rather
// than overflows, so that a plan of it is refused.
std::uint64_t planned_table_levels(const CrossSection& section, std::uint64_t num_slices);
std::vector<PropertyTable> build_property_tables(const std::vector<CrossSection>& sections,
                                                 std::uint64_t num_slices);
// The row at z, interpolated between the two rows around it (at least 5 cm above the
// first row, extended above the last). In the lowest bracket the top width is read up
// from a first-row width that agrees with the bracket's area, so that a flat bed is as
// wide at 5 cm of depth as the area says.
PropertyRow lookup_properties(const PropertyTable& table, double z);
// The same row as lookup_properties, with the bracket searched from row `hint` (a row
// found by an earlier lookup of a nearby level) and stored back into it: a time loop
// whose levels move little between steps finds its bracket in a step or two.
PropertyRow lookup_properties_near(const PropertyTable& table, double z, std::size_t& hint);
// One column of that row (column wsel gives the level looked up), for the loops that
// need a single property at many levels.
double lookup_column_near(const PropertyTable& table, double z, double PropertyRow::*column, std::size_t& hint);
// `section` is the SI working copy the table was built from; `ineffective` may be null.
PropertyRow properties_with_ineffective_areas(const PropertyTable& table, const CrossSection& section,
                                              double z, const IneffectiveFlowAreas* ineffective);

}  // namespace velmora::geometry
