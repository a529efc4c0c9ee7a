// Culvert rating-curve points per second: three barrels under a road weir, alike and
// of different sizes.
#include <benchmark/benchmark.h>

#include <vector>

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

}  // namespace
