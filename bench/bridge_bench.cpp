// Bridge rating-curve points per second: a bridge with piers, abutments (with and
// without top profiles) and a cambered deck, for every low-flow method and both
// high-flow methods.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "api.hpp"
#include "structures/bridge/rating_curve.hpp"

namespace {

using velmora::bridge::BridgeRatingCurveInputs;

// A 30 m wide rectangular channel (default sections), three round-nosed piers, an
// abutment on each side, a deck whose underside rises from 5 m at the ends to 5.5 m
// at midspan; the discharges run from low flow through pressure flow to weir flow
// over the deck. With `top_profiles` each abutment's top falls from 6 m at the bank
// to 3.5 m at its toe, so that high flows run over it.
BridgeRatingCurveInputs piered_bridge(int low_flow_method, int high_flow_method, bool top_profiles = false) {
    BridgeRatingCurveInputs in;
    for (int i = 1; i <= 20; ++i) in.q_values.push_back(25.0 * i);
    auto& p = in.params;
    p.units = velmora::geometry::UnitSystem::Metric;
    p.low_chord = 5.0;
    p.high_chord = 6.5;
    p.z_down = 0.0;
    p.z_up = 0.1;
    p.tw_wsel = 2.5;
    p.channel_width = 30.0;
    p.manning_n = 0.035;
    p.num_piers = 3;
    p.pier_width = 1.2;
    p.pier_shape_type = 1;
    p.abutment_left_width = 3.0;
    p.abutment_right_width = 3.0;
    p.abutment_left_station = 0.0;
    p.abutment_right_station = 30.0;
    p.deck_stations = {{0.0, 15.0, 30.0}};
    p.deck_low_elevations = {{5.0, 5.5, 5.0}};
    p.deck_high_elevations = {{6.5, 7.0, 6.5}};
    p.length = 12.0;
    p.low_flow_method = low_flow_method;
    p.high_flow_method = high_flow_method;
    if (top_profiles) {
        p.abutment_left_top_profile_stations = {{0.0, 1.5, 3.0}};
        p.abutment_left_top_profile_elevations = {{6.0, 4.5, 3.5}};
        p.abutment_right_top_profile_stations = {{27.0, 28.5, 30.0}};
        p.abutment_right_top_profile_elevations = {{3.5, 4.5, 6.0}};
    }
    return in;
}

void BM_BridgeRatingCurve(benchmark::State& state) {
    const BridgeRatingCurveInputs in =
        piered_bridge(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::bridge::compute_bridge_rating_curve(in));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(in.q_values.size()));
}
BENCHMARK(BM_BridgeRatingCurve)
    ->ArgNames({"low_flow_method", "high_flow_method", "top_profiles"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same curve from JSON text to JSON text, as the module runs it.
void BM_BridgeRatingCurveJson(benchmark::State& state) {
    const std::string text =
        R"({"q_values": [25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450,)"
        R"( 475, 500], "units": "Metric", "low_chord": 5, "high_chord": 6.5, "z_down": 0, "z_up": 0.1,)"
        R"( "tw_wsel": 2.5, "channel_width": 30, "manning_n": 0.035, "num_piers": 3, "pier_width": 1.2,)"
        R"( "pier_shape_type": 1, "abutment_left_width": 3, "abutment_right_width": 3,)"
        R"( "abutment_left_station": 0, "abutment_right_station": 30, "deck_stations": [0, 15, 30],)"
        R"( "deck_low_elevations": [5, 5.5, 5], "deck_high_elevations": [6.5, 7, 6.5], "length": 12})";
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::compute_bridge_rating_curve_json(text));
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_BridgeRatingCurveJson)->Unit(benchmark::kMicrosecond);

// A surveyed face of `points` points: the 30 m channel of piered_bridge between
// floodplains that rise 1 in 50 to 120 m on each side, with a ripple on the ground.
velmora::geometry::CrossSection surveyed_face(int points, double bed) {
    velmora::geometry::CrossSection s;
    s.unit_system = velmora::geometry::UnitSystem::Metric;
    for (int i = 0; i < points; ++i) {
        const double x = -120.0 + 270.0 * i / (points - 1);
        const double out = x < 0.0 ? -x : (x > 30.0 ? x - 30.0 : 0.0);
        s.x.push_back(x);
        s.y.push_back(bed + (out > 0.0 ? 4.0 + out / 50.0 : 0.0) + 0.02 * std::sin(3.0 * x));
    }
    s.n_stations = {-120.0, 0.0, 30.0};
    s.n_values = {0.06, 0.035, 0.06};
    return s;
}

// One discharge through the bridge with two surveyed faces of 10,000 points each: the
// faces' property tables dominate.
void BM_BridgeSurveyedFaces(benchmark::State& state) {
    BridgeRatingCurveInputs in = piered_bridge(0, 0);
    in.q_values = {150.0};
    in.params.xs_up = surveyed_face(static_cast<int>(state.range(0)), 0.1);
    in.params.xs_down = surveyed_face(static_cast<int>(state.range(0)), 0.0);
    for (auto _ : state) benchmark::DoNotOptimize(velmora::bridge::compute_bridge_rating_curve(in));
}
BENCHMARK(BM_BridgeSurveyedFaces)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
