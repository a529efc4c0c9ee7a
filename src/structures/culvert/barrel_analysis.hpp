// Several barrels under one common headwater: the discharge divides so that every
// barrel, carrying its share, reaches that headwater.
#pragma once

#include <vector>

#include "structures/culvert/barrel_hydraulics.hpp"
#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert {

struct BarrelSize {
    double span;
    double rise;
};

// The hydraulics of all active barrels at discharge q (record's units). One active
// barrel without per-barrel lists is solve_barrel of the record itself. Precondition:
// the record is a working copy (active_barrels at least 1).
BarrelResult analyze_barrels(const CulvertSolveParams& params, double q);

// The culvert's record with span and rise replaced, one barrel and no lists.
CulvertSolveParams single_barrel_params(const CulvertSolveParams& params, double span, double rise);
std::vector<CulvertSolveParams> per_barrel_params(const std::vector<BarrelSize>& barrels,
                                                  const CulvertSolveParams& params);
// Span and rise of each active barrel, in barrel order: element i of barrel_spans and
// barrel_rises where the list holds one, else the culvert's span and rise.
std::vector<BarrelSize> barrel_list(const CulvertSolveParams& params);

// Plans the memory of the per-barrel records that solving this culvert builds (none
// for one plain barrel): MemoryError before any work when they cannot fit.
void plan_barrel_records(const CulvertSolveParams& params);

// Flow of one barrel whose headwater stands at h (record's units): the flow whose own
// headwater reaches h - 1e-6, found by halving a bracket that starts at the barrel's
// capacity estimate and is widened while the headwater at its top stays below that.
double barrel_flow_at_headwater(const CulvertSolveParams& barrel, double h);
// The sum of barrel_flow_at_headwater over the barrels, in barrel order.
double total_barrel_flow_at_headwater(const std::vector<CulvertSolveParams>& barrels, double h);

}  // namespace velmora::culvert
