// The step lines on standard output.
#include "solvers/unsteady/diagnostic_lines.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "json/number_format.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

// TEMPORARY until the shared diagnostic notation lands.
void append_debug_number(std::string& out, double v) {
    if (std::isnan(v)) { out += "NaN"; return; }
    if (std::isinf(v)) { out += v < 0 ? "-inf" : "inf"; return; }
    const double a = std::fabs(v);
    char buf[64];
    if (a == 0.0 || (a >= 1e-4 && a < 1e16)) {
        auto r = std::to_chars(buf, buf + 64, v, std::chars_format::fixed);
        std::string t(buf, r.ptr);
        if (t.find('.') == std::string::npos) t += ".0";
        out += t;
    } else {
        auto r = std::to_chars(buf, buf + 64, v, std::chars_format::scientific);
        std::string t(buf, r.ptr);
        auto e = t.find('e');
        std::string mant = t.substr(0, e);
        int ex = std::stoi(t.substr(e + 1));
        out += mant + "e" + std::to_string(ex);
    }
}

// "Step {s}: {label} = [v, v, ...]\n" with each node's value in US units.
template <class Value>
std::string step_line(std::size_t step, std::string_view label, const reach::NodeList& nodes, Value value) {
    std::string line = "Step " + std::to_string(step) + ": " + std::string(label) + " = [";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) line += ", ";
        append_debug_number(line, value(nodes[i]));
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
