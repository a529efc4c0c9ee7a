// Several barrels under one common headwater: the discharge divides so that every
// barrel, carrying its share, reaches that headwater.
#pragma once

#include <optional>
#include <vector>

#include "structures/culvert/barrel_hydraulics.hpp"
#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert {

struct BarrelSize {
    double span;
    double rise;
};

// One barrel of a culvert, prepared for the searches over the common headwater.
struct AnalysedBarrel {
    CulvertSolveParams record;          // single_barrel_params of the barrel's span and rise
    PreparedBarrel prepared;            // what solve_barrel reuses at every discharge
    bool same_as_previous = false;      // the same bits as the barrel before it: the same flow
    std::optional<double> bracket_top;  // top of the first flow bracket, once a search needed it
};

// The barrels of one culvert at one tailwater, prepared once for every barrel
// analysis and road split of one culvert solution.
// The memos are indexed by barrel and keep the headwater of solve_barrel at a
// discharge and the geometry at a depth of the critical-depth search.
struct CulvertBarrels {
    CulvertSolveParams culvert;  // the working copy the barrels were prepared from
    std::vector<AnalysedBarrel> barrels;
    BarrelMemo<double> headwaters;
    BarrelMemo<DepthGeometry> depths;
};

// The active barrels of a working copy, in barrel order, with memos when `remember`;
// `depths` is a depth memo kept from barrels of the same shapes and sizes, if any.
CulvertBarrels culvert_barrels(const CulvertSolveParams& params, bool remember,
                               BarrelMemo<DepthGeometry> depths = {});

// The barrels one culvert solution prepares, on first need, for all its barrel
// analyses and its road split (one plain barrel alone, without memos). Solutions of the
// same culvert at other discharges keep using them: no barrel depends on the discharge.
// barrels_of prepares them again for a culvert that differs in anything else, keeping
// the depth memo where only the tailwater, velocities, losses or road differ.
using BarrelWork = std::optional<CulvertBarrels>;
CulvertBarrels& barrels_of(const CulvertSolveParams& params, BarrelWork& work);

// The hydraulics of all active barrels at discharge q (record's units). One active
// barrel without per-barrel lists is solve_barrel of the record itself. Precondition:
// the record is a working copy (active_barrels at least 1).
BarrelResult analyze_barrels(const CulvertSolveParams& params, double q);
BarrelResult analyze_barrels(const CulvertSolveParams& params, BarrelWork& work, double q);
// Whether analyze_barrels solves the barrels one by one under a common headwater.
bool barrels_one_by_one(const CulvertSolveParams& params);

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
double barrel_flow_at_headwater(CulvertBarrels& barrels, std::size_t i, double h);
// The sum of barrel_flow_at_headwater over the barrels, in barrel order; a barrel with
// the same bits as the one before it adds that one's flow again.
double total_barrel_flow_at_headwater(const std::vector<CulvertSolveParams>& barrels, double h);
double total_barrel_flow_at_headwater(CulvertBarrels& barrels, double h);

}  // namespace velmora::culvert
