// What each grid node's table gives at the node's water surface, looked up once per
// level. A successful step ends with the guards, which read every node's area but the
// first's at its new water surface; the result row and the next step's assembly read
// the very same level, so one lookup serves all three, and the conveyance slope of the
// step starts its two lookups from the bracket that one found.
#pragma once

#include <cstddef>
#include <vector>

#include "solvers/reach/node_list.hpp"
#include "utils/nan_math.hpp"

namespace velmora::unsteady {

// The row of one node's table at one water surface, SI. Values are those of
// lookup_properties, bit for bit.
struct NodeLevel {
    bool known = false;             // nothing has been looked up yet
    double wsel = 0.0;              // m, the level looked up, compared by its bits
    double area = 0.0;              // m²
    double top_width = 0.0;         // m
    double conveyance = 0.0;        // m³/s
    bool has_slope = false;         // conveyance_slope holds the slope at `wsel`
    double conveyance_slope = 0.0;  // dK/dh by the central difference over ±0.01 m
    std::size_t bracket = 0;        // table row where the next lookup starts (speed only)
};

// One entry per grid node.
using NodeLevels = std::vector<NodeLevel>;

// `level` set to the row of `node` at `wsel`, by a lookup that starts from its bracket.
const NodeLevel& look_up_level(const reach::ReachNode& node, double wsel, NodeLevel& level);

// The level of `node` at `wsel`, looked up only when `wsel` differs in its bits from
// the level `level` holds.
inline const NodeLevel& level_at(const reach::ReachNode& node, double wsel, NodeLevel& level) {
    if (level.known && same_bits(level.wsel, wsel)) return level;
    return look_up_level(node, wsel, level);
}

// The same level with its conveyance slope, found once per level.
const NodeLevel& level_with_slope(const reach::ReachNode& node, double wsel, NodeLevel& level);

}  // namespace velmora::unsteady
