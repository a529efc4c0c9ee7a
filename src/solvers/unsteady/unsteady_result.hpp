// The result record of an unsteady run, its columns described once, and its JSON
// writer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/result_table.hpp"
#include "json/writer.hpp"
#include "solvers/reach/culvert_columns.hpp"
#include "structures/bridge/solve_bridge.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::unsteady {

// One row per time step (or per successful step for the structure series); one value
// per input section in input order, or per listed structure in list order.
using Rows = reach::Series<double>;
using TextRows = reach::Series<std::string>;

// The eight culvert series; they exist together, exactly when a culvert was placed
// in the grid. A listed culvert that was not placed has "" and zeros in every row.
using CulvertSeries = reach::CulvertColumns<reach::Series>;

// The four bridge series, present exactly when a bridge was placed in the grid.
struct BridgeSeries {
    TextRows flow_regimes;
    Rows wsel_upstream;
    Rows wsel_downstream;
    Rows head_losses;
    bool operator==(const BridgeSeries&) const = default;
};

// Every value in the run's units; `recommended_dt` in the unit of `dt`.
struct UnsteadyResult {
    Rows wsel;      // exactly num_steps rows, a skipped step included
    Rows q;
    Rows velocity;
    std::optional<double> max_courant;     // none with fewer than two grid nodes
    std::optional<double> recommended_dt;  // none also when no node gives a finite one
    std::optional<CulvertSeries> culverts;
    std::optional<BridgeSeries> bridges;
    bool operator==(const UnsteadyResult&) const = default;
};

// The values of one section after a time step, in the run's units.
struct SectionState {
    double wsel = 0.0;
    double q = 0.0;
    double velocity = 0.0;
};

// The three columns of one row per section, in key order.
inline constexpr auto section_columns =
    json::table(json::column("wsel", &UnsteadyResult::wsel, &SectionState::wsel),
                json::column("q", &UnsteadyResult::q, &SectionState::q),
                json::column("velocity", &UnsteadyResult::velocity, &SectionState::velocity));

// The bridge series in key order, each from one field of a bridge's solution.
inline constexpr auto bridge_series_columns = [] {
    using R = bridge::BridgeSolveResult;
    return json::table(json::column("bridge_flow_regimes", &BridgeSeries::flow_regimes, &R::flow_regime),
                       json::column("bridge_wsel_upstream", &BridgeSeries::wsel_upstream, &R::wsel),
                       json::column("bridge_wsel_downstream", &BridgeSeries::wsel_downstream, &R::wsel_down),
                       json::column("bridge_head_losses", &BridgeSeries::head_losses, &R::head_loss));
}();

// Every column in key order: the two estimates always (null when absent), then the
// structure series that exist.
inline constexpr auto unsteady_result_columns = std::tuple_cat(
    section_columns,
    json::table(json::column("max_courant", &UnsteadyResult::max_courant),
                json::column("recommended_dt", &UnsteadyResult::recommended_dt),
                json::group(&UnsteadyResult::culverts, reach::culvert_columns<reach::Series>),
                json::group(&UnsteadyResult::bridges, bridge_series_columns)));

// One row of each culvert series from one coupling's results, in their order.
void append_culvert_row(CulvertSeries& series, const std::vector<culvert::CulvertSolveResult>& results);
// One row of each bridge series.
void append_bridge_row(BridgeSeries& series, const std::vector<bridge::BridgeSolveResult>& results);

// Compact JSON: wsel, q, velocity, max_courant and recommended_dt always (null when
// absent), then the structure series that exist, in field order; non-finite numbers
// as null.
void serialize_unsteady_result(const UnsteadyResult& result, json::Writer& out);

}  // namespace velmora::unsteady
