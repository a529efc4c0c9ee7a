// Critical depth of a section from its property table, for one discharge: where the
// steady profile starts under a low stage, and the floor of an unsteady run's
// downstream stage.
#pragma once

#include "geometry/processor/property_table.hpp"

namespace velmora::reach {

// Depth above the table's first (lowest) row at which the Froude number is 1 for
// discharge q (m³/s): a bisection of at most 50 lookups on [0, max(span, 10 m)].
// An empty table gives 0; a table too shallow for any flow area gives the last
// midpoint that had one, or 0.
double critical_depth_of_table(const geometry::PropertyTable& table, double q);

}  // namespace velmora::reach
