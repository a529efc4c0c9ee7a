// The eight per-culvert columns that the steady result and the unsteady result both
// report, described once: their keys and the value of one culvert's solution each
// takes. The container of a column differs: one value per culvert in a steady run,
// one row of them per coupled time step in an unsteady run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/result_table.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::reach {

// A steady run's column: one value per culvert, absent when the run has none (and,
// merged from two runs, when no culvert carries a value).
template <class T>
using OptionalList = std::optional<std::vector<T>>;
// An unsteady run's column: one row of values per coupled time step.
template <class T>
using Series = std::vector<std::vector<T>>;

template <template <class> class Column>
struct CulvertColumns {
    Column<std::string> control_types;  // "inlet", "outlet", "overtopping", or "" where none was computed
    Column<double> wsel_inlet;
    Column<double> wsel_outlet;
    Column<double> q_barrels;
    Column<double> q_weirs;
    Column<double> barrel_depths;
    Column<double> barrel_velocities;
    Column<double> barrel_froude;
    bool operator==(const CulvertColumns&) const = default;
};

// Key order; every number in the culvert's units as it was solved.
template <template <class> class Column>
inline constexpr auto culvert_columns = [] {
    using C = CulvertColumns<Column>;
    using R = culvert::CulvertSolveResult;
    return json::table(json::column("culvert_control_types", &C::control_types, &culvert::control_text),
                       json::column("culvert_wsel_inlet", &C::wsel_inlet, &R::wsel_inlet),
                       json::column("culvert_wsel_outlet", &C::wsel_outlet, &R::wsel_outlet),
                       json::column("culvert_q_barrels", &C::q_barrels, &R::q_barrel),
                       json::column("culvert_q_weirs", &C::q_weirs, &R::q_weir),
                       json::column("culvert_barrel_depths", &C::barrel_depths, &R::barrel_depth),
                       json::column("culvert_barrel_velocities", &C::barrel_velocities, &R::barrel_velocity),
                       json::column("culvert_barrel_froude", &C::barrel_froude, &R::barrel_froude));
}();

}  // namespace velmora::reach
