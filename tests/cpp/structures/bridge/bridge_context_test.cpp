// Building the SI context of one bridge: chords, length, skew, piers, codes,
// coefficients and face data.
#include "structures/bridge/bridge_context.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bridge_test_support.hpp"
#include "utils/skew.hpp"

namespace velmora::bridge {
namespace {

using geometry::UnitSystem;
using testing::PlainBridge;

// Builds a context around a borrowed interior record with fixed chords 5 and 6, two piers 1 wide
// and no deck, so each test varies only the interior, the units, the params or the caller's
// length.
BridgeContext with_interior(const BridgeInterior& interior, UnitSystem units = UnitSystem::Metric,
                            const BridgeParams& params = {}, double bridge_length = 0.0) {
    return build_bridge_context({.low_chord = 5.0, .high_chord = 6.0, .pier_width = 1.0, .num_piers = 2,
            .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0, .units = units,
            .bridge_length = bridge_length, .deck = nullptr, .interior = &interior}, params);
}

// With no deck the chord arguments become both the minimum and the maximum of their chord, and
// zero block and side widths leave no abutment on either side.
TEST(BridgeContext, ChordsWithoutDeckAreTheArguments) {
    PlainBridge b;
    b.low_chord = 4.0;
    b.high_chord = 5.5;
    const BridgeContext ctx = b.context();
    EXPECT_EQ(ctx.low_chord_min, 4.0);
    EXPECT_EQ(ctx.low_chord_max, 4.0);
    EXPECT_EQ(ctx.high_chord_min, 5.5);
    EXPECT_FALSE(ctx.left_abutment);
    EXPECT_FALSE(ctx.right_abutment);
}

// The deck overrides the chord arguments of 9: the minimum and maximum low chords come from its
// lows (3, 3.5, 3.2) and the high chord minimum from its highs (5, 4.5, 4.8), while its first and
// last stations, 2 and 12, become the default abutment stations.
TEST(BridgeContext, ChordsAndAbutmentStationsFromDeck) {
    const DeckProfile deck{{2.0, 6.0, 12.0}, {3.0, 3.5, 3.2}, {5.0, 4.5, 4.8}};
    BridgeParams params;
    params.abutments.block_width = 4.0;
    const BridgeContext ctx = build_bridge_context({.low_chord = 9.0, .high_chord = 9.0, .pier_width = 0.0,
            .num_piers = 0, .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0,
            .units = UnitSystem::Metric, .bridge_length = 10.0, .deck = &deck, .interior = nullptr}, params);
    EXPECT_EQ(ctx.low_chord_min, 3.0);
    EXPECT_EQ(ctx.low_chord_max, 3.5);
    EXPECT_EQ(ctx.high_chord_min, 4.5);
    ASSERT_TRUE(ctx.deck);
    EXPECT_EQ(ctx.left_abutment->station, 2.0);
    EXPECT_EQ(ctx.right_abutment->station, 12.0);
}

// Without a deck the opening spans 0 to 10, so the block width of 4 gives two abutments 2 wide at
// those ends.
TEST(BridgeContext, NoDeckPutsBlockAbutmentsAtZeroAndTen) {
    PlainBridge b;
    b.params.abutments.block_width = 4.0;
    const BridgeContext ctx = b.context();
    ASSERT_TRUE(ctx.left_abutment && ctx.right_abutment);
    EXPECT_EQ(ctx.left_abutment->station, 0.0);
    EXPECT_EQ(ctx.right_abutment->station, 10.0);
    EXPECT_EQ(ctx.left_abutment->width, 2.0);
}

// One row of the length precedence table; each row fixes which source should win and the length it
// gives after the skew.
struct LengthCase {
    const char* name;
    // The row with 0.001 shows that a very short interior length counts as none and passes to the
    // next source.
    double interior_length;  // m; negative: no interior record
    double caller_length;    // m
    double params_length;    // input units
    UnitSystem units;
    double skew_deg;
    double expected;  // m
};

// Sources are tried in order (interior, caller, params converted by the run's units, then 10 m),
// and the chosen length is divided by the skew factor.
const LengthCase length_cases[] = {
    {"InteriorFirst", 12.0, 8.0, 50.0, UnitSystem::Metric, 0.0, 12.0},
    {"CallerWhenInteriorShort", 0.001, 8.0, 50.0, UnitSystem::Metric, 0.0, 8.0},
    {"ParamsInFeet", -1.0, 0.0, 100.0, UnitSystem::USCustomary, 0.0, 100.0 * 0.3048},
    {"ParamsMetric", -1.0, 0.0, 20.0, UnitSystem::Metric, 0.0, 20.0},
    {"TenMetresWhenNothingGiven", -1.0, 0.0, 0.0, UnitSystem::Metric, 0.0, 10.0},
    // 10 m divided by cos 30°, the skew factor taken from the interior record.
    {"SkewLengthens", 0.0, 0.0, 0.0, UnitSystem::Metric, 30.0, 10.0 / std::cos(30.0 * degrees_to_radians)},
};

class BridgeContextLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(BridgeContextLength, FirstSourceThatAppliesOverSkew) {
    const LengthCase& c = GetParam();
    BridgeParams params;
    params.length = c.params_length;
    BridgeContext ctx;
    // A negative interior length builds with no interior at all, so only the caller's length, the
    // params and the default remain.
    if (c.interior_length < 0) {
        ctx = build_bridge_context({.low_chord = 5.0, .high_chord = 6.0, .pier_width = 0.0, .num_piers = 0,
                .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0,
                .units = c.units, .bridge_length = c.caller_length, .deck = nullptr, .interior = nullptr}, params);
    } else {
        BridgeInterior interior;
        interior.interior_length = c.interior_length;
        interior.skew_deg = c.skew_deg;
        ctx = with_interior(interior, c.units, params, c.caller_length);
    }
    EXPECT_DOUBLE_EQ(ctx.length, c.expected);
}

INSTANTIATE_TEST_SUITE_P(All, BridgeContextLength, ::testing::ValuesIn(length_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// cos 70° is about 0.34, below the floor, so the factor stays at 0.52; a negative angle gives
// exactly 1 rather than cos 10°, about 0.985.
TEST(BridgeContext, SkewFactorIsClampedToItsFloorAndToOne) {
    BridgeInterior interior;
    interior.skew_deg = 70.0;
    EXPECT_EQ(with_interior(interior).skew_factor, 0.52);
    interior.skew_deg = -10.0;
    EXPECT_EQ(with_interior(interior).skew_factor, 1.0);
}

// Raw integer codes from the inputs and the enum values and flag each should become.
struct CodeCase {
    const char* name;
    std::int32_t pier_shape;
    std::int32_t low_flow_method;
    std::int32_t high_flow_method;
    PierShape shape;
    LowFlowMethod method;
    bool high_flow_energy;
};

// Pier shape 3 and low flow method 4 are the last accepted codes; 4 and 5 fall back to the first
// member, and only high flow code 1 selects the energy method.
const CodeCase code_cases[] = {
    {"InRange", 3, 4, 1, PierShape::TwinCylinderNoDiaphragm, LowFlowMethod::Wspro, true},
    {"AboveRange", 4, 5, 2, PierShape::SquareNoseTail, LowFlowMethod::Automatic, false},
    {"Negative", -1, -1, -1, PierShape::SquareNoseTail, LowFlowMethod::Automatic, false},
    {"Zero", 0, 0, 0, PierShape::SquareNoseTail, LowFlowMethod::Automatic, false},
};

class BridgeContextCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(BridgeContextCodes, OutOfRangeCodesTakeTheFirstMember) {
    const CodeCase& c = GetParam();
    PlainBridge b;
    b.pier_shape = c.pier_shape;
    b.params.low_flow_method = c.low_flow_method;
    b.params.high_flow_method = c.high_flow_method;
    const BridgeContext ctx = b.context();
    EXPECT_EQ(ctx.pier_shape, c.shape);
    EXPECT_EQ(ctx.low_flow_method, c.method);
    EXPECT_EQ(ctx.high_flow_energy, c.high_flow_energy);
}

INSTANTIATE_TEST_SUITE_P(All, BridgeContextCodes, ::testing::ValuesIn(code_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two shapes checked for their Yarnell coefficient and drag coefficient pair.
TEST(BridgeContext, PierCoefficientsByShape) {
    EXPECT_EQ(pier_coefficients(PierShape::SquareNoseTail).yarnell_k, 1.25);
    EXPECT_EQ(pier_coefficients(PierShape::SquareNoseTail).drag_coeff, 1.0);
    EXPECT_EQ(pier_coefficients(PierShape::TwinCylinderDiaphragm).yarnell_k, 0.95);
    EXPECT_EQ(pier_coefficients(PierShape::TwinCylinderDiaphragm).drag_coeff, 0.665);
}

// Both 0 and exactly 1e-6 fall back to 0.8, so the cut is at or below one millionth, while 0.6 is
// kept.
TEST(BridgeContext, OrificeCoefficientAtOrBelowOneMillionthFallsBack) {
    PlainBridge b;
    b.orifice_coeff = 0.0;
    EXPECT_EQ(b.context().orifice_coeff, 0.8);
    b.orifice_coeff = 1e-6;
    EXPECT_EQ(b.context().orifice_coeff, 0.8);
    b.orifice_coeff = 0.6;
    EXPECT_EQ(b.context().orifice_coeff, 0.6);
}

// EXPECT_EQ needs the same single division as the code: a US weir coefficient of 2.6 becomes 2.6 /
// 1.8113, about 1.435, while a metric 1.44 passes unchanged.
TEST(BridgeContext, WeirCoefficientToSiByRoundedRatio) {
    BridgeParams params;
    const BridgeContext us = build_bridge_context({.low_chord = 5.0, .high_chord = 6.0, .pier_width = 0.0,
            .num_piers = 0, .pier_shape = 0, .weir_coeff = 2.6, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0,
            .units = UnitSystem::USCustomary, .bridge_length = 0.0, .deck = nullptr, .interior = nullptr}, params);
    EXPECT_EQ(us.weir_coeff, 2.6 / 1.8113);
    PlainBridge metric;
    EXPECT_EQ(metric.context().weir_coeff, 1.44);
}

// Each US length and elevation, the chords, pier width and both inverts, is multiplied by 0.3048.
TEST(BridgeContext, UsValuesInMetres) {
    BridgeParams params;
    const BridgeContext ctx = build_bridge_context({.low_chord = 10.0, .high_chord = 12.0, .pier_width = 2.0,
            .num_piers = 1, .pier_shape = 0, .weir_coeff = 2.6, .orifice_coeff = 0.8, .z_down = 1.0, .z_up = 3.0,
            .units = UnitSystem::USCustomary, .bridge_length = 0.0, .deck = nullptr, .interior = nullptr}, params);
    EXPECT_EQ(ctx.low_chord_min, 10.0 * 0.3048);
    EXPECT_EQ(ctx.high_chord_min, 12.0 * 0.3048);
    EXPECT_EQ(ctx.pier_width, 2.0 * 0.3048);
    EXPECT_EQ(ctx.invert_down, 1.0 * 0.3048);
    EXPECT_EQ(ctx.invert_up, 3.0 * 0.3048);
}

// An empty station list leaves the count of 2 from the options; three stations replace the count
// with 3 and are kept as given.
TEST(BridgeContext, PierStationsOverrideTheCount) {
    BridgeInterior interior;
    interior.pier_stations = std::vector<double>{};
    EXPECT_EQ(with_interior(interior).num_piers, 2);
    interior.pier_stations = std::vector<double>{2.0, 5.0, 8.0};
    const BridgeContext ctx = with_interior(interior);
    EXPECT_EQ(ctx.num_piers, 3);
    EXPECT_EQ(ctx.pier_stations, (std::vector<double>{2.0, 5.0, 8.0}));
}

// Pier stations and ineffective blocks follow the run's US units; each face section follows its
// own unit_system instead.
TEST(BridgeContext, UsFaceDataConvertedEachByItsOwnUnits) {
    BridgeInterior interior;
    interior.pier_stations = std::vector<double>{10.0};
    interior.upstream_ineffective = geometry::IneffectiveFlowAreas{{{10.0, 5.0}}, {}};
    geometry::CrossSection feet = test_support::rectangle(0.0, 0.0);
    feet.unit_system = UnitSystem::USCustomary;
    interior.upstream_section = feet;
    // A section already marked metric is left untouched even in a US run, so its third station
    // stays at 10.
    interior.downstream_section = test_support::rectangle(0.0, 0.0);  // metric stays as it is
    const BridgeContext ctx = with_interior(interior, UnitSystem::USCustomary);
    EXPECT_EQ(ctx.pier_stations, (std::vector<double>{10.0 * 0.3048}));
    ASSERT_TRUE(ctx.upstream_ineffective);
    EXPECT_EQ(ctx.upstream_ineffective->left_blocks[0].station, 10.0 * 0.3048);
    EXPECT_EQ(ctx.upstream_ineffective->left_blocks[0].elevation, 5.0 * 0.3048);
    EXPECT_FALSE(ctx.downstream_ineffective);
    // The section in feet is scaled to metres and then marked metric, so it is never converted
    // twice.
    EXPECT_EQ(ctx.upstream_section->x[2], 10.0 * 0.3048);
    EXPECT_EQ(ctx.upstream_section->unit_system, UnitSystem::Metric);
    EXPECT_EQ(ctx.downstream_section->x[2], 10.0);
}

// In a metric run a section marked in feet is taken as it is, unit system included, and compares
// equal to the input.
TEST(BridgeContext, MetricRunTakesFaceSectionsUnconverted) {
    BridgeInterior interior;
    geometry::CrossSection feet = test_support::rectangle(0.0, 0.0);
    feet.unit_system = UnitSystem::USCustomary;
    interior.upstream_section = feet;
    const BridgeContext ctx = with_interior(interior);
    EXPECT_EQ(ctx.upstream_section, feet);
}

}  // namespace
}  // namespace velmora::bridge
