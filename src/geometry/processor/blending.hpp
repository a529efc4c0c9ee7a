// Tables of interpolated sections, and specific force.
#pragma once

#include <cstdint>
#include <utility>

#include "geometry/processor/property_table.hpp"

namespace velmora::geometry {

struct BlendedTable {
    PropertyTable table;
    double thalweg = 0.0;  // m
};

BlendedTable blend_property_tables(const PropertyTable& a, double thalweg_a, const PropertyTable& b,
                                   double thalweg_b, double weight_b, std::uint64_t num_slices);

// Integral of the area column over elevation from the first row up to z (m³):
// trapezoids between rows, and above the last row A_top (z - top) + T_top (z - top)² / 2;
// 0 for an empty table or z at or below the first row. Shared by specific force and
// the bridge opening's first moment.
double first_moment_of_area(const PropertyTable& table, double z);

// Specific force in m³ of discharge q (m³/s) at elevation z.
double specific_force(const PropertyTable& table, double z, double q);

}  // namespace velmora::geometry
