// The step lines an unsteady run prints for its first five time steps: the whole grid
// state in feet and cubic feet per second, whatever the run's units.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "solvers/unsteady/grid_state.hpp"

namespace velmora::unsteady {

// Steps 0 to 4 print their lines; later steps print none.
constexpr std::size_t diagnostic_steps = 5;

// Receives each line with its newline, in order. The caller decides where the lines
// go; a sink that throws ends the run, and the exception leaves the solver unchanged.
using LineSink = std::function<void(std::string_view line)>;

// "Step {s}: densified WSEL (ft) = [...]\n" over every node's water surface.
std::string wsel_line(std::size_t step, const GridState& state);
// "Step {s}: densified Q (cfs)    = [...]\n" over every node's discharge.
std::string discharge_line(std::size_t step, const GridState& state);

// Both lines of step s to `sink` when s is among the first five.
void print_step_lines(std::size_t step, const GridState& state, const LineSink& sink);

}  // namespace velmora::unsteady
