// Culvert rating-curve points per second: three barrels under a road weir, alike and
// of different sizes; one box barrel for 100,000 discharges from JSON text to JSON text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "api.hpp"
#include "json/number_format.hpp"
#include "structures/culvert/rating_curve.hpp"

namespace {

using velmora::culvert::CulvertRatingCurveInputs;

// Three 4 ft x 3 ft boxes, the road crest 3.5 ft above the inlet invert; the
// discharges run from barrels alone to well over the road.
CulvertRatingCurveInputs three_box_culvert() {
    CulvertRatingCurveInputs in;
    for (int i = 1; i <= 20; ++i) in.q_values.push_back(25.0 * i);
    auto& p = in.params;
    p.shape_type = 1;
    p.span = 4.0;
    p.rise = 3.0;
    p.roughness_n = 0.013;
    p.length = 60.0;
    p.entrance_loss_coeff = 0.4;
    p.exit_loss_coeff = 1.0;
    p.z_up = 100.3;
    p.z_down = 100.0;
    p.tw_wsel = 101.0;
    p.num_barrels = 3;
    p.crest_elev = 103.8;
    p.weir_length = 60.0;
    return in;
}

// The same road over boxes of 4 x 3, 5 x 3.5 and 3.5 x 2.5 ft, each solved for itself;
// three discharges: below the crest, just over it and well over it.
CulvertRatingCurveInputs three_different_boxes() {
    CulvertRatingCurveInputs in = three_box_culvert();
    in.q_values = {60.0, 200.0, 450.0};
    in.params.barrel_spans = std::vector<double>{4.0, 5.0, 3.5};
    in.params.barrel_rises = std::vector<double>{3.0, 3.5, 2.5};
    return in;
}

void run_rating_curve(benchmark::State& state, const CulvertRatingCurveInputs& in) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::culvert::compute_culvert_rating_curve(in));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(in.q_values.size()));
}

void BM_CulvertRatingCurveThreeBarrels(benchmark::State& state) { run_rating_curve(state, three_box_culvert()); }
BENCHMARK(BM_CulvertRatingCurveThreeBarrels)->Unit(benchmark::kMillisecond);

void BM_CulvertRatingCurveThreeDifferentBarrels(benchmark::State& state) {
    run_rating_curve(state, three_different_boxes());
}
BENCHMARK(BM_CulvertRatingCurveThreeDifferentBarrels)->Unit(benchmark::kMillisecond);

// The same three different boxes for 40 discharges from 10 to 400 cfs.
void BM_CulvertRatingCurveThreeDifferentBarrels40(benchmark::State& state) {
    CulvertRatingCurveInputs in = three_different_boxes();
    in.q_values.clear();
    for (int i = 1; i <= 40; ++i) in.q_values.push_back(10.0 * i);
    run_rating_curve(state, in);
}
BENCHMARK(BM_CulvertRatingCurveThreeDifferentBarrels40)->Unit(benchmark::kMillisecond);

// One 6 ft x 4 ft box without a road, 100,000 discharges from 1 to 5,000 cfs, as the
// module runs it: reading, the curve and writing.
void BM_CulvertRatingCurveOneBoxJson(benchmark::State& state) {
    std::string text = R"({"shape_type": 1, "span": 6.0, "rise": 4.0, "roughness_n": 0.013, "length": 100.0,)"
                       R"( "entrance_loss_coeff": 0.5, "exit_loss_coeff": 1.0, "z_up": 100.5, "z_down": 100.0,)"
                       R"( "tw_wsel": 102.0, "units": "USCustomary", "q_values": [)";
    constexpr int count = 100000;
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        velmora::json::append_number(text, 1.0 + 0.05 * i);
    }
    text += "]}";
    for (auto _ : state) benchmark::DoNotOptimize(velmora::compute_culvert_rating_curve_json(text));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CulvertRatingCurveOneBoxJson)->Unit(benchmark::kMillisecond);

}  // namespace
