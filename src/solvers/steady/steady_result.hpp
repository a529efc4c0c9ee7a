// The result record of a steady run, its columns described once, and its compact JSON
// form.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "json/result_table.hpp"
#include "json/writer.hpp"
#include "solvers/reach/culvert_columns.hpp"

namespace velmora::steady {

// Per culvert, in the order of `culvert_stations`: "inlet", "outlet", "overtopping",
// or "" (and 0 in the number columns) for a culvert no subcritical step crossed.
using CulvertResultLists = reach::CulvertColumns<reach::OptionalList>;

// One row per input cross section, in input order and in the run's units; the
// optional lists are written only when present. Field order is the key order.
struct SteadyResult {
    std::vector<double> wsel;
    std::vector<double> critical_wsel;
    std::vector<double> velocity;
    std::vector<double> area;
    std::vector<double> froude;
    std::vector<double> top_width;
    std::vector<double> eg_slope;
    // A junction run's tributary rows, in the tributary's own order and units.
    std::optional<std::vector<double>> tributary_wsel;
    std::optional<std::vector<double>> tributary_velocity;
    std::optional<std::vector<double>> tributary_froude;
    CulvertResultLists culverts;
    bool operator==(const SteadyResult&) const = default;
};

// The values of one section's row, in the run's units.
struct SectionRow {
    double wsel = 0.0;
    double critical_wsel = 0.0;
    double velocity = 0.0;
    double area = 0.0;
    double froude = 0.0;
    double top_width = 0.0;
    double eg_slope = 0.0;
};

// The seven columns of one row per section, in key order.
inline constexpr auto section_columns = json::table(
    json::column("wsel", &SteadyResult::wsel, &SectionRow::wsel),
    json::column("critical_wsel", &SteadyResult::critical_wsel, &SectionRow::critical_wsel),
    json::column("velocity", &SteadyResult::velocity, &SectionRow::velocity),
    json::column("area", &SteadyResult::area, &SectionRow::area),
    json::column("froude", &SteadyResult::froude, &SectionRow::froude),
    json::column("top_width", &SteadyResult::top_width, &SectionRow::top_width),
    json::column("eg_slope", &SteadyResult::eg_slope, &SectionRow::eg_slope));

// A junction's tributary columns, each the section column of the tributary's own run.
inline constexpr auto tributary_columns = json::table(
    json::column("tributary_wsel", &SteadyResult::tributary_wsel, &SteadyResult::wsel),
    json::column("tributary_velocity", &SteadyResult::tributary_velocity, &SteadyResult::velocity),
    json::column("tributary_froude", &SteadyResult::tributary_froude, &SteadyResult::froude));

// Every column in key order.
inline constexpr auto steady_result_columns =
    std::tuple_cat(section_columns, tributary_columns,
                   json::table(json::group(&SteadyResult::culverts, reach::culvert_columns<reach::OptionalList>)));

// Compact JSON, keys in field order, absent lists left out, non-finite numbers as null.
void serialize_steady_result(const SteadyResult& result, json::Writer& out);

}  // namespace velmora::steady
