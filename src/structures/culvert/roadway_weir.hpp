// The roadway weir over a culvert's embankment, Q = C L h^1.5, worked in feet and cfs.
#pragma once

#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert {

struct RoadwayWeir {
    double length_ft;  // L
    double coeff_ft;   // C, ft^0.5/s
    double crest_ft;   // Zc
    geometry::UnitSystem units;
};

// The weir of a working copy with a crest: `weir_length` when positive, else the
// skewed spans of the active barrels; `weir_coeff` when positive, else 2.6.
RoadwayWeir roadway_weir(const CulvertSolveParams& params, double crest_elev);

// Discharge over the road at headwater y_ft, in cfs: nothing when the weir is shorter
// than 1e-9 ft or the head is below 1e-9 ft (a head that is not a number counts as 0).
double weir_flow_cfs(const RoadwayWeir& weir, double y_ft);
// The same at a headwater in feet, given in the record's discharge unit.
double weir_flow(const RoadwayWeir& weir, double y_ft);

// Headwater (ft) at which the road alone carries q_cfs: 50 halvings between the crest
// and 50 ft above it; the last midpoint.
double road_only_headwater_ft(const RoadwayWeir& weir, double q_cfs);

}  // namespace velmora::culvert
