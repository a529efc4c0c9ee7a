// An unsteady run from JSON text to JSON text, and the share of each stage: a flood
// pulse routed down 150,000 ft of a 100 ft rectangular channel (slope 0.001, n 0.045,
// 250 cfs base flow), 151 sections every 1,000 ft densified to 301 nodes, 1,500
// steps of 20 s. The same run with one culvert and one bridge: two 8 by 4 ft boxes
// 60 ft long under a road 8 ft above the bed at 100,250 ft, and a bridge with two
// piers 2 ft wide and its deck above the flood at 50,250 ft.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <string_view>

#include "inputs/unsteady_inputs.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "pipeline.hpp"
#include "solvers/unsteady/solve_unsteady.hpp"

namespace {

namespace unsteady = velmora::unsteady;
using velmora::inputs::UnsteadyInputs;

constexpr int sections = 151;
constexpr int steps = 1500;
constexpr double spacing_ft = 1000.0;
constexpr double slope = 0.001;
constexpr double base_q = 250.0;       // cfs
constexpr double normal_depth = 1.711358048319;  // ft, Manning at 250 cfs
constexpr double pi = 3.141592653589793;

void append(std::string& out, double v) { out += std::to_string(v); }

// The culvert and the bridge of the structures run, keys and values.
constexpr const char* structure_keys =
    R"(,"culvert_stations":[100250.0],"culvert_shape_types":[1],"culvert_barrels":[2],)"
    R"("culvert_spans":[8.0],"culvert_rises":[4.0],"culvert_lengths":[60.0],"culvert_crest_elevs":[108.25],)"
    R"("culvert_weir_lengths":[100.0],"bridge_stations":[50250.0],"bridge_low_chords":[56.25],)"
    R"("bridge_high_chords":[58.25],"bridge_num_piers":[2],"bridge_pier_widths":[2.0],)"
    R"("bridge_pier_stations":[[33.0,67.0]])";

// The document as a caller would write it (numbers in fixed notation, 6 decimals).
std::string flood_document(bool structures) {
    std::string doc = R"({"cross_sections":[)";
    for (int k = sections - 1; k >= 0; --k) {
        const double station = k * spacing_ft;
        const double bed = slope * station;
        doc += R"({"station":)";
        append(doc, station);
        doc += R"(,"x":[0.0,0.0,100.0,100.0],"y":[)";
        append(doc, bed + 10.0);
        doc += ',';
        append(doc, bed);
        doc += ',';
        append(doc, bed);
        doc += ',';
        append(doc, bed + 10.0);
        doc += R"(],"n_stations":[0.0],"n_values":[0.045],"unit_system":"USCustomary"})";
        if (k > 0) doc += ',';
    }
    doc += R"(],"initial_wsel":[0.0],"initial_q":[)";
    for (int k = 0; k < sections; ++k) doc += k ? ",250.0" : "250.0";
    doc += R"(],"dt":20.0,"num_steps":1500,"max_spacing":600.0,"upstream_q_hydrograph":[)";
    const double period = 10800.0;  // s: a cosine pulse that doubles the inflow at 1.5 h
    for (int s = 0; s < steps; ++s) {
        const double t = std::fmin((s + 1) * 20.0, period);
        if (s) doc += ',';
        append(doc, base_q + 0.5 * base_q * (1.0 - std::cos(2.0 * pi * t / period)));
    }
    doc += R"(],"downstream_wsel_hydrograph":[)";
    for (int s = 0; s < steps; ++s) {
        if (s) doc += ',';
        append(doc, normal_depth);
    }
    doc += "]";
    if (structures) doc += structure_keys;
    doc += "}";
    return doc;
}

const std::string& document_text() {
    static const std::string text = flood_document(false);
    return text;
}

const std::string& structures_text() {
    static const std::string text = flood_document(true);
    return text;
}

void no_lines(std::string_view) {}

UnsteadyInputs read_inputs(std::string_view text) {
    return velmora::read_document(text, "UnsteadyInputs", velmora::inputs::deserialize_unsteady_inputs);
}

// Reading, the whole run and writing, per iteration.
void json_to_json(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        const UnsteadyInputs in = read_inputs(text);
        const unsteady::UnsteadyResult r = unsteady::solve_unsteady(in, no_lines);
        velmora::json::Writer out;
        unsteady::serialize_unsteady_result(r, out);
        benchmark::DoNotOptimize(out.text().data());
    }
}

// The time loop alone, from a copy of the prepared run.
void stepping(benchmark::State& state, const std::string& text) {
    const UnsteadyInputs in = read_inputs(text);
    const unsteady::PreparedRun prepared = unsteady::prepare_run(in);
    for (auto _ : state) {
        state.PauseTiming();
        unsteady::PreparedRun p = prepared;
        state.ResumeTiming();
        benchmark::DoNotOptimize(unsteady::run_time_steps(p, no_lines));
    }
}

void BM_UnsteadyJsonToJson(benchmark::State& state) { json_to_json(state, document_text()); }
BENCHMARK(BM_UnsteadyJsonToJson)->Unit(benchmark::kMillisecond);

// The run with the culvert and the bridge, and its stepping alone: against
// BM_UnsteadyJsonToJson and BM_UnsteadyStepping, the cost of the two structures.
void BM_UnsteadyStructuresJsonToJson(benchmark::State& state) { json_to_json(state, structures_text()); }
BENCHMARK(BM_UnsteadyStructuresJsonToJson)->Unit(benchmark::kMillisecond);

void BM_UnsteadyStructuresStepping(benchmark::State& state) { stepping(state, structures_text()); }
BENCHMARK(BM_UnsteadyStructuresStepping)->Unit(benchmark::kMillisecond);

void BM_UnsteadyReading(benchmark::State& state) {
    const std::string& text = document_text();
    for (auto _ : state) benchmark::DoNotOptimize(read_inputs(text));
}
BENCHMARK(BM_UnsteadyReading)->Unit(benchmark::kMillisecond);

void BM_UnsteadySetUp(benchmark::State& state) {
    const UnsteadyInputs in = read_inputs(document_text());
    for (auto _ : state) benchmark::DoNotOptimize(unsteady::prepare_run(in));
}
BENCHMARK(BM_UnsteadySetUp)->Unit(benchmark::kMillisecond);

void BM_UnsteadyStepping(benchmark::State& state) { stepping(state, document_text()); }
BENCHMARK(BM_UnsteadyStepping)->Unit(benchmark::kMillisecond);

void BM_UnsteadyWriting(benchmark::State& state) {
    const UnsteadyInputs in = read_inputs(document_text());
    const unsteady::UnsteadyResult r = unsteady::solve_unsteady(in, no_lines);
    for (auto _ : state) {
        velmora::json::Writer out;
        unsteady::serialize_unsteady_result(r, out);
        benchmark::DoNotOptimize(out.text().data());
    }
}
BENCHMARK(BM_UnsteadyWriting)->Unit(benchmark::kMillisecond);

}  // namespace
