// The roadway weir over a culvert's embankment, Q = C L h^1.5, worked in feet and cfs.
#pragma once

#include <limits>

#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert {

struct RoadwayWeir {
    double length_ft;  // L
    double coeff_ft;   // C, ft^0.5/s
    double crest_ft;   // Zc
    geometry::UnitSystem units;
    // The tailwater; it drowns the road only where it stands above the crest (one
    // that is not a number never does).
    double tailwater_ft = std::numeric_limits<double>::quiet_NaN();
};

// The weir of a working copy with a crest: `weir_length` when positive, else the
// skewed spans of the active barrels; `weir_coeff` when positive, else 2.6; the
// copy's tailwater.
RoadwayWeir roadway_weir(const CulvertSolveParams& params, double crest_elev);

// Whether the tailwater stands above the crest.
bool road_drowned(const RoadwayWeir& weir);

// Discharge over the road at headwater y_ft, in cfs: nothing when the weir is shorter
// than 1e-9 ft or the head is below 1e-9 ft (a head that is not a number counts as 0).
// A tailwater above the crest reduces the free flow C L h^1.5 by the factor of the
// submergence s = (tailwater - crest) / (y - crest): the deck weir's table, carried on
// to no flow at s = 1 and beyond.
double weir_flow_cfs(const RoadwayWeir& weir, double y_ft);
// The same at a headwater in feet, given in the record's discharge unit.
double weir_flow(const RoadwayWeir& weir, double y_ft);

// Headwater (ft) at which the road alone carries q_cfs: 50 halvings between the crest
// and 50 ft above it (50 ft above a tailwater that stands that high); the last midpoint.
double road_only_headwater_ft(const RoadwayWeir& weir, double q_cfs);

}  // namespace velmora::culvert
