// Net opening at a face: piers, abutments and the first moment on a rectangle, and
// the opening of a face whose banks are marked, between its abutments and under its deck.
#include "structures/bridge/opening_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "bridge_test_support.hpp"
#include "geometry/processor/blending.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using testing::PlainBridge;
using testing::rectangle_table;

// Rectangle areas interpolate exactly between table rows; what is left is round-off.
constexpr double round_off = 1e-9;

TEST(PierBlockage, UnplacedPiersSpreadOverTheSpan) {
    // Span 0..10, w 1: u = 10 - 1 = 9, stations 0.5 + 9/3 = 3.5 and 0.5 + 18/3 = 6.5.
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 2;
    EXPECT_EQ(pier_blockage_width(b.context()), 2.0);
    b.num_piers = 0;
    EXPECT_EQ(pier_blockage_width(b.context()), 0.0);
}

TEST(PierBlockage, PiersOutsideTheSpanDoNotCount) {
    BridgeInterior interior;
    interior.pier_stations = std::vector<double>{-5.0, 5.0};
    const BridgeContext ctx = build_bridge_context({.low_chord = 5.0, .high_chord = 6.0, .pier_width = 1.0,
            .num_piers = 0, .pier_shape = 0, .weir_coeff = 1.44, .orifice_coeff = 0.8, .z_down = 0.0, .z_up = 0.0,
            .units = geometry::UnitSystem::Metric, .bridge_length = 10.0, .deck = nullptr, .interior = &interior},
            BridgeParams{});
    EXPECT_EQ(pier_blockage_width(ctx), 1.0);
}

// The evenly spaced piers counted one by one, as the method states it: the reference
// that the bisections must match to the bit.
double piers_one_by_one(double start, double end, double w, std::int64_t n) {
    const double u = std::fmax(std::fmax(end - start, 0.001) - w, w);
    std::int64_t count = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const double s = start + w / 2 + static_cast<double>(i) * u / (static_cast<double>(n) + 1);
        if (start < s + w / 2 && s - w / 2 < end) ++count;
    }
    return w * static_cast<double>(count);
}

struct PierCountCase {
    const char* name;
    double start, end;  // deck span, m
    double pier_width;  // m
    std::int32_t num_piers;
};
const PierCountCase pier_count_cases[] = {
    {"OnePier", 0.0, 10.0, 1.0, 1},
    {"ManyNarrowPiers", 0.0, 10.0, 0.01, 999},
    {"WiderThanTheSpan", 0.0, 10.0, 30.0, 1000},   // only the first third reach into it
    {"NegativeWidth", 2.0, 7.5, -0.4, 77},
    {"ZeroWidth", -3.0, 3.0, 0.0, 5},
    {"TinySpan", 100.0, 100.0001, 0.25, 4096},
    {"WideSpanOddCount", -1234.5, 9876.25, 3.3, 65535},
};
class EvenlySpacedPiers : public ::testing::TestWithParam<PierCountCase> {};
TEST_P(EvenlySpacedPiers, CountTheSameAsPierByPier) {
    const PierCountCase& c = GetParam();
    const DeckProfile deck{{c.start, c.end}, {5.0, 5.0}, {6.0, 6.0}};
    PlainBridge b;
    b.pier_width = c.pier_width;
    b.num_piers = c.num_piers;
    EXPECT_EQ(pier_blockage_width(b.context(&deck)), piers_one_by_one(c.start, c.end, c.pier_width, c.num_piers));
}
INSTANTIATE_TEST_SUITE_P(All, EvenlySpacedPiers, ::testing::ValuesIn(pier_count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PierBlockage, LargestPierCountIsCountedNotWalked) {
    // Span 0..10, w 30: u = max(10 - 30, 30) = 30, pier i at 15 + 30 i / 2^31, inside
    // while 30 i / 2^31 < 10, that is for i up to 715827882 (2^31 / 3 = 715827882.67).
    PlainBridge b;
    b.pier_width = 30.0;
    b.num_piers = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(pier_blockage_width(b.context()), 30.0 * 715827882.0);
    // w 1: u = 9, every pier stands between 0.5 and 9.5.
    b.pier_width = 1.0;
    EXPECT_EQ(pier_blockage_width(b.context()), 2147483647.0);
}

TEST(NetOpening, RectangleTwoMetresDeep) {
    // 10 m wide, z 2 above the invert: A_n = 20, T_n = 10, M_n = 10 × 2² / 2 = 20.
    const auto table = rectangle_table(10.0, 0.0);
    const NetOpening n = net_opening_properties(table, 2.0, 0.0, PlainBridge{}.context(), Face::Upstream);
    EXPECT_NEAR(n.area, 20.0, round_off);
    EXPECT_NEAR(n.top_width, 10.0, round_off);
    EXPECT_NEAR(n.first_moment, 20.0, round_off);
}

TEST(NetOpening, PiersAndAbutmentTakeTheirShare) {
    // One pier 1 wide and a left abutment 2 wide without top, z 2: A_n = 20 - 2 - 4
    // = 14, T_n = 10 - 1 - 2 = 7, M_n = 14 / 20 × 20 = 14.
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 1;
    b.params.abutments.left.width = 2.0;
    const auto table = rectangle_table(10.0, 0.0);
    const NetOpening n = net_opening_properties(table, 2.0, 0.0, b.context(), Face::Downstream);
    EXPECT_NEAR(n.area, 14.0, round_off);
    EXPECT_NEAR(n.top_width, 7.0, round_off);
    EXPECT_NEAR(n.first_moment, 14.0, round_off);
}

TEST(NetOpening, EmptyTableHasNoMomentAndFloors) {
    const NetOpening n = net_opening_properties({}, 2.0, 0.0, PlainBridge{}.context(), Face::Upstream);
    EXPECT_EQ(n.area, 1e-5);
    EXPECT_EQ(n.top_width, 0.001);
    EXPECT_EQ(n.first_moment, 0.5 * 2.0 * 1e-5);  // no face area: a rectangle of depth 2
}

// Class A's balance reads the force and the conveyance from one look at the face,
// and the first moment from the row sums its context keeps: both give the bits of the
// separate reads and of the row-by-row scan. One pier 1 wide and a left abutment 2
// wide on the 10 m rectangle, z 2: A_n = 14, M_n = 14 (as above).
TEST(NetOpening, OneLookGivesTheForceAndTheFlowOfSeparateReads) {
    PlainBridge b;
    b.pier_width = 1.0;
    b.num_piers = 1;
    b.params.abutments.left.width = 2.0;
    const BridgeContext ctx = b.context();
    BridgeContext scanned = b.context();
    scanned.memo = ContextMemo(false);
    const auto table = geometry::build_property_table(test_support::rectangle(0.0, 0.0, {.width = 10.0}), 101);
    const std::span<const double> sums = face_moment_sums(table, ctx);
    ASSERT_EQ(sums.size(), table.size());
    EXPECT_TRUE(face_moment_sums(table, scanned).empty());
    for (const double z : {0.5, 2.0, 3.33, 9.9, 12.0}) {
        const NetOpeningAndFlow both = face_opening_and_flow(table, z, ctx, Face::Upstream, sums);
        const NetOpening apart = face_opening(table, z, scanned, Face::Upstream);
        EXPECT_EQ(both.opening.area, apart.area) << z;
        EXPECT_EQ(both.opening.top_width, apart.top_width) << z;
        EXPECT_EQ(both.opening.first_moment, apart.first_moment) << z;
        EXPECT_EQ(face_opening(table, z, ctx, Face::Upstream).first_moment, apart.first_moment) << z;
        EXPECT_EQ(both.conveyance, net_opening_conveyance(table, z, 0.0, scanned, Face::Upstream)) << z;
    }
    EXPECT_NEAR(face_opening_and_flow(table, 2.0, ctx, Face::Upstream, sums).opening.first_moment, 14.0, round_off);
    // A table longer than the kept sums is scanned.
    EXPECT_TRUE(face_moment_sums(rectangle_table(10.0, 0.0), ctx).empty());
}

TEST(NetOpening, ConveyanceScaledByOpenShare) {
    // Half the width blocked by an abutment: half the face conveyance.
    PlainBridge b;
    b.params.abutments.right.width = 5.0;
    const auto table = rectangle_table(10.0, 0.0);
    const double k = geometry::lookup_properties(table, 2.0).conveyance;
    EXPECT_NEAR(net_opening_conveyance(table, 2.0, 0.0, b.context(), Face::Upstream), k * 0.5, k * 1e-12);
}

// A channel 20 m wide and 2 m deep (40 to 60 m, its banks marked) in a flat floodplain
// 2 m above its bed, walls at 0 and 100 m; at z = 3 the face holds 20 × 3 = 60 m² in
// the channel and 40 × 1 = 40 m² on each side.
geometry::CrossSection marked_valley() {
    geometry::CrossSection s = test_support::rectangle(0.0, 0.0);
    s.x = {0, 0, 40, 40, 60, 60, 100, 100};
    s.y = {4, 2, 2, 0, 0, 2, 2, 4};
    s.is_overbank = std::vector<bool>{true, true, true, false, false, true, true, true};
    return s;
}

struct MarkedOpeningCase {
    const char* name;
    std::optional<double> left_station, right_station;  // abutments 20 m wide
    std::optional<DeckProfile> deck;
    double area;  // m² at z = 3
    std::optional<double> top = 10.0;  // the abutments' top elevation: above the water
};

const MarkedOpeningCase marked_opening_cases[] = {
    // Open across the face: the whole face, not the channel's 60 m².
    {"SpansTheFloodplain", std::nullopt, std::nullopt, std::nullopt, 140.0},
    // Between the abutments' inner ends, 30 and 70 m: 60 + 2 × 10.
    {"BetweenPlacedAbutments", 10.0, 90.0, std::nullopt, 80.0},
    // Between 45 and 55 m, no ground point in between: 10 × 3.
    {"NarrowerThanTheChannel", 25.0, 75.0, std::nullopt, 30.0},
    // Without tops the same: they stand outside the opening, and the water over their
    // footprints is not taken from it a second time.
    {"AbutmentsWithoutTopsStandOutsideIt", 10.0, 90.0, std::nullopt, 80.0, std::nullopt},
    // Under a deck from 20 to 80 m: 60 + 2 × 20.
    {"UnderTheDeck", std::nullopt, std::nullopt, DeckProfile{{20.0, 80.0}, {5.0, 5.0}, {6.0, 6.0}}, 100.0},
};

class MarkedOpening : public ::testing::TestWithParam<MarkedOpeningCase> {};

TEST_P(MarkedOpening, GrossAreaIsWhatLiesWithinTheOpening) {
    // The top width is the opening's mean width over the 3 m of depth.
    const MarkedOpeningCase& c = GetParam();
    BridgeInterior interior;
    interior.upstream_section = marked_valley();
    interior.downstream_section = marked_valley();
    PlainBridge b;
    b.interior = &interior;
    if (c.left_station) b.params.abutments.left = {.width = 20.0, .station = c.left_station, .top_elevation = c.top};
    if (c.right_station) b.params.abutments.right = {.width = 20.0, .station = c.right_station, .top_elevation = c.top};
    const auto table = geometry::build_property_table(marked_valley(), 100);
    const BridgeContext ctx = b.context(c.deck ? &*c.deck : nullptr);
    for (const Face face : {Face::Upstream, Face::Downstream}) {
        const NetOpening n = net_opening_properties(table, 3.0, 0.0, ctx, face);
        EXPECT_NEAR(n.area, c.area, round_off);
        EXPECT_NEAR(n.top_width, c.area / 3.0, round_off);
    }
}

INSTANTIATE_TEST_SUITE_P(All, MarkedOpening, ::testing::ValuesIn(marked_opening_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetOpening, MomentOfAnOpeningCutFromTheFaceFromItsSums) {
    // Abutments ending at 45 and 55 m cut the opening to a rectangle 10 m wide, whose
    // first moment at 3 m depth is 10 × 3² / 2 = 45 m³. The builder keeps its table's
    // row sums; the moment read from them is the one summed row by row, to the bit.
    BridgeInterior interior;
    interior.upstream_section = marked_valley();
    interior.downstream_section = marked_valley();
    PlainBridge b;
    b.interior = &interior;
    b.params.abutments.left = {.width = 20.0, .station = 25.0, .top_elevation = 10.0};
    b.params.abutments.right = {.width = 20.0, .station = 75.0, .top_elevation = 10.0};
    const BridgeContext ctx = b.context();
    ASSERT_TRUE(ctx.upstream_opening);
    const geometry::PropertyTable& opening = *ctx.upstream_opening;
    ASSERT_EQ(ctx.upstream_opening_moments.size(), opening.size());
    const auto table = geometry::build_property_table(marked_valley(), 100);
    EXPECT_NEAR(net_opening_properties(table, 3.0, 0.0, ctx, Face::Upstream).first_moment, 45.0, round_off);
    for (const double z : {-1.0, 0.5, 3.0, 3.7, 9.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(geometry::first_moment_of_area(opening, ctx.upstream_opening_moments, z),
                  geometry::first_moment_of_area(opening, z))
            << z;
    }
    EXPECT_TRUE(opening_moment_sums(nullptr).empty());
}

TEST(CriticalSpecificForce, RectangleAtCriticalDepth) {
    // q = 20 / 10 = 2 m²/s: d_c = (q² / g)^(1/3); the force is Q² / (g b d_c) + b d_c² / 2.
    const auto table = rectangle_table(10.0, 0.0);
    const double d_c = std::cbrt(4.0 / gravity);
    const BridgeContext ctx = PlainBridge{}.context();
    EXPECT_NEAR(opening_critical_depth(table, 0.0, 20.0, ctx, Face::Upstream), d_c, 1e-6);
    EXPECT_NEAR(critical_specific_force(table, 0.0, 20.0, ctx, Face::Upstream),
                400.0 / (gravity * 10.0 * d_c) + 5.0 * d_c * d_c, 1e-6);
}

TEST(SubcriticalApproach, CriticalLevelOverTheWholeFace) {
    // Q = 20 over the 10 m rectangle: critical depth (4 / g)^(1/3), about 0.742 m. From
    // a supercritical level the search rises to it; a subcritical level stands.
    const auto table = rectangle_table(10.0, 0.0);
    const BridgeContext ctx = PlainBridge{}.context();
    const double d_c = std::cbrt(4.0 / gravity);
    EXPECT_NEAR(subcritical_approach_level(table, 20.0, 0.2, ctx, Face::Upstream), d_c, 1e-6);
    EXPECT_EQ(subcritical_approach_level(table, 20.0, 1.0, ctx, Face::Upstream), 1.0);
    EXPECT_EQ(subcritical_approach_level(table, 0.0, 0.2, ctx, Face::Upstream), 0.2);
}

TEST(PressureFlowArea, NoGateUnderAChordBelowTheUpstreamBed) {
    // The chord at 0.6 under an upstream bed at 1: the table's floor 5 cm over its bed
    // lent the face 10 × 0.05 = 0.5 m² under the chord; the orifice stands for a closed
    // gap.
    PlainBridge b;
    b.low_chord = 0.6;
    b.z_up = 1.0;
    EXPECT_LT(pressure_flow_area(b.context(), rectangle_table(10.0, 1.0), rectangle_table(10.0, 0.0)), 0.001);
}

TEST(CriticalSpecificForce, NoDischargeIsTheMomentAtTheInvert) {
    const auto table = rectangle_table(10.0, 0.0);
    EXPECT_EQ(critical_specific_force(table, 0.0, 0.0, PlainBridge{}.context(), Face::Upstream), 0.0);
}

TEST(NetOpeningArea, RectangleUnderTheLowChordLessPiers) {
    // Low chord 3 over invert 0.5: 10 × 2.5 = 25, less a pier 1 × 2.5: 22.5 m².
    PlainBridge b;
    b.low_chord = 3.0;
    b.pier_width = 1.0;
    b.num_piers = 1;
    const auto table = rectangle_table(10.0, 0.0);
    EXPECT_DOUBLE_EQ(net_opening_area(b.context(), table, 0.5, Face::Upstream), 22.5);
}

// A face on a bed at 0 from 0 to 10 with a bank rising 1 in 1 from 10 to 20 (a wall
// at 0): a pier 2 wide at station 11 stands on the toe of the bank, a right abutment
// 5 wide at station 20 without a top on the bank, one 2 wide at station 2 on the bed.
BridgeInterior bank_interior() {
    BridgeInterior interior;
    geometry::CrossSection s;
    s.x = {0.0, 0.0, 10.0, 20.0};
    s.y = {10.0, 0.0, 0.0, 10.0};
    s.n_stations = {0.0};
    s.n_values = {0.03};
    interior.upstream_section = s;
    interior.downstream_section = s;
    interior.pier_stations = std::vector<double>{11.0};
    return interior;
}

struct BankCase {
    const char* name;
    double level;
    double pier_area, pier_width;          // by hand
    double abutment_area, abutment_width;  // by hand, the right abutment on the bank
};
const BankCase bank_cases[] = {
    // Level 1: the pier over 10..12 stands on ground rising 0 to 2: wet from 10 to 11,
    // a triangle 1 wide and 1 deep; the abutment over 15..20 (ground 5 to 10) is dry.
    {"Trickle", 1.0, 0.5, 1.0, 0.0, 0.0},
    // Level 2: the pier wet over its whole width, 2 to 0 deep: 2.
    {"PierWetAcross", 2.0, 2.0, 2.0, 0.0, 0.0},
    // Level 7: the pier 7 to 5 deep: 12; the abutment wet from 15 to 17, 2 to 0 deep: 2.
    {"AbutmentToeWet", 7.0, 12.0, 2.0, 2.0, 2.0},
};
class OnTheBank : public ::testing::TestWithParam<BankCase> {};
TEST_P(OnTheBank, TakesOnlyTheWaterStandingThere) {
    const BankCase& c = GetParam();
    const BridgeInterior interior = bank_interior();
    PlainBridge b;
    b.pier_width = 2.0;
    b.interior = &interior;
    b.params.abutments.right.width = 5.0;
    b.params.abutments.right.station = 20.0;
    const BridgeContext ctx = b.context();
    const PierBlockage piers = pier_blockage_at(ctx, Face::Upstream, c.level);
    EXPECT_NEAR(piers.area, c.pier_area, 1e-12);
    EXPECT_NEAR(piers.width, c.pier_width, 1e-12);
    const geometry::PropertyTable table = geometry::build_property_table(*interior.upstream_section, 1001);
    const geometry::PropertyRow face = geometry::lookup_properties(table, c.level);
    const NetOpening n = net_opening_properties(table, c.level, 0.0, ctx, Face::Upstream);
    EXPECT_NEAR(n.area, face.area - c.pier_area - c.abutment_area, 1e-6);
    EXPECT_LE(n.top_width, face.top_width - c.pier_width - c.abutment_width + 1e-6);
    EXPECT_GT(n.top_width, 0.001);
}
INSTANTIATE_TEST_SUITE_P(All, OnTheBank, ::testing::ValuesIn(bank_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Abutments, BlockWidthStandsAtTheEndsOfTheFaceSections) {
    // Without a deck the halves of a block width stand at the sections' ends, 0 and
    // 20 m: at level 2 the left half (0..2 on the bed) takes 2 × 2, the right half
    // (18..20 on the bank, ground 8 to 10) nothing.
    const BridgeInterior interior = bank_interior();
    PlainBridge b;
    b.interior = &interior;
    b.params.abutments.block_width = 4.0;
    const BridgeContext ctx = b.context();
    ASSERT_TRUE(ctx.left_abutment && ctx.right_abutment);
    EXPECT_EQ(ctx.left_abutment->station, 0.0);
    EXPECT_EQ(ctx.right_abutment->station, 20.0);
    const geometry::PropertyTable table = geometry::build_property_table(*interior.upstream_section, 1001);
    const NetOpening n = net_opening_properties(table, 2.0, 0.0, ctx, Face::Upstream);
    EXPECT_NEAR(n.area, geometry::lookup_properties(table, 2.0).area - 4.0, 1e-6);
}

}  // namespace
}  // namespace velmora::bridge
