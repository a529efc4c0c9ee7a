// Throughput of the JSON layer: reading a 10 MB document of cross sections and
// writing a million numbers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "json/kinds.hpp"
#include "json/number_format.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"

namespace {

// Sections of 200 surveyed points with realistic decimals, about 10 MB in all.
std::string sections_document(std::size_t target_bytes) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> elev(95.0, 130.0);
    std::string s = "{\"cross_sections\": [";
    for (int k = 0; s.size() < target_bytes; ++k) {
        if (k) s += ", ";
        s += "{\"station\": " + velmora::json::format_number(1000.0 + 12.5 * k) + ", \"x\": [";
        for (int i = 0; i < 200; ++i) {
            if (i) s += ", ";
            velmora::json::append_number(s, 0.75 * i);
        }
        s += "], \"y\": [";
        for (int i = 0; i < 200; ++i) {
            if (i) s += ", ";
            velmora::json::append_number(s, static_cast<double>(static_cast<std::int64_t>(elev(rng) * 1000)) / 1000);
        }
        s += "], \"n_stations\": [0.0, 50.0, 100.0], \"n_values\": [0.06, 0.035, 0.06], "
             "\"unit_system\": \"Metric\"}";
    }
    s += "], \"flow_rate\": 250.0, \"regime\": 0}";
    return s;
}

const std::string& document() {
    static const std::string doc = sections_document(10u << 20);
    return doc;
}

void BM_ReadKeptValues(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        velmora::json::Reader r(doc);
        benchmark::DoNotOptimize(r.parse_value());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ReadKeptValues)->Unit(benchmark::kMillisecond);

void BM_SkipValue(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        velmora::json::Reader r(doc);
        r.ignore_value();
        benchmark::DoNotOptimize(r.index());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_SkipValue)->Unit(benchmark::kMillisecond);

// Typed reading of the numbers straight into vectors, as the record readers do.
void BM_ReadNumberLists(benchmark::State& state) {
    std::string doc = "[";
    for (int i = 0; doc.size() < (10u << 20); ++i) {
        if (i) doc += ", ";
        velmora::json::append_number(doc, 100.0 + 0.001 * i);
    }
    doc += "]";
    for (auto _ : state) {
        velmora::json::Reader r(doc);
        benchmark::DoNotOptimize(velmora::json::List<velmora::json::F64>::read(r));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ReadNumberLists)->Unit(benchmark::kMillisecond);

// A million numbers of 17 significant digits, as a result's levels and discharges.
std::vector<double> result_numbers() {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> dist(0.0, 500.0);
    std::vector<double> values(1000000);
    for (double& v : values) v = dist(rng);
    return values;
}

// One call per number, the writer not told how many will come.
void BM_WriteNumbers(benchmark::State& state) {
    const std::vector<double> values = result_numbers();
    for (auto _ : state) {
        velmora::json::Writer w;
        w.begin_array();
        for (const double v : values) w.number(v);
        w.end_array();
        benchmark::DoNotOptimize(w.text().data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_WriteNumbers)->Unit(benchmark::kMillisecond);

// The same numbers as one list field, the way the result records write them.
void BM_WriteNumberList(benchmark::State& state) {
    const std::vector<double> values = result_numbers();
    for (auto _ : state) {
        velmora::json::Writer w;
        w.begin_object();
        w.field("wsel", values);
        w.end_object();
        benchmark::DoNotOptimize(w.text().data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_WriteNumberList)->Unit(benchmark::kMillisecond);

}  // namespace
