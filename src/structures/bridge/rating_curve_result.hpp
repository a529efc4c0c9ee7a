// BridgeRatingCurveResult, one row per discharge of a bridge rating curve, and its
// JSON form.
#pragma once

#include <string>
#include <vector>

#include "json/result_table.hpp"
#include "json/writer.hpp"
#include "structures/bridge/solve_bridge.hpp"

namespace velmora::bridge {

// Five lists as long as q_values; element i of each belongs to discharge i. Units
// are those of the record's `units`.
struct BridgeRatingCurveResult {
    std::vector<double> q;                   // the discharge as supplied
    std::vector<double> wsel;                // upstream water-surface elevation
    std::vector<double> wsel_down;           // the tailwater tw_wsel, unchanged
    std::vector<std::string> flow_regimes;   // "low_a", "low_b", "low_c", "energy", "weir", "pressure"
    std::vector<double> head_losses;         // wsel - wsel_down, at least 0
};

// The five lists in key order: the discharge as given, the others each from one field
// of the bridge's solution at that discharge.
inline constexpr auto bridge_rating_columns = [] {
    using R = BridgeRatingCurveResult;
    return json::table(json::column("q", &R::q), json::column("wsel", &R::wsel, &BridgeSolveResult::wsel),
                       json::column("wsel_down", &R::wsel_down, &BridgeSolveResult::wsel_down),
                       json::column("flow_regimes", &R::flow_regimes, &BridgeSolveResult::flow_regime),
                       json::column("head_losses", &R::head_losses, &BridgeSolveResult::head_loss));
}();

// A JSON object with the five lists in field order, each always written, also empty.
void serialize_bridge_rating_result(const BridgeRatingCurveResult& result, json::Writer& out);

}  // namespace velmora::bridge
