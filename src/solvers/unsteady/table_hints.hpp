// Where each grid node's table last found its water surface. Levels move little from
// one time step to the next, so a lookup that starts there finds its rows at once.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::unsteady {

// One row index per grid node; any value is a valid start (only speed depends on it).
using TableHints = std::vector<std::size_t>;

}  // namespace velmora::unsteady
