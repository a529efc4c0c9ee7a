// Area, perimeter and top width of every barrel shape on sections worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "structures/culvert/barrel_geometry.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::culvert {
namespace {

constexpr double pi = std::numbers::pi;
// The integrated shapes sum 64 slices; closed forms agree to round-off.
constexpr double round_off = 1e-9;

struct ShapeCase {
    const char* name;
    CulvertShape shape;
    double span, rise, depth;
    double area, perimeter, top_width;
};

const ShapeCase shape_cases[] = {
    // Circle of diameter 4: half full is half the disc, half the circumference.
    {"CircleHalf", CulvertShape::Circular, 9.0, 4.0, 2.0, 2.0 * pi, 2.0 * pi, 4.0},
    {"CircleFull", CulvertShape::Circular, 9.0, 4.0, 4.0, 4.0 * pi, 4.0 * pi, 0.0},
    {"CircleAboveCrown", CulvertShape::Circular, 9.0, 4.0, 7.0, 4.0 * pi, 4.0 * pi, 0.0},
    {"CircleDry", CulvertShape::Circular, 9.0, 4.0, 0.0, 0.0, 0.0, 0.0},
    // Box 3 x 2: floor and two walls below full, the roof counts once full.
    {"BoxPart", CulvertShape::Box, 3.0, 2.0, 1.0, 3.0, 5.0, 3.0},
    {"BoxFull", CulvertShape::Box, 3.0, 2.0, 2.0, 6.0, 10.0, 0.0},
    {"BoxNegativeDepth", CulvertShape::Box, 3.0, 2.0, -1.0, 0.0, 0.0, 0.0},
    // Parabolic arch 36 x 16 at 12: w = 36 sqrt(1/4) = 18, area 384 (1 - 1/8) = 336,
    // perimeter 36 + 2 sqrt(9² + 12²) = 66.
    {"ParabolicPart", CulvertShape::ParabolicArch, 36.0, 16.0, 12.0, 336.0, 66.0, 18.0},
    // Full 6 x 3: k = 2, s = sqrt 5; floor 6 plus the arc 3 (sqrt 5 + ln(2 + sqrt 5) / 2).
    {"ParabolicFull", CulvertShape::ParabolicArch, 6.0, 3.0, 3.0, 12.0,
     6.0 + 3.0 * (std::sqrt(5.0) + std::log(2.0 + std::sqrt(5.0)) / 2.0), 0.0},
    // Tabulated arch: the template row at 3.58, and the same row on a half-size barrel
    // (area scales by 1/4, the curved perimeter by 1/2 on a floor of 14).
    {"TableRow", CulvertShape::TabulatedArch, 28.0, 6.0, 3.58, 96.676, 36.374, 24.42},
    {"TableHalfSize", CulvertShape::TabulatedArch, 14.0, 3.0, 1.79, 24.169, 18.187, 12.21},
    {"TableFull", CulvertShape::TabulatedArch, 28.0, 6.0, 6.5, 139.274, 61.565, 0.0},
    // Crowned box 12 x 8: crown rise 3, springline 5; below it a box whose first slice
    // starts from width 0: (6 + 63 x 12) x 5/64 = 59.53125; perimeter 2 (5 - 5/64) +
    // 2 sqrt(6² + (5/64)²) for the first slice's slanted floor.
    {"CrownedBoxWalls", CulvertShape::CrownedBox, 12.0, 8.0, 5.0, 59.53125,
     2.0 * (5.0 - 5.0 / 64.0) + 2.0 * std::sqrt(36.0 + 25.0 / 4096.0), 12.0},
};

class ShapeGeometry : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeGeometry, AreaPerimeterTopWidth) {
    const ShapeCase& c = GetParam();
    EXPECT_NEAR(culvert_area(c.shape, c.span, c.rise, c.depth), c.area, round_off);
    EXPECT_NEAR(culvert_perimeter(c.shape, c.span, c.rise, c.depth), c.perimeter, round_off);
    EXPECT_NEAR(culvert_top_width(c.shape, c.span, c.rise, c.depth), c.top_width, round_off);
}

INSTANTIATE_TEST_SUITE_P(All, ShapeGeometry, testing::ValuesIn(shape_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WidthCase {
    const char* name;
    CulvertShape shape;
    double span, rise, depth, top_width;
};

const WidthCase width_cases[] = {
    // Crowned box 12 x 8: crown radius 1.5 + 144/24 = 7.5; at 6.5, u = 1.5 below the
    // crown top: 2 sqrt(2 x 7.5 x 1.5 - 2.25) = 9.
    {"CrownedBoxCrown", CulvertShape::CrownedBox, 12.0, 8.0, 6.5, 9.0},
    {"CrownedBoxSpringline", CulvertShape::CrownedBox, 12.0, 8.0, 5.0, 12.0},
    // Span 2, rise 8: a crown rise of 3 over a radius of 5/3, so the circle is wider
    // than the span until 1/3 below the crown top (2 sqrt(10/9 - 1/9) = 2); the width
    // holds at the span up to 23/3 and falls after.
    {"CrownedBoxNarrowHeld", CulvertShape::CrownedBox, 2.0, 8.0, 23.0 / 3.0, 2.0},
    {"CrownedBoxNarrowTop", CulvertShape::CrownedBox, 2.0, 8.0, 7.9, 2.0 * std::sqrt(2.0 * (5.0 / 3.0) * 0.1 - 0.01)},
    // Ellipse 6 x 4: at 0.4 and 3.6, 6 sqrt(1 - 0.8²) = 3.6; at mid height the span.
    {"EllipseLow", CulvertShape::Elliptical, 6.0, 4.0, 0.4, 3.6},
    {"EllipseHigh", CulvertShape::Elliptical, 6.0, 4.0, 3.6, 3.6},
    {"EllipseMid", CulvertShape::Elliptical, 6.0, 4.0, 2.0, 6.0},
    // Round invert 6 x 10: a half-circle invert of radius 3 (2 sqrt(9 - 2.4²) = 3.6 at
    // 0.6), walls 6 apart from 3 to the springline 10 - 2.45 = 7.55.
    {"RoundInvertArc", CulvertShape::RoundInvertCrownedBox, 6.0, 10.0, 0.6, 3.6},
    {"RoundInvertWallLow", CulvertShape::RoundInvertCrownedBox, 6.0, 10.0, 3.0, 6.0},
    {"RoundInvertWallHigh", CulvertShape::RoundInvertCrownedBox, 6.0, 10.0, 7.55, 6.0},
    {"RoundInvertCrownTop", CulvertShape::RoundInvertCrownedBox, 6.0, 10.0, 10.0, 0.0},
    // Span 10, rise 5: the invert arc stops at 2.25, narrower than the span.
    {"RoundInvertArcStops", CulvertShape::RoundInvertCrownedBox, 10.0, 5.0, 2.25,
     2.0 * std::sqrt(25.0 - 2.75 * 2.75)},
    {"RoundInvertAboveArc", CulvertShape::RoundInvertCrownedBox, 10.0, 5.0, 2.2500001, 10.0},
};

class ShapeTopWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(ShapeTopWidth, AtDepth) {
    const WidthCase& c = GetParam();
    EXPECT_NEAR(culvert_top_width(c.shape, c.span, c.rise, c.depth), c.top_width, round_off);
}

INSTANTIATE_TEST_SUITE_P(All, ShapeTopWidth, testing::ValuesIn(width_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CulvertShapeCode, OutsideZeroToSixIsCircular) {
    for (const int code : {7, 255, -1}) EXPECT_EQ(culvert_shape(code), CulvertShape::Circular) << code;
    EXPECT_EQ(culvert_shape(6), CulvertShape::RoundInvertCrownedBox);
}

TEST(BarrelGeometry, DepthNotANumberIsAFullBarrel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(culvert_area(CulvertShape::Box, 3.0, 2.0, nan), 6.0);
    EXPECT_EQ(culvert_perimeter(CulvertShape::Box, 3.0, 2.0, nan), 10.0);
}

TEST(BarrelGeometry, CrownOfANonFiniteBarrelEndsTheCallOnlyWhereItIsUsed) {
    // The crown is computed with the barrel, but only a depth that needs it fails:
    // a dry barrel has no area and no width whatever its span.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const CulvertShape shape : {CulvertShape::CrownedBox, CulvertShape::RoundInvertCrownedBox}) {
        EXPECT_EQ(culvert_area(shape, inf, 8.0, 0.0), 0.0);
        EXPECT_EQ(culvert_perimeter(shape, 12.0, nan, -1.0), 0.0);
        EXPECT_EQ(culvert_top_width(shape, inf, 8.0, 9.0), 0.0);
        EXPECT_THROW(culvert_area(shape, inf, 8.0, 1.0), BrokenInvariant);
        EXPECT_THROW(culvert_perimeter(shape, 12.0, inf, 1.0), BrokenInvariant);
        EXPECT_THROW(culvert_top_width(shape, nan, 8.0, 1.0), BrokenInvariant);
        EXPECT_THROW(culvert_wetted_perimeter(shape, inf, 8.0, 2.0, 1.0), BrokenInvariant);
    }
    // The ellipse has no crown to compute.
    EXPECT_EQ(culvert_top_width(CulvertShape::Elliptical, inf, 4.0, 2.0), inf);
}

TEST(BarrelGeometry, FullIntegratedShapesCloseAtTheCrown) {
    // An ellipse's trapezoid area lies just below pi a b, its polyline perimeter just
    // below Ramanujan's; 64 slices put both within about a percent.
    const double area = culvert_area(CulvertShape::Elliptical, 6.0, 4.0, 4.0);
    EXPECT_NEAR(area, pi * 3.0 * 2.0, 0.01 * pi * 6.0);
    EXPECT_LT(area, pi * 6.0);
    const double h = 1.0 / 25.0;  // ((a - b) / (a + b))²
    const double ramanujan = pi * 5.0 * (1.0 + 3.0 * h / (10.0 + std::sqrt(4.0 - 3.0 * h)));
    EXPECT_NEAR(culvert_perimeter(CulvertShape::Elliptical, 6.0, 4.0, 4.0), ramanujan, 0.01 * ramanujan);
}

TEST(TableShapeProperty, FloorAndUnknownQuantity) {
    EXPECT_EQ(table_shape_property(14.0, 3.0, 0.0, "perimeter"), 14.0);
    EXPECT_EQ(table_shape_property(14.0, 3.0, 0.0, "area"), 0.0);
    EXPECT_EQ(table_shape_property(14.0, 3.0, 1.0, "volume"), 0.0);
    // Halfway between the rows at 0.25 and 0.74 of the template.
    EXPECT_NEAR(table_shape_property(28.0, 6.0, 0.495, "area"), (7.0 + 20.733) / 2.0, round_off);
}

struct BlockedCase {
    const char* name;
    double depth, blocked, wetted;
};

// Box 3 x 2 flowing 1.5 deep.
const BlockedCase blocked_cases[] = {
    {"SedimentSurfaceAndWalls", 1.5, 0.5, 5.0},  // surface 3 plus two walls of 1
    {"NoSediment", 1.5, 0.0, 6.0},               // floor 3 plus two walls of 1.5
    {"SedimentAtWater", 1.5, 1.5, 0.0},
    {"SedimentAboveWater", 1.5, 1.8, 0.0},
    {"SedimentAboveRise", 2.0, 5.0, 0.0},
    {"FullOverSediment", 2.0, 0.5, 10.0 - 4.0 + 3.0},  // closed 10 less floor part 4, plus surface 3
    {"DryBarrel", 0.0, -1.0, 0.0},
};

class WettedAboveBlocked : public testing::TestWithParam<BlockedCase> {};

TEST_P(WettedAboveBlocked, BoxThreeByTwo) {
    const BlockedCase& c = GetParam();
    EXPECT_EQ(culvert_wetted_perimeter(CulvertShape::Box, 3.0, 2.0, c.depth, c.blocked), c.wetted);
}

INSTANTIATE_TEST_SUITE_P(All, WettedAboveBlocked, testing::ValuesIn(blocked_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::culvert
