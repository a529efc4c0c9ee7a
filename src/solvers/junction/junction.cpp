// The junction solver: the three runs, the merged rows and the merged culvert values.
#include "solvers/junction/junction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "json/number_format.hpp"
#include "solvers/reach/sections.hpp"
#include "solvers/steady/boundary_conditions.hpp"
#include "solvers/steady/reach_preparation.hpp"
#include "solvers/steady/solve_steady.hpp"
#include "solvers/steady/working_state.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/stations.hpp"
#include "utils/units.hpp"

namespace velmora::junction {
namespace {

using geometry::CrossSection;
using inputs::SteadyInputs;
using steady::SteadyResult;

// The two upper runs start from a known water surface at their downstream end.
constexpr auto known_wsel_boundary = static_cast<std::int32_t>(steady::BoundaryConditionType::KnownWsel);
// All three runs are subcritical, whatever the input's regime asks.
constexpr std::uint8_t subcritical_regime = steady::regime_code(steady::ProfileRegime::Subcritical);
// A merged culvert value of smaller magnitude is taken as "this run never set it".
constexpr double culvert_value_floor = 1e-12;

// Highest station first, by the stations as given; equal stations keep their input
// order. The sub-reach filters leave out every station that is not a number.
std::vector<CrossSection> sorted_upstream_first(std::vector<CrossSection> sections) {
    reach::sort_upstream_first(sections, [](const CrossSection& s) { return s.station; },
                               "cross-section station is not a number and cannot be ordered");
    return sections;
}

// Index of the first section whose station is within the row-matching tolerance of `st`.
std::optional<std::size_t> first_matching(const std::vector<CrossSection>& sections, double st) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (same_row_station(sections[i].station, st)) return i;
    }
    return std::nullopt;
}

// The combined discharge below the junction, from the junction's ends upwards.
SteadyInputs downstream_main_inputs(const SteadyInputs& in, std::vector<CrossSection> below, double qt) {
    SteadyInputs run = in;
    run.cross_sections = std::move(below);
    run.flow_rate = in.flow_rate + qt;
    run.regime = subcritical_regime;
    run.upstream_wsel.reset();
    run.upstream_bc_type.reset();
    return run;
}

// The water surface wj that the downstream main run computed at the junction, in that
// run's units, and the units themselves.
struct JunctionWsel {
    double wsel;
    UnitSystem units;
};

// A run that starts at its downstream end from the junction elevation, taken into the
// run's own units: a reach surveyed in feet and one in metres meet at one water surface.
void start_from_junction(SteadyInputs& run, const JunctionWsel& wj) {
    run.downstream_wsel = length_between(wj.wsel, wj.units, steady::run_settings(run).units);
    run.downstream_bc_type = known_wsel_boundary;
}

SteadyInputs upstream_main_inputs(const SteadyInputs& in, std::vector<CrossSection> above, const JunctionWsel& wj) {
    SteadyInputs run = in;
    run.cross_sections = std::move(above);
    run.regime = subcritical_regime;
    start_from_junction(run, wj);
    return run;
}

// The tributary carries no structures of the main channel's lists.
SteadyInputs tributary_inputs(const SteadyInputs& in, std::vector<CrossSection> tributary, double qt,
                              const JunctionWsel& wj) {
    SteadyInputs run = in;
    run.cross_sections = std::move(tributary);
    run.flow_rate = qt;
    run.regime = subcritical_regime;
    start_from_junction(run, wj);
    run.upstream_wsel.reset();
    run.upstream_bc_type.reset();
    run.culverts.culvert_stations.reset();
    run.bridges.bridge_stations.reset();
    return run;
}

[[noreturn]] void station_broken(const char* before, double st, const char* after) {
    broken_invariant(before + json::format_plain_decimal(st) + after);
}

void append_row(SteadyResult& out, const SteadyResult& source, std::size_t row) {
    json::for_each_column(steady::section_columns,
                          [&](const auto& c) { (out.*c.list).push_back(checked_at(source.*c.list, row)); });
}

// One run over a sub-reach of the main channel: its edited input and its result.
struct SubReachRun {
    const SteadyInputs& inputs;
    const SteadyResult& result;
};

// One row per main section in input order: at or below the junction from the
// downstream run (so the junction's own row carries Q + Qt), above it from the
// upstream run.
void append_main_rows(SteadyResult& out, const SteadyInputs& in, double js, const SubReachRun& down,
                      const SubReachRun& up) {
    for (const CrossSection& section : in.cross_sections) {
        const double st = section.station;
        if (at_or_below(st, js)) {
            const auto row = first_matching(down.inputs.cross_sections, st);
            if (!row) station_broken("missing downstream section ", st, "");
            append_row(out, down.result, *row);
        } else if (at_or_above(st, js)) {
            const auto row = first_matching(up.inputs.cross_sections, st);
            if (!row) station_broken("missing upstream section ", st, "");
            append_row(out, up.result, *row);
        } else {
            station_broken("cross-section station ", st, " not in main network");
        }
    }
}

// Whether a culvert's entry of a run carries a value: a text that is not empty, a
// number of magnitude above the floor (one that is not a number never does).
bool carries_value(const std::string& text) { return !text.empty(); }
bool carries_value(double v) { return std::fabs(v) > culvert_value_floor; }

}  // namespace

template <class T>
std::optional<std::vector<T>> merge_culvert_column(std::size_t culvert_count,
                                                   const std::optional<std::vector<T>>& down,
                                                   const std::optional<std::vector<T>>& up) {
    if (culvert_count == 0) return std::nullopt;
    std::vector<T> merged(culvert_count);
    bool any = false;
    for (const std::optional<std::vector<T>>* run : {&down, &up}) {
        if (!*run) continue;
        const std::size_t n = std::min(culvert_count, (*run)->size());
        for (std::size_t k = 0; k < n; ++k) {
            if (!carries_value((**run)[k])) continue;
            merged[k] = (**run)[k];
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return merged;
}

template std::optional<std::vector<double>> merge_culvert_column(std::size_t, const reach::OptionalList<double>&,
                                                                 const reach::OptionalList<double>&);
template std::optional<std::vector<std::string>> merge_culvert_column(std::size_t,
                                                                      const reach::OptionalList<std::string>&,
                                                                      const reach::OptionalList<std::string>&);

namespace {

void merge_culverts(SteadyResult& out, std::size_t n, const SteadyResult& down, const SteadyResult& up) {
    json::for_each_column(reach::culvert_columns<reach::OptionalList>, [&](const auto& c) {
        out.culverts.*c.list = merge_culvert_column(n, down.culverts.*c.list, up.culverts.*c.list);
    });
}

}  // namespace

std::vector<CrossSection> sections_at_or_below(const std::vector<CrossSection>& sections, double js) {
    std::vector<CrossSection> out;
    for (const CrossSection& s : sections) {
        if (at_or_below(s.station, js)) out.push_back(s);
    }
    return out;
}

std::vector<CrossSection> sections_at_or_above(const std::vector<CrossSection>& sections, double js) {
    std::vector<CrossSection> out;
    for (const CrossSection& s : sections) {
        if (at_or_above(s.station, js)) out.push_back(s);
    }
    return out;
}

SteadyResult solve_junction(const SteadyInputs& in) { return solve_junction(in, steady::solve_steady_profile); }

SteadyResult solve_junction(const SteadyInputs& in, const SteadyRun& run) {
    if (!in.junction_main_station || !in.tributary_flow_rate) {
        broken_invariant("a junction run needs junction_main_station and tributary_flow_rate");
    }
    const double js = *in.junction_main_station;
    const double qt = *in.tributary_flow_rate;
    if (!first_matching(in.cross_sections, js)) {
        broken_invariant("junction_main_station must match a main-channel cross-section station");
    }
    if (!in.tributary_cross_sections) broken_invariant("tributary_cross_sections required");
    std::vector<CrossSection> tributary = *in.tributary_cross_sections;
    if (tributary.empty()) broken_invariant("tributary_cross_sections must not be empty");

    std::vector<CrossSection> below = sorted_upstream_first(sections_at_or_below(in.cross_sections, js));
    if (below.size() < 2) broken_invariant("Need at least two main cross-sections at/below the junction");
    const SteadyInputs down_in = downstream_main_inputs(in, std::move(below), qt);
    const SteadyResult down = run(down_in);

    const auto junction_row = first_matching(down_in.cross_sections, js);
    if (!junction_row) broken_invariant("junction WSEL missing from downstream main solve");
    const JunctionWsel wj{checked_at(down.wsel, *junction_row), steady::run_settings(down_in).units};

    std::vector<CrossSection> above = sorted_upstream_first(sections_at_or_above(in.cross_sections, js));
    if (above.empty()) broken_invariant("Need at least one main cross-section at/above the junction");
    const SteadyInputs up_in = upstream_main_inputs(in, std::move(above), wj);
    const SteadyResult up = run(up_in);
    SteadyResult trib = run(tributary_inputs(in, std::move(tributary), qt, wj));

    SteadyResult out;
    append_main_rows(out, in, js, {down_in, down}, {up_in, up});
    json::for_each_column(steady::tributary_columns, [&](const auto& c) { out.*c.list = std::move(trib.*c.from); });
    merge_culverts(out, in.culverts.culvert_stations ? in.culverts.culvert_stations->size() : 0, down, up);
    return out;
}

}  // namespace velmora::junction
