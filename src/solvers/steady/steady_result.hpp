// The result record of a steady run and its compact JSON form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/writer.hpp"

namespace velmora::steady {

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
    // Per culvert, in the order of `culvert_stations`: "inlet", "outlet",
    // "overtopping", or "" (and 0 below) for a culvert no subcritical step crossed.
    std::optional<std::vector<std::string>> culvert_control_types;
    std::optional<std::vector<double>> culvert_wsel_inlet;
    std::optional<std::vector<double>> culvert_wsel_outlet;
    std::optional<std::vector<double>> culvert_q_barrels;
    std::optional<std::vector<double>> culvert_q_weirs;
    std::optional<std::vector<double>> culvert_barrel_depths;
    std::optional<std::vector<double>> culvert_barrel_velocities;
    std::optional<std::vector<double>> culvert_barrel_froude;
    bool operator==(const SteadyResult&) const = default;
};

// Compact JSON, keys in field order, absent lists left out, non-finite numbers as null.
void serialize_steady_result(const SteadyResult& result, json::Writer& out);

}  // namespace velmora::steady
