// Culvert rating-curve points per second: three barrels under a road weir, alike and
// of different sizes; two and three corrugated metal pipes, the three under a road;
// two round-invert crowned boxes under an overtopped road; one box barrel for 100,000
// discharges from JSON text to JSON text; one box for one discharge.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "api.hpp"
#include "json/number_format.hpp"
#include "structures/culvert/rating_curve.hpp"

namespace {

using velmora::culvert::CulvertRatingCurveInputs;

// Discharges step, 2 step, ..., count step (cfs).
std::vector<double> discharges(int count, double step) {
    std::vector<double> q;
    for (int i = 1; i <= count; ++i) q.push_back(step * i);
    return q;
}

// Three 4 ft x 3 ft boxes, the road crest 3.5 ft above the inlet invert; the
// discharges run from barrels alone to well over the road.
CulvertRatingCurveInputs three_box_culvert() {
    CulvertRatingCurveInputs in;
    in.q_values = discharges(20, 25.0);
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
    in.q_values = discharges(40, 10.0);
    run_rating_curve(state, in);
}
BENCHMARK(BM_CulvertRatingCurveThreeDifferentBarrels40)->Unit(benchmark::kMillisecond);

// Two 36-in corrugated metal pipes through a headwall, 200 ft long from an inlet invert
// of 878 ft down to 868 ft, over a tailwater of 870 ft; 20 discharges from 10 to 200 cfs.
CulvertRatingCurveInputs two_metal_pipes() {
    CulvertRatingCurveInputs in;
    in.q_values = discharges(20, 10.0);
    auto& p = in.params;
    p.shape_type = 0;
    p.inlet_type = 1;
    p.span = 3.0;
    p.rise = 3.0;
    p.roughness_n = 0.024;
    p.length = 200.0;
    p.entrance_loss_coeff = 0.5;
    p.exit_loss_coeff = 1.0;
    p.z_up = 878.0;
    p.z_down = 868.0;
    p.tw_wsel = 870.0;
    p.num_barrels = 2;
    return in;
}

void BM_CulvertRatingCurveTwoMetalPipes(benchmark::State& state) { run_rating_curve(state, two_metal_pipes()); }
BENCHMARK(BM_CulvertRatingCurveTwoMetalPipes)->Unit(benchmark::kMillisecond);

// Three of those pipes under a road 60 ft long whose crest stands 6 ft above the inlet
// invert; 20 discharges from 20 to 400 cfs, from barrels alone to well over the road.
void BM_CulvertRatingCurveThreeMetalPipesUnderRoad(benchmark::State& state) {
    CulvertRatingCurveInputs in = two_metal_pipes();
    in.q_values = discharges(20, 20.0);
    in.params.num_barrels = 3;
    in.params.crest_elev = 884.0;
    in.params.weir_length = 60.0;
    run_rating_curve(state, in);
}
BENCHMARK(BM_CulvertRatingCurveThreeMetalPipesUnderRoad)->Unit(benchmark::kMillisecond);

// Two 5 ft x 4 ft round-invert crowned boxes under a road 3 ft above their crowns, a
// tailwater at mid-height; 5 discharges from 200 to 600 cfs, all over the road.
void BM_CulvertRatingCurveTwoRoundInvertBoxesOvertopped(benchmark::State& state) {
    CulvertRatingCurveInputs in = three_box_culvert();
    in.q_values = {200.0, 300.0, 400.0, 500.0, 600.0};
    auto& p = in.params;
    p.shape_type = 6;
    p.inlet_type = 0;
    p.span = 5.0;
    p.rise = 4.0;
    p.num_barrels = 2;
    p.tw_wsel = 102.0;
    p.crest_elev = 107.3;
    p.weir_length = 40.0;
    run_rating_curve(state, in);
}
BENCHMARK(BM_CulvertRatingCurveTwoRoundInvertBoxesOvertopped)->Unit(benchmark::kMillisecond);

// One 6 ft x 4 ft box of n 0.013, 100 ft from an inlet invert of 100.5 ft down to 100 ft,
// one discharge per call, as a caller asking for a single point pays it: the barrel
// prepared, solved and the result built.
CulvertRatingCurveInputs one_box_point(double q, double tw) {
    CulvertRatingCurveInputs in;
    in.q_values = {q};
    auto& p = in.params;
    p.shape_type = 1;
    p.span = 6.0;
    p.rise = 4.0;
    p.roughness_n = 0.013;
    p.length = 100.0;
    p.entrance_loss_coeff = 0.5;
    p.exit_loss_coeff = 1.0;
    p.z_up = 100.5;
    p.z_down = 100.0;
    p.tw_wsel = tw;
    return in;
}

// The arguments pick the point: 50 cfs under a tailwater 2 ft deep (the tailwater
// governs the outlet), 150 cfs (a free outfall), 300 cfs (critical depth at the crown),
// and 150 cfs under a tailwater 1 ft over the crown.
void BM_CulvertOnePointOneBox(benchmark::State& state) {
    run_rating_curve(state, one_box_point(static_cast<double>(state.range(0)), state.range(1) ? 105.0 : 102.0));
}
BENCHMARK(BM_CulvertOnePointOneBox)->Args({50, 0})->Args({150, 0})->Args({300, 0})->Args({150, 1});

// The box embedded: n 0.012 over a natural bed 1 ft deep (n 0.035), 250 ft from an
// inlet invert of 100 ft down to 98 ft, 30 cfs over a tailwater of 101 ft.
void BM_CulvertOnePointEmbeddedBox(benchmark::State& state) {
    CulvertRatingCurveInputs in = one_box_point(30.0, 101.0);
    auto& p = in.params;
    p.roughness_n = 0.012;
    p.manning_n_bottom = 0.035;
    p.depth_bottom_n = 1.0;
    p.length = 250.0;
    p.z_up = 100.0;
    p.z_down = 98.0;
    run_rating_curve(state, in);
}
BENCHMARK(BM_CulvertOnePointEmbeddedBox);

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
