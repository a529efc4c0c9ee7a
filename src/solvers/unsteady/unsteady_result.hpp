// The result record of an unsteady run and its JSON writer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/writer.hpp"
#include "structures/bridge/solve_bridge.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::unsteady {

// One row per time step (or per successful step for the structure series); one value
// per input section in input order, or per listed structure in list order.
using Rows = std::vector<std::vector<double>>;
using TextRows = std::vector<std::vector<std::string>>;

// The eight culvert series; they exist together, exactly when a culvert was placed
// in the grid. A listed culvert that was not placed has "" and zeros in every row.
struct CulvertSeries {
    TextRows control_types;
    Rows wsel_inlet;
    Rows wsel_outlet;
    Rows q_barrels;
    Rows q_weirs;
    Rows barrel_depths;
    Rows barrel_velocities;
    Rows barrel_froude;
    bool operator==(const CulvertSeries&) const = default;
};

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

// One row of each culvert series from one coupling's results, in their order.
void append_culvert_row(CulvertSeries& series, const std::vector<culvert::CulvertSolveResult>& results);
// One row of each bridge series.
void append_bridge_row(BridgeSeries& series, const std::vector<bridge::BridgeSolveResult>& results);

// Compact JSON: wsel, q, velocity, max_courant and recommended_dt always (null when
// absent), then the structure series that exist, in field order; non-finite numbers
// as null.
void serialize_unsteady_result(const UnsteadyResult& result, json::Writer& out);

}  // namespace velmora::unsteady
