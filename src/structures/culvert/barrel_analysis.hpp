// Several barrels under one common headwater: the discharge divides so that every
// barrel, carrying its share, reaches that headwater.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "structures/culvert/barrel_hydraulics.hpp"
#include "structures/culvert/barrel_memo.hpp"
#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert {

struct BarrelSize {
    double span;
    double rise;
};

// The discharges closest below and above the answer that the last flow search of a
// barrel evaluated, with their headwaters: where they still bracket the target of the
// next search, that search starts from them.
struct FlowBracket {
    double below_at = std::numeric_limits<double>::quiet_NaN();
    double below_wsel = std::numeric_limits<double>::quiet_NaN();
    double above_at = std::numeric_limits<double>::quiet_NaN();
    double above_wsel = std::numeric_limits<double>::quiet_NaN();
};

// One barrel of a culvert, prepared for the searches over the common headwater.
struct AnalysedBarrel {
    CulvertSolveParams record;          // single_barrel_params of the barrel's span and rise
    PreparedBarrel prepared;            // what solve_barrel reuses at every discharge
    bool same_as_previous = false;      // the same bits as the barrel before it: the same flow
    std::optional<double> bracket_top;  // top of the first flow bracket, once a search needed it
    FlowBracket last_flow{};            // of the last flow search
};

// The barrels of one culvert at one tailwater, prepared once for every barrel
// analysis and road split of one culvert solution.
// The memo is indexed by barrel and keeps the headwater of solve_barrel at a discharge.
struct CulvertBarrels {
    CulvertSolveParams culvert;  // the working copy the barrels were prepared from
    std::vector<AnalysedBarrel> barrels;
    BarrelMemo<double> headwaters;  // kept, emptied, from one set of barrels to the next
    bool remembers = false;         // the memo serves these barrels
};

// The active barrels of a working copy, in barrel order, with a memo when `remember`.
CulvertBarrels culvert_barrels(const CulvertSolveParams& params, bool remember);

// The barrels one culvert solution prepares, on first need, for all its barrel
// analyses and its road split (one plain barrel alone, without memos). Solutions of the
// same culvert at other discharges keep using them: no barrel depends on the discharge.
// barrels_of prepares them again for a culvert that differs in anything else, in the
// memory the work already holds.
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
// for one plain barrel, nor where the work already holds as many barrels):
// MemoryError before any work when they cannot fit.
void plan_barrel_records(const CulvertSolveParams& params, const BarrelWork& work);

// Flow of one barrel whose headwater stands at h (record's units): the flow whose own
// headwater reaches h - 1e-6, found by halving a bracket that starts at the barrel's
// capacity estimate and is widened while the headwater at its top stays below that.
double barrel_flow_at_headwater(const CulvertSolveParams& barrel, double h);
double barrel_flow_at_headwater(CulvertBarrels& barrels, std::size_t i, double h);
// The sum of barrel_flow_at_headwater over the barrels, in barrel order; a barrel with
// the same bits as the one before it adds that one's flow again.
double total_barrel_flow_at_headwater(const std::vector<CulvertSolveParams>& barrels, double h);
double total_barrel_flow_at_headwater(CulvertBarrels& barrels, double h);

// The headwater at which barrels that are all alike, plus the flow `beside` them at
// that headwater (none when empty; rising with the headwater), carry q: the outcome
// of `halvings` halvings of [lo, hi] on that total, as the searches on the headwater
// find it. Each barrel carries a share s of q at the headwater its own flow search
// reaches with s, so a search on s, one barrel solution a step, finds the crossing
// closely; only the few halvings around it then take a flow search. None for barrels
// not all alike, or where the crossing is not where the share puts it.
std::optional<double> alike_crossing(CulvertBarrels& barrels, double q, double lo, double hi, int halvings,
                                     const std::function<double(double)>& beside);

}  // namespace velmora::culvert
