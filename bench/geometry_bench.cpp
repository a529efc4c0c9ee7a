// Cost of building property tables for a reach and of looking tables up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/processor/property_table.hpp"

namespace {

using velmora::geometry::CrossSection;
using velmora::geometry::PropertyTable;

// A natural-looking section of `points` points `spacing` m apart (by default 200 over
// 298.5 m): floodplains 2 m above a 40 m wide channel centred 150 m from the left end,
// a ripple on the ground, three roughness zones and banks. Section `index` stands at
// station 50 m × index, its ground 1 mm × index lower.
CrossSection natural_section(std::size_t index, std::size_t points = 200, double spacing = 1.5) {
    CrossSection s;
    s.station = static_cast<double>(index) * 50.0;
    s.unit_system = velmora::geometry::UnitSystem::Metric;
    std::vector<bool> overbank(points);
    for (std::size_t i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) * spacing;
        const double from_centre = std::abs(x - 150.0);
        const double bed = from_centre < 20.0 ? from_centre * from_centre / 200.0 : 2.0 + (from_centre - 20.0) / 40.0;
        s.x.push_back(x);
        s.y.push_back(100.0 - 0.001 * static_cast<double>(index) + bed + 0.05 * std::sin(x));
        overbank[i] = from_centre >= 20.0;
    }
    s.is_overbank = overbank;
    s.n_stations = {0.0, 130.0, 170.0};
    s.n_values = {0.06, 0.03, 0.07};
    return s;
}

std::vector<CrossSection> reach(std::size_t count) {
    std::vector<CrossSection> sections;
    for (std::size_t i = 0; i < count; ++i) sections.push_back(natural_section(i));
    return sections;
}

// 1,000 sections of 200 points, 100 slices each.
void BM_BuildPropertyTables(benchmark::State& state) {
    const std::vector<CrossSection> sections = reach(1000);
    for (auto _ : state) {
        std::vector<PropertyTable> tables = velmora::geometry::build_property_tables(sections, 100);
        benchmark::DoNotOptimize(tables.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sections.size()));
    state.SetLabel("items = sections");
}
BENCHMARK(BM_BuildPropertyTables)->Unit(benchmark::kMillisecond);

// Lookups spread over the whole depth of one table and a little above it.
void BM_LookupProperties(benchmark::State& state) {
    const PropertyTable table = velmora::geometry::build_property_table(natural_section(0), 100);
    const double bottom = table.front().wsel;
    const double span = table.back().wsel - bottom + 1.0;
    constexpr int trials = 1024;
    std::vector<double> elevations;
    for (int i = 0; i < trials; ++i) elevations.push_back(bottom + span * ((i * 389) % trials) / trials);
    for (auto _ : state) {
        for (double z : elevations) benchmark::DoNotOptimize(velmora::geometry::lookup_properties(table, z));
    }
    state.SetItemsProcessed(state.iterations() * trials);
    state.SetLabel("items = lookups");
}
BENCHMARK(BM_LookupProperties);

// One section of `points` points over 300 m: the table's cost per point should not
// grow with the points (100 slices).
void BM_BuildPropertyTablePoints(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    const CrossSection s = natural_section(0, points, 300.0 / static_cast<double>(points - 1));
    for (auto _ : state) benchmark::DoNotOptimize(velmora::geometry::build_property_table(s, 100));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
    state.SetLabel("items = points");
}
BENCHMARK(BM_BuildPropertyTablePoints)->RangeMultiplier(2)->Range(1250, 20000)->Unit(benchmark::kMillisecond);

}  // namespace
