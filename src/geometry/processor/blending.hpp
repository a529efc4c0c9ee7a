// Tables of interpolated sections, and specific force.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "geometry/processor/property_table.hpp"

namespace velmora::geometry {

struct BlendedTable {
    PropertyTable table;
    double thalweg = 0.0;  // m
};

// Mixes two tables at equal depths above their thalwegs into the table of a section
// between them, weight_b on table b; num_slices rows (one row at depth 0 when 1).
BlendedTable blend_property_tables(const PropertyTable& a, double thalweg_a, const PropertyTable& b,
                                   double thalweg_b, double weight_b, std::uint64_t num_slices);

// Integral of the area column over elevation from the first row up to z (m³):
// trapezoids between rows, and above the last row A_top (z - top) + T_top × 0.5 × (z - top)²;
// 0 for an empty table or z at or below the first row. Shared by specific force and
// the bridge opening's first moment.
double first_moment_of_area(const PropertyTable& table, double z);

// The whole trapezoids of that integral summed row by row in its order, for many
// levels of one table: sums[k] runs from the first row to row k. False, with `sums`
// unusable, when the table is empty, longer than `sums` or its levels are not
// strictly ascending numbers.
bool first_moment_sums(const PropertyTable& table, std::span<double> sums);
// first_moment_of_area from those sums, bit for bit, in time that grows with the
// logarithm of the rows.
double first_moment_of_area(const PropertyTable& table, std::span<const double> sums, double z);

// Specific force in m³ of discharge q (m³/s) at elevation z.
double specific_force(const PropertyTable& table, double z, double q);

}  // namespace velmora::geometry
