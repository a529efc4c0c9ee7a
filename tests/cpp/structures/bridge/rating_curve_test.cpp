// The bridge rating curve: the default rectangle, the choice of ineffective blocks,
// a curve through a rectangular opening with piers checked by hand, the defaults the
// curve applies, and the JSON form of its result.
#include "structures/bridge/rating_curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "api.hpp"
#include "pipeline.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::bridge {
namespace {

using geometry::UnitSystem;
using Values = std::optional<std::vector<double>>;
using Value = std::optional<double>;

// Table lookups interpolate areas between levels; a rectangle's area is linear in
// the level, so only round-off separates the curve from the closed form.
constexpr double round_off = 1e-12;

BridgeRatingCurveInputs read(std::string_view text) {
    return read_document(text, "BridgeRatingCurveInputs", deserialize_bridge_rating_curve_inputs);
}

TEST(RectangularCrossSection, WallsStandTenAboveTheBedAtStationZero) {
    const geometry::CrossSection s = rectangular_cross_section(12.0, 100.0, 0.035, UnitSystem::USCustomary);
    EXPECT_EQ(s.station, 0.0);
    EXPECT_EQ(s.x, (std::vector<double>{0, 0, 12, 12}));
    EXPECT_EQ(s.y, (std::vector<double>{110, 100, 100, 110}));
    EXPECT_EQ(s.n_stations, std::vector<double>{0.0});
    EXPECT_EQ(s.n_values, std::vector<double>{0.035});
    EXPECT_EQ(s.unit_system, UnitSystem::USCustomary);
    EXPECT_FALSE(s.is_overbank || s.blocked_obstructions || s.ineffective_flow_areas);
}

TEST(RectangularCrossSection, RoughnessIsAtLeastOneHundredth) {
    EXPECT_EQ(rectangular_cross_section(10, 0, 0.005, UnitSystem::Metric).n_values, std::vector<double>{0.01});
}

struct SideCase {
    const char* name;
    Values primary_stations, primary_elevations;
    Value primary_station, primary_elevation;
    Values fallback_stations, fallback_elevations;
    Value fallback_station, fallback_elevation;
    std::vector<double> stations, elevations;
};

const SideCase side_cases[] = {
    {"NothingGiven", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
    {"PrimaryListsWin", {{1, 2}}, {{3, 4}}, 5, 6, {{7}}, {{8}}, 9, 10, {1, 2}, {3, 4}},
    {"EmptyPrimaryListGivesWayToSingle", {{}}, {{}}, 5, 6, {{7}}, {{8}}, 9, 10, {5}, {6}},
    {"FallbackListAfterPrimary", {{}}, {}, {}, {}, {{7}}, {{8}}, 9, 10, {7}, {8}},
    {"FallbackSingleLast", {}, {}, {}, {}, {{}}, {{}}, 9, 10, {9}, {10}},
    {"StationsAndElevationsChosenApart", {{1, 2, 3}}, {}, {}, 6, {}, {{8}}, {}, {}, {1, 2, 3}, {6}},
    {"StationsWithoutElevations", {{1}}, {}, {}, {}, {}, {}, {}, {}, {1}, {}},
};

class BridgeSideArrays : public testing::TestWithParam<SideCase> {};

TEST_P(BridgeSideArrays, ChoosesEachListOnItsOwn) {
    const SideCase& c = GetParam();
    const SideBlockLists got =
        bridge_side_arrays({c.primary_stations, c.primary_elevations, c.primary_station, c.primary_elevation},
                           {c.fallback_stations, c.fallback_elevations, c.fallback_station, c.fallback_elevation});
    EXPECT_EQ(got.stations, c.stations);
    EXPECT_EQ(got.elevations, c.elevations);
}

INSTANTIATE_TEST_SUITE_P(All, BridgeSideArrays, testing::ValuesIn(side_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A rectangular channel 10 wide, bed 0 at both faces, tailwater 2, deck 5 to 6, and
// two square piers 1 wide laid out over the default 10 m span (both inside it).
std::string pier_bridge(std::string_view units, std::string_view q_values) {
    return R"({"q_values": )" + std::string(q_values) +
           R"(, "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2, "units": ")" +
           std::string(units) + R"(", "num_piers": 2, "pier_width": 1})";
}

// Yarnell's pier equation, the class A computation of a bridge with piers:
// y = 2, gross area A_g = 10 y, pier area a = 2 w y, unobstructed A' = A_g - a,
// alpha = a / A' = 0.25, h_v = (Q / A_g)² / 2g, omega = h_v / y, K = 1.25, and
// W = y + 2K (K + 10 omega - 0.6) (alpha + 15 alpha⁴) h_v, all in metres.
double yarnell_wsel(double q_si, double width, double depth, double pier_width) {
    const double a_g = width * depth;
    const double alpha = (2 * pier_width * depth) / (a_g - 2 * pier_width * depth);
    const double h_v = (q_si / a_g) * (q_si / a_g) / 19.6133;
    const double k = 1.25;
    return depth + 2 * k * (k + 10 * (h_v / depth) - 0.6) * (alpha + 15 * std::pow(alpha, 4)) * h_v;
}

TEST(BridgeRatingCurve, PiersInARectangleFollowYarnell) {
    // Q = 20 m³/s: V = 1 m/s, h_v = 0.05099 m, W = 2.03560 m (class A: the tailwater
    // is subcritical, Fr = 1.25 / sqrt(g 16 / 8) = 0.28, and not choked).
    const BridgeRatingCurveResult r = compute_bridge_rating_curve(read(pier_bridge("Metric", "[20, 1]")));
    ASSERT_EQ(r.wsel.size(), 2u);
    EXPECT_NEAR(r.wsel[0], yarnell_wsel(20, 10, 2, 1), round_off);
    EXPECT_NEAR(r.wsel[0], 2.0355951637440746, round_off);
    EXPECT_NEAR(r.wsel[1], yarnell_wsel(1, 10, 2, 1), round_off);
    EXPECT_EQ(r.q, (std::vector<double>{20, 1}));
    EXPECT_EQ(r.wsel_down, (std::vector<double>{2, 2}));
    EXPECT_EQ(r.flow_regimes, (std::vector<std::string>{"low_a", "low_a"}));
    EXPECT_NEAR(r.head_losses[0], r.wsel[0] - 2, round_off);
}

TEST(BridgeRatingCurve, UsCustomaryComputesInMetresAndAnswersInFeet) {
    // The same bridge in feet: 20 ft³/s through 10 ft with 1 ft piers at 2 ft depth.
    const BridgeRatingCurveResult r = compute_bridge_rating_curve(read(pier_bridge("USCustomary", "[20]")));
    const double w_si = yarnell_wsel(20 * 0.028316846592, 10 * 0.3048, 2 * 0.3048, 0.3048);
    EXPECT_NEAR(r.wsel.at(0), w_si / 0.3048, round_off);
    EXPECT_EQ(r.q, std::vector<double>{20});
    EXPECT_EQ(r.wsel_down, std::vector<double>{2});
}

TEST(BridgeRatingCurve, DischargesKeepTheirOrderAndRepeats) {
    const BridgeRatingCurveResult r =
        compute_bridge_rating_curve(read(pier_bridge("Metric", "[20, 1, 20, 0, -5]")));
    EXPECT_EQ(r.q, (std::vector<double>{20, 1, 20, 0, -5}));
    EXPECT_EQ(r.wsel[0], r.wsel[2]);
    EXPECT_EQ(r.flow_regimes.size(), 5u);
    for (const double h : r.head_losses) EXPECT_GE(h, 0.0);
    for (const double tw : r.wsel_down) EXPECT_EQ(tw, 2.0);
}

TEST(BridgeRatingCurve, EmptyDischargesGiveEmptyListsAndWriteFiveEmptyArrays) {
    const std::string text = R"({"q_values": [], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0,)"
                             R"( "tw_wsel": 2, "units": "Metric"})";
    EXPECT_EQ(compute_bridge_rating_curve_json(text),
              R"({"q":[],"wsel":[],"wsel_down":[],"flow_regimes":[],"head_losses":[]})");
}

TEST(BridgeRatingCurve, WriterKeepsFieldOrderAndWritesNonFiniteAsNull) {
    BridgeRatingCurveResult r;
    r.q = {1.5, 2};
    r.wsel = {101.25, NAN};
    r.wsel_down = {100, 100};
    r.flow_regimes = {"low_a", "pressure"};
    r.head_losses = {1.25, INFINITY};
    json::Writer out;
    serialize_bridge_rating_result(r, out);
    EXPECT_EQ(out.take(), R"({"q":[1.5,2.0],"wsel":[101.25,null],"wsel_down":[100.0,100.0],)"
                          R"("flow_regimes":["low_a","pressure"],"head_losses":[1.25,null]})");
}

// Two bridges in a 10 m rectangle with the deck at 5 to 6. Below the deck the energy
// method (low-flow method 3) uses the bridge length through friction and the
// ineffective blocks through the face areas; with the tailwater above the low chord
// the orifice and weir coefficients decide pressure and weir flow.
std::string energy_bridge(std::string_view extra) {
    return R"({"q_values": [5, 30, 60, 150], "low_chord": 5, "high_chord": 6, "z_down": 0.2, "z_up": 0,)"
           R"( "tw_wsel": 2, "units": "Metric", "low_flow_method": 3)" +
           std::string(extra) + "}";
}

std::string submerged_bridge(std::string_view extra) {
    return R"({"q_values": [20, 80, 200, 400], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0,)"
           R"( "tw_wsel": 5.5, "units": "Metric")" +
           std::string(extra) + "}";
}

std::vector<double> wsel_of(std::string (*bridge)(std::string_view), std::string_view extra) {
    return compute_bridge_rating_curve(read(bridge(extra))).wsel;
}

// Documents that must give the same curve: each pair differs only in a value the
// curve replaces by its default, or in a key it does not use.
struct SameCase {
    const char* name;
    std::string (*bridge)(std::string_view);
    std::string extra_a;
    std::string extra_b;
};

const SameCase same_cases[] = {
    {"KeyQTakesNoPart", energy_bridge, "", R"(, "q": 1000)"},
    {"LevelCountAtLeastTwo", energy_bridge, R"(, "num_slices": 0)", R"(, "num_slices": 2)"},
    {"LevelCountOneAsTwo", energy_bridge, R"(, "num_slices": 1)", R"(, "num_slices": 2)"},
    {"MetricWeirCoefficient", submerged_bridge, R"(, "weir_coeff": -1)", R"(, "weir_coeff": 1.44)"},
    {"OrificeCoefficient", submerged_bridge, R"(, "orifice_coeff": 1e-6)", R"(, "orifice_coeff": 0.5)"},
    {"RectangleRoughness", energy_bridge, R"(, "manning_n": 0)", R"(, "manning_n": 0.03)"},
    {"RectangleRoughnessFloor", energy_bridge, R"(, "manning_n": 0.002)", R"(, "manning_n": 0.01)"},
    {"RectangleWidthFloor", energy_bridge, R"(, "channel_width": 0)", R"(, "channel_width": 0.001)"},
    {"RectangleWidthDefault", energy_bridge, "", R"(, "channel_width": 10)"},
    {"MetricBridgeLength", energy_bridge, "", R"(, "length": 15)"},
    {"SharedBlocksServeBothFaces", energy_bridge,
     R"(, "ineffective_left_station": 2, "ineffective_left_elevation": 5.5)",
     R"(, "ineffective_left_stations_upstream": [2], "ineffective_left_elevations_upstream": [5.5],)"
     R"( "ineffective_left_station_downstream": 2, "ineffective_left_elevation_downstream": 5.5)"},
    {"FacesOwnBlocksWin", energy_bridge,
     R"(, "ineffective_right_stations": [8], "ineffective_right_elevations": [5.5],)"
     R"( "ineffective_right_stations_upstream": [9], "ineffective_right_stations_downstream": [9])",
     R"(, "ineffective_right_stations": [9], "ineffective_right_elevations": [5.5])"},
    // Stations and elevations pair up to the shorter list.
    {"ThreeStationsOneElevation", energy_bridge,
     R"(, "ineffective_left_stations": [2, 3, 4], "ineffective_left_elevation": 5.5)",
     R"(, "ineffective_left_station": 2, "ineffective_left_elevation": 5.5)"},
    {"StationsWithoutElevationsGiveNoBlock", energy_bridge,
     R"(, "ineffective_left_stations": [2], "ineffective_right_station_upstream": 8)", ""},
    // Only xs_up, at 100 m: the interior length runs from it to the default
    // rectangle's station 0, as an upstream section at 0 with a length of 100 gives.
    {"InteriorLengthCountsTheDefaultRectangle", energy_bridge,
     R"(, "xs_up": {"station": 100, "x": [0, 0, 10, 10], "y": [10, 0, 0, 10], "n_stations": [0],)"
     R"( "n_values": [0.03], "unit_system": "Metric"})",
     R"(, "length": 100, "xs_up": {"station": 0, "x": [0, 0, 10, 10], "y": [10, 0, 0, 10],)"
     R"( "n_stations": [0], "n_values": [0.03], "unit_system": "Metric"})"},
};

class BridgeRatingCurveSame : public testing::TestWithParam<SameCase> {};

TEST_P(BridgeRatingCurveSame, GivesTheSameCurve) {
    const SameCase& c = GetParam();
    EXPECT_EQ(wsel_of(c.bridge, c.extra_a), wsel_of(c.bridge, c.extra_b));
}

INSTANTIATE_TEST_SUITE_P(All, BridgeRatingCurveSame, testing::ValuesIn(same_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeRatingCurve, ValuesOfTheEqualCurvesReachTheHydraulics) {
    // Guards the equal-curve cases above against inputs that change nothing at all.
    EXPECT_NE(wsel_of(energy_bridge, ""), wsel_of(energy_bridge, R"(, "length": 200)"));
    EXPECT_NE(wsel_of(energy_bridge, ""), wsel_of(energy_bridge, R"(, "num_slices": 2)"));
    EXPECT_NE(wsel_of(energy_bridge, ""), wsel_of(energy_bridge, R"(, "manning_n": 0.01)"));
    EXPECT_NE(wsel_of(energy_bridge, ""),
              wsel_of(energy_bridge, R"(, "ineffective_left_station": 2, "ineffective_left_elevation": 5.5)"));
    EXPECT_NE(wsel_of(energy_bridge, ""),
              wsel_of(energy_bridge, R"(, "ineffective_left_stations_upstream": [2], "ineffective_left_elevations": [5.5])"));
    EXPECT_NE(wsel_of(submerged_bridge, ""), wsel_of(submerged_bridge, R"(, "weir_coeff": 3)"));
    EXPECT_NE(wsel_of(submerged_bridge, ""), wsel_of(submerged_bridge, R"(, "orifice_coeff": 0.9)"));
}

TEST(BridgeRatingCurve, UsDefaultsAreFiftyFeetAndTwoPointSix) {
    const auto curve = [](std::string_view extra) {
        const std::string text = R"({"q_values": [50, 600, 3000], "low_chord": 15, "high_chord": 18, "z_down": 0,)"
                                 R"( "z_up": 0.5, "tw_wsel": 16, "units": "USCustomary", "low_flow_method": 3)" +
                                 std::string(extra) + "}";
        return compute_bridge_rating_curve(read(text)).wsel;
    };
    EXPECT_EQ(curve(""), curve(R"(, "length": 50, "weir_coeff": 2.6)"));
    EXPECT_NE(curve(""), curve(R"(, "length": 50, "weir_coeff": 3.0)"));
}

TEST(BridgeRatingCurve, SectionWithFewerElevationsThanStationsEndsTheCall) {
    const std::string text = R"({"q_values": [20], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0,)"
                             R"( "tw_wsel": 2, "units": "Metric", "xs_up": {"station": 0, "x": [0, 0, 4, 4],)"
                             R"( "y": [10, 0, 0], "n_stations": [0], "n_values": [0.03], "unit_system": "Metric"}})";
    try {
        compute_bridge_rating_curve_json(text);
        ADD_FAILURE() << "no broken invariant";
    } catch (const BrokenInvariant& b) {
        EXPECT_EQ(b.message, "index out of bounds: the len is 3 but the index is 3");
    }
}

TEST(BridgeRatingCurveJson, ReadingErrorsAreValueErrors) {
    try {
        compute_bridge_rating_curve_json(R"({"q_values": [1]})");
        ADD_FAILURE() << "no reading error";
    } catch (const ValueError& e) {
        EXPECT_EQ(e.message, "Failed to parse BridgeRatingCurveInputs JSON: missing field `low_chord` at line 1 column 17");
    }
}

}  // namespace
}  // namespace velmora::bridge
