// The nodes of a reach, upstream first: what the steady sweeps, the unsteady grid and
// the bridge placement all walk.
#pragma once

#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"

namespace velmora::reach {

// One computation point of the reach, all SI.
struct ReachNode {
    double station = 0.0;              // m, decreasing from node 0 (upstream) downwards
    geometry::PropertyTable table;     // of the section, or blended for an interpolated node
    double bed = 0.0;                  // m: lowest ground of the section, or the blended base
    std::optional<geometry::CrossSection> section;  // SI copy; a steady interpolated node has none
    // The unsteady grid's state columns, interpolated by position wherever a node is
    // inserted; a steady reach leaves them at 0 and never reads them.
    double wsel = 0.0;                 // m
    double q = 0.0;                    // m³/s, positive downstream
    bool operator==(const ReachNode&) const = default;
};

using NodeList = std::vector<ReachNode>;

}  // namespace velmora::reach
