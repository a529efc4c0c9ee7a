// Hand-built property tables for the steady kernels: rows whose columns are chosen
// so that every residual and critical depth can be worked out on paper.
#pragma once

#include <vector>

#include "geometry/processor/property_table.hpp"

namespace velmora::steady::testing_tables {

// A rectangle `width` wide on a bed at `bed`, rows every metre up to `height`
// above it: the area width × depth interpolates exactly between rows, and above
// the top row the lookup extends it with the same top width.
inline geometry::PropertyTable rectangle_rows(double width, double bed, int height, double conveyance = 0.0) {
    geometry::PropertyTable t;
    for (int d = 0; d <= height; ++d) {
        const double a = width * d;
        t.push_back({bed + d, a, width + 2.0 * d, width, conveyance, a, a, a});
    }
    return t;
}

// Rows from `bottom` to `top` with the same area, conveyance and channel area at
// every level and no top width: the lookup gives these columns at any elevation
// (also above the top row, which grows by top width × height = 0). Velocity heads
// and friction losses between two such sections are constants of the step.
inline geometry::PropertyTable constant_rows(double area, double conveyance, double channel_area,
                                             double bottom = 0.0, double top = 200.0) {
    return {{bottom, area, 1.0, 0.0, conveyance, channel_area, area, channel_area},
            {top, area, 1.0, 0.0, conveyance, channel_area, area, channel_area}};
}

}  // namespace velmora::steady::testing_tables
