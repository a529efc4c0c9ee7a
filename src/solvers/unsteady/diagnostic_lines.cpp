// The step lines of the first five time steps.
#include "solvers/unsteady/diagnostic_lines.hpp"

#include "json/number_format.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

// "Step {s}: {label} = [v, v, ...]\n" with each node's value in US units.
template <class ToUs>
std::string step_line(std::size_t step, std::string_view label, const std::vector<double>& values, ToUs to_us) {
    std::string line = "Step " + std::to_string(step) + ": " + std::string(label) + " = [";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ", ";
        json::append_debug_number(line, to_us(values[i]));
    }
    line += "]\n";
    return line;
}

}  // namespace

std::string wsel_line(std::size_t step, const GridState& state) {
    return step_line(step, "densified WSEL (ft)", state.wsel,
                     [](double wsel) { return length_from_si(wsel, UnitSystem::USCustomary); });
}

std::string discharge_line(std::size_t step, const GridState& state) {
    return step_line(step, "densified Q (cfs)   ", state.q,
                     [](double q) { return discharge_from_si(q, UnitSystem::USCustomary); });
}

void print_step_lines(std::size_t step, const GridState& state, const LineSink& sink) {
    if (step >= diagnostic_steps) return;
    sink(wsel_line(step, state));
    sink(discharge_line(step, state));
}

}  // namespace velmora::unsteady
