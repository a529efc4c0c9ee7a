// A steady run from JSON text to JSON text: a reach of 1,000 surveyed sections of
// 200 points, mixed regime through a hydraulic jump, 5 culverts and 3 bridges; the
// whole call, and each stage on its own (reading, reach preparation with the
// property tables, critical depths, boundaries with sweeps, profile and rows, writing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "api.hpp"
#include "inputs/steady_inputs.hpp"
#include "json/number_format.hpp"
#include "json/writer.hpp"
#include "pipeline.hpp"
#include "solvers/reach/sections.hpp"
#include "solvers/steady/boundary_conditions.hpp"
#include "solvers/reach/critical_depth.hpp"
#include "solvers/steady/profile_choice.hpp"
#include "solvers/steady/reach_preparation.hpp"
#include "solvers/steady/result_rows.hpp"
#include "solvers/steady/solve_steady.hpp"
#include "solvers/steady/sweeps.hpp"

namespace {

using namespace velmora;

constexpr int section_count = 1000;
constexpr int points_per_section = 200;
constexpr double spacing = 10.0;        // m between sections
constexpr double steep_slope = 0.02;    // upper 300 sections: supercritical
constexpr double mild_slope = 0.0005;   // the rest: subcritical, a jump between
constexpr int steep_sections = 300;

// Bed of section k (k = 0 upstream).
double bed_of(int k) {
    const int mild = section_count - 1 - std::max(k, steep_sections - 1);
    const int steep = std::max(0, steep_sections - 1 - k);
    return mild * spacing * mild_slope + steep * spacing * steep_slope;
}

void append_list(std::string& s, const char* key, const std::vector<double>& values) {
    s += '"';
    s += key;
    s += "\":[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        json::append_number(s, values[i]);
    }
    s += ']';
}

// A 40 m main channel with banks rising 1 in 4 to 3 m, then floodplains rising 1 in 100.
std::string section(int k) {
    const double bed = bed_of(k);
    std::vector<double> x, y;
    for (int i = 0; i < points_per_section; ++i) {
        const double xi = i * 1.0;
        const double off = std::abs(xi - 99.5) - 20.0;
        x.push_back(xi);
        y.push_back(off <= 0 ? bed : bed + std::min(0.25 * off, 3.0) + 0.01 * off);
    }
    std::string s = "{\"station\":";
    json::append_number(s, (section_count - k) * spacing);
    s += ',';
    append_list(s, "x", x);
    s += ',';
    append_list(s, "y", y);
    s += ",\"n_stations\":[0,79.5,119.5],\"n_values\":[0.05,0.03,0.05],\"unit_system\":\"Metric\"}";
    return s;
}

std::string steady_document(bool with_structures) {
    std::string s = "{\"flow_rate\":60.0,\"regime\":2,\"num_slices\":100,\"cross_sections\":[";
    for (int k = 0; k < section_count; ++k) {
        if (k) s += ',';
        s += section(k);
    }
    s += "],";
    if (!with_structures) return s + "\"downstream_bc_type\":2,\"downstream_bc_slope\":0.0005,\"upstream_bc_type\":1}";
    // Culverts and bridges in the mild reach, between sections.
    std::vector<double> culverts, crests, bridges, lows, highs;
    for (int c = 0; c < 5; ++c) {
        const int k = 400 + 100 * c;
        culverts.push_back((section_count - k) * spacing - 5.0);
        crests.push_back(bed_of(k) + 4.0);
    }
    for (int b = 0; b < 3; ++b) {
        const int k = 450 + 150 * b;
        bridges.push_back((section_count - k) * spacing - 5.0);
        lows.push_back(bed_of(k) + 4.0);
        highs.push_back(bed_of(k) + 5.5);
    }
    append_list(s, "culvert_stations", culverts);
    s += ",\"culvert_shape_types\":[1,1,1,1,1],\"culvert_spans\":[3,3,3,3,3],\"culvert_rises\":[2,2,2,2,2],"
         "\"culvert_barrels\":[3,3,3,3,3],\"culvert_weir_coeffs\":[1.44,1.44,1.44,1.44,1.44],"
         "\"culvert_weir_lengths\":[50,50,50,50,50],\"culvert_lengths\":[8,8,8,8,8],";
    append_list(s, "culvert_crest_elevs", crests);
    s += ',';
    append_list(s, "bridge_stations", bridges);
    s += ",\"bridge_lengths\":[6,6,6],\"bridge_pier_widths\":[1,1,1],\"bridge_num_piers\":[2,2,2],";
    append_list(s, "bridge_low_chords", lows);
    s += ',';
    append_list(s, "bridge_high_chords", highs);
    s += ",\"downstream_bc_type\":2,\"downstream_bc_slope\":0.0005,\"upstream_bc_type\":1}";
    return s;
}

// The reach with its culverts and bridges, or (`with_structures` false) without them.
const std::string& document(bool with_structures = true) {
    static const std::string with = steady_document(true);
    static const std::string without = steady_document(false);
    return with_structures ? with : without;
}

inputs::SteadyInputs read(const std::string& doc) {
    return read_document(doc, "SteadyInputs", [](json::Reader& r) { return inputs::deserialize_steady_inputs(r); });
}

void BM_SteadyJsonToJson(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) benchmark::DoNotOptimize(solve_steady_json(doc));
}
BENCHMARK(BM_SteadyJsonToJson)->Unit(benchmark::kMillisecond);

void BM_SteadyStage1Reading(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) benchmark::DoNotOptimize(read(doc));
}
BENCHMARK(BM_SteadyStage1Reading)->Unit(benchmark::kMillisecond);

// Sorting, SI copies, property tables, densification, bridge faces, critical depths.
void BM_SteadyStage2ReachWithTables(benchmark::State& state) {
    const inputs::SteadyInputs in = read(document());
    for (auto _ : state) {
        const steady::RunSettings run = steady::run_settings(in);
        const reach::SortedSections sorted = reach::sort_sections(in.cross_sections);
        benchmark::DoNotOptimize(steady::prepare_reach(in.bridges, run, sorted.sections));
    }
}
BENCHMARK(BM_SteadyStage2ReachWithTables)->Unit(benchmark::kMillisecond);

// The part of stage 2 that is not the tables: the critical depths of every node.
void BM_SteadyStage2CriticalDepths(benchmark::State& state) {
    const inputs::SteadyInputs in = read(document());
    const steady::RunSettings run = steady::run_settings(in);
    const steady::SteadyReach reach = steady::prepare_reach(in.bridges, run, reach::sort_sections(in.cross_sections).sections);
    for (auto _ : state) {
        for (const steady::SteadyNode& n : reach.nodes) {
            benchmark::DoNotOptimize(reach::critical_depth_of_table(n.node.table, run.q_si));
        }
    }
}
BENCHMARK(BM_SteadyStage2CriticalDepths)->Unit(benchmark::kMillisecond);

// Boundaries, both sweeps with their structures, the mixed choice and the rows; the
// argument 0 runs the same reach without culverts and bridges.
void BM_SteadyStage3Sweeps(benchmark::State& state) {
    const inputs::SteadyInputs in = read(document(state.range(0) != 0));
    steady::SteadyWorkingState st;
    st.run = steady::run_settings(in);
    const reach::SortedSections sorted = reach::sort_sections(in.cross_sections);
    st.reach = steady::prepare_reach(in.bridges, st.run, sorted.sections);
    for (auto _ : state) {
        st.boundaries = steady::boundary_values(in, st.reach, st.run);
        steady::SweepProfiles sweeps = steady::run_sweeps({in.culverts, in.bridges}, st);
        const std::vector<double> profile = steady::choose_profile(st.run.regime, st.reach, sweeps, st.run.q_si);
        benchmark::DoNotOptimize(steady::result_rows(sorted, st.reach, profile, std::move(sweeps), st.run));
    }
}
BENCHMARK(BM_SteadyStage3Sweeps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SteadyStage4Writing(benchmark::State& state) {
    const steady::SteadyResult result = steady::solve_steady_profile(read(document()));
    for (auto _ : state) {
        json::Writer out;
        steady::serialize_steady_result(result, out);
        benchmark::DoNotOptimize(out.take());
    }
}
BENCHMARK(BM_SteadyStage4Writing)->Unit(benchmark::kMicrosecond);

// One surveyed section of 4,000 points with 1,000 roughness zones, alone in its reach:
// the cost is its property table. The ground is rough (half a metre of scatter on a
// 4 m deep valley), so that many pieces are crossed by the water line at every level.
void BM_SteadyManyRoughnessZones(benchmark::State& state) {
    constexpr int points = 4000;
    constexpr int zones = 1000;
    std::vector<double> x, y, n_stations, n_values;
    std::uint32_t seed = 12345;
    for (int i = 0; i < points; ++i) {
        const double xi = 0.1 * i;
        seed = seed * 1664525u + 1013904223u;
        const double scatter = 0.5 * (static_cast<double>(seed >> 8) / 16777216.0 - 0.5);
        x.push_back(xi);
        y.push_back(10.0 + 4.0 * (xi - 200.0) * (xi - 200.0) / 40000.0 + scatter);
    }
    for (int k = 0; k < zones; ++k) {
        n_stations.push_back(0.4 * k);
        n_values.push_back(0.03 + 0.00002 * k);
    }
    std::string doc = "{\"flow_rate\":60.0,\"regime\":0,\"cross_sections\":[{\"station\":100,";
    append_list(doc, "x", x);
    doc += ',';
    append_list(doc, "y", y);
    doc += ',';
    append_list(doc, "n_stations", n_stations);
    doc += ',';
    append_list(doc, "n_values", n_values);
    doc += ",\"unit_system\":\"Metric\"}],\"downstream_bc_type\":2,\"downstream_bc_slope\":0.0005}";
    for (auto _ : state) benchmark::DoNotOptimize(solve_steady_json(doc));
}
BENCHMARK(BM_SteadyManyRoughnessZones)->Unit(benchmark::kMillisecond);

}  // namespace
