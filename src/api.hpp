// The JSON-in, JSON-out functions that the Python module exposes, callable from C++.
// Each throws ValueError for reading and writing failures and BrokenInvariant when a
// computation meets a broken invariant.
#pragma once

#include <string>
#include <string_view>

#include "solvers/unsteady/diagnostic_lines.hpp"

namespace velmora {

std::string solve_steady_json(std::string_view inputs_json);
std::string compute_culvert_rating_curve_json(std::string_view inputs_json);
std::string compute_bridge_rating_curve_json(std::string_view inputs_json);
// Receives the step lines of an unsteady run's first five time steps, each with its
// newline, in order. It may throw to end the run; the exception passes out unchanged.
using unsteady::LineSink;

std::string solve_unsteady_json(std::string_view inputs_json, const LineSink& step_lines);

}  // namespace velmora
