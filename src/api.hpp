// The JSON-in, JSON-out functions that the Python module exposes, callable from C++.
// Each throws ValueError for reading and writing failures and BrokenInvariant when a
// computation meets a broken invariant.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

std::string solve_steady_json(std::string_view inputs_json);
std::string compute_culvert_rating_curve_json(std::string_view inputs_json);
std::string compute_bridge_rating_curve_json(std::string_view inputs_json);
// Prints the diagnostic lines of its first five time steps on standard output.
std::string solve_unsteady_json(std::string_view inputs_json);

}  // namespace velmora
