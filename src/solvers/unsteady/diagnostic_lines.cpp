// The step lines on standard output.
#include "solvers/unsteady/diagnostic_lines.hpp"

#include <cstdio>

#include "json/number_format.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

// "Step {s}: {label} = [v, v, ...]\n" with each node's value in US units.
template <class Value>
std::string step_line(std::size_t step, std::string_view label, const reach::NodeList& nodes, Value value) {
    std::string line = "Step " + std::to_string(step) + ": " + std::string(label) + " = [";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) line += ", ";
        json::append_debug_number(line, value(nodes[i]));
    }
    line += "]\n";
    return line;
}

}  // namespace

void write_to_stdout(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string wsel_line(std::size_t step, const reach::NodeList& nodes) {
    return step_line(step, "densified WSEL (ft)", nodes,
                     [](const reach::ReachNode& n) { return length_from_si(n.wsel, UnitSystem::USCustomary); });
}

std::string discharge_line(std::size_t step, const reach::NodeList& nodes) {
    return step_line(step, "densified Q (cfs)   ", nodes,
                     [](const reach::ReachNode& n) { return discharge_from_si(n.q, UnitSystem::USCustomary); });
}

void print_step_lines(std::size_t step, const reach::NodeList& nodes, const LineSink& sink) {
    if (step >= diagnostic_steps) return;
    sink(wsel_line(step, nodes));
    sink(discharge_line(step, nodes));
}

}  // namespace velmora::unsteady
