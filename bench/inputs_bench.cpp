// Throughput of reading a steady input document of 2,000 surveyed sections of 500
// points each (about 20 MB) into SteadyInputs, as solve_steady_json reads it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "inputs/steady_inputs.hpp"
#include "json/number_format.hpp"
#include "pipeline.hpp"

namespace {

constexpr int section_count = 2000;
constexpr int points_per_section = 500;

// Stations at 0.37 m steps and elevations to a tenth of a millimetre, as surveys
// give them, with a culvert and a bridge at the end.
std::string steady_document() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> elev(95.0, 130.0);
    std::string s = "{\"flow_rate\": 250.0, \"regime\": 2, \"num_slices\": 100, \"cross_sections\": [\n";
    for (int k = 0; k < section_count; ++k) {
        if (k) s += ",\n";
        s += "{\"station\": ";
        velmora::json::append_number(s, 20000.0 - 10.0 * k);
        s += ", \"x\": [";
        for (int i = 0; i < points_per_section; ++i) {
            if (i) s += ", ";
            velmora::json::append_number(s, static_cast<double>(100000 + 37 * i) / 100);
        }
        s += "], \"y\": [";
        for (int i = 0; i < points_per_section; ++i) {
            if (i) s += ", ";
            const auto tenths_of_mm = static_cast<std::int64_t>(elev(rng) * 10000);
            velmora::json::append_number(s, static_cast<double>(tenths_of_mm) / 10000);
        }
        s += "], \"n_stations\": [1000.0, 1050.0, 1100.0], \"n_values\": [0.06, 0.035, 0.06], "
             "\"unit_system\": \"Metric\", \"is_overbank\": null}";
    }
    s += "],\n\"culvert_stations\": [12000.0], \"culvert_spans\": [2.4], \"bridge_stations\": [15000.0], "
         "\"bridge_ineffective_left_stations\": [[1010.0, 1020.0]], \"downstream_bc_type\": 2, "
         "\"downstream_bc_slope\": 0.001}";
    return s;
}

const std::string& document() {
    static const std::string doc = steady_document();
    return doc;
}

void BM_ReadSteadyDocument(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::read_document(doc, "SteadyInputs", [](velmora::json::Reader& r) {
            return velmora::inputs::deserialize_steady_inputs(r);
        }));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
    state.counters["document_MB"] = static_cast<double>(doc.size()) / 1e6;
}
BENCHMARK(BM_ReadSteadyDocument)->Unit(benchmark::kMillisecond);

}  // namespace
