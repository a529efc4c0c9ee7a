// Blended tables of interpolated sections, the first moment of area and specific force.
#include "geometry/processor/blending.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sections.hpp"
#include "utils/units.hpp"

namespace velmora::geometry {
namespace {

using namespace testing_sections;


// Rectangle 10 m wide with its bed at 0 and walls to 5 m, levels 0..5.
PropertyTable narrow() { return build_property_table(rectangle(0, 0, low_walls), 6); }
// Rectangle 20 m wide with its bed at 1 and walls to 4 m: a depth range of 3.
PropertyTable wide() { return build_property_table(metric_section({0, 0, 20, 20}, {4, 1, 1, 4}), 4); }

TEST(Blend, TwoRectanglesMixByWeight) {
    // Weight 0.25 on the wide table: thalweg 1 × 0.25 + 0 × 0.75; the narrow table's
    // range 5 sets the step 5 / (6 - 1) = 1, the wide one is extrapolated above 3.
    const BlendedTable blended = blend_property_tables(narrow(), 0, wide(), 1, 0.25, 6);
    EXPECT_EQ(blended.thalweg, 0.25);
    ASSERT_EQ(blended.table.size(), 6u);
    for (int i = 1; i < 6; ++i) {
        const PropertyRow& r = blended.table[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.wsel, i + 0.25);
        // Areas 20 d and 10 d at depth d.
        expect_close(r.area, 20 * i * 0.25 + 10 * i * 0.75);
        expect_close(r.top_width, 12.5);
        expect_close(r.effective_channel_area, r.area);
    }
    // Depth 0 is looked up 5 cm above each bed: areas 1 and 0.5.
    EXPECT_EQ(blended.table[0].wsel, 0.25);
    expect_close(blended.table[0].area, 1 * 0.25 + 0.5 * 0.75);
}

TEST(Blend, WithItselfResamplesAtEqualDepths) {
    const PropertyTable table = narrow();
    for (double w : {0.0, 0.3, 1.0}) {
        const BlendedTable blended = blend_property_tables(table, 0, table, 0, w, 6);
        EXPECT_EQ(blended.thalweg, 0);
        ASSERT_EQ(blended.table.size(), 6u);
        expect_row(blended.table[0], {0, 0.5, 0.6, 10, lookup_properties(table, 0.05).conveyance, 0.5, 0.5, 0.5});
        for (std::size_t i = 1; i < 6; ++i) expect_row(blended.table[i], {table[i].wsel, table[i].area,
                                                                          table[i].wetted_perimeter, table[i].top_width,
                                                                          table[i].conveyance, table[i].channel_area,
                                                                          table[i].effective_area,
                                                                          table[i].effective_channel_area});
    }
}

// Six rows at depths 0..5 m: the rows of the wide table (bed 1) looked up there.
void expect_wide_table_at_unit_depths(const BlendedTable& blended) {
    EXPECT_EQ(blended.thalweg, 1);
    ASSERT_EQ(blended.table.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        PropertyRow expected = lookup_properties(wide(), 1 + static_cast<double>(i));
        expected.wsel = 1 + static_cast<double>(i);
        EXPECT_EQ(blended.table[i], expected);
    }
}

TEST(Blend, WeightOneIsTableBAtItsDepths) {
    expect_wide_table_at_unit_depths(blend_property_tables(narrow(), 0, wide(), 1, 1, 6));
}

// Weight 0 gives table a's rows, yet the deeper table b (range 5 against a's 3)
// still sets the step 5 / (6 - 1) = 1: a is extrapolated above its top at 4.
TEST(Blend, WeightZeroIsTableAAtTheDeeperTablesSteps) {
    expect_wide_table_at_unit_depths(blend_property_tables(wide(), 1, narrow(), 0, 0, 6));
}

// An empty table counts a depth range of 10 and answers zero rows.
TEST(Blend, EmptyTableAContributesNothing) {
    const BlendedTable blended = blend_property_tables({}, 0, narrow(), 0, 0.5, 3);
    ASSERT_EQ(blended.table.size(), 3u);
    const double depths[] = {0, 5, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        PropertyRow b = lookup_properties(narrow(), depths[i]);
        EXPECT_EQ(blended.table[i].wsel, depths[i]);
        EXPECT_EQ(blended.table[i].area, b.area * 0.5);
        EXPECT_EQ(blended.table[i].conveyance, b.conveyance * 0.5);
    }
}

TEST(Blend, NoSlicesGivesOnlyTheThalweg) {
    const BlendedTable blended = blend_property_tables(narrow(), 2, wide(), 4, 0.5, 0);
    EXPECT_TRUE(blended.table.empty());
    EXPECT_EQ(blended.thalweg, 3);
}

// One slice is one row at depth 0: the step is not range / 0, whose product with
// 0 would make the row's wsel NaN and every later lookup of the section NaN.
TEST(Blend, OneSliceIsOneRowAtTheThalweg) {
    const BlendedTable blended = blend_property_tables(narrow(), 0, wide(), 1, 0.5, 1);
    ASSERT_EQ(blended.table.size(), 1u);
    EXPECT_EQ(blended.table[0].wsel, 0.5);
    expect_close(blended.table[0].area, (0.5 + 1) * 0.5);
    const PropertyRow looked_up = lookup_properties(blended.table, 3);
    EXPECT_FALSE(std::isnan(looked_up.wsel));
    EXPECT_FALSE(std::isnan(looked_up.area));
}

struct ForceCase {
    const char* name;
    double z;
    double q;
    double expected;
};

// Rectangle 10 m wide, bed 0, top row 5 m: A = 10 h, and the first moment of a
// rectangle is A h / 2; above the top the prism adds A_top dz + T dz² / 2.
const ForceCase force_cases[] = {
    {"AtLevel", 2, 10, 100 / (20 * gravity) + 20 * 2 / 2.0},
    {"BetweenLevels", 2.5, 10, 100 / (25 * gravity) + 25 * 2.5 / 2},
    {"AboveTop", 7, 10, 100 / (70 * gravity) + 245},
    {"NoDischarge", 3, 0, 30 * 3 / 2.0},
    // The area is floored at 5 cm of depth; the integral runs to z itself.
    {"AtBed", 0, 10, 100 / (0.5 * gravity)},
};

class SpecificForce : public testing::TestWithParam<ForceCase> {};

TEST_P(SpecificForce, RectangleAgainstMomentumFunction) {
    expect_close(specific_force(narrow(), GetParam().z, GetParam().q), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, SpecificForce, testing::ValuesIn(force_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpecificForce, DrySectionIsInfinite) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(specific_force({}, 3, 10), inf);
    EXPECT_EQ(specific_force(build_property_table(metric_section({0, 10}, {3, 3}), 10), 4, 10), inf);
}

TEST(FirstMomentOfArea, ZeroAtOrBelowTheFirstRowAndForNoRows) {
    EXPECT_EQ(first_moment_of_area(narrow(), 0), 0);
    EXPECT_EQ(first_moment_of_area(narrow(), -1), 0);
    EXPECT_EQ(first_moment_of_area({}, 4), 0);
    // Trapezoids over rows 0..1..2 of areas 0, 10, 20: 5 + 15.
    EXPECT_EQ(first_moment_of_area(narrow(), 2), 20);
}

// The sums of whole trapezoids answer as the scan does, bit for bit, at every kind of
// level: below and at the first row, on rows, between them, above the top and NaN.
TEST(FirstMomentOfArea, FromRowSumsAsTheScan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An irregular section: rows at its points and at 37 slices.
    const PropertyTable table = build_property_table(metric_section({0, 3, 7, 12, 20, 26}, {6, 2, 0.5, 1, 3, 7}), 37);
    std::vector<double> sums(table.size());
    ASSERT_TRUE(first_moment_sums(table, sums));
    // Trapezoids over rows 0..1..2 of the narrow rectangle, areas 0, 10, 20: 5 + 15.
    std::vector<double> narrow_sums(6);
    ASSERT_TRUE(first_moment_sums(narrow(), narrow_sums));
    EXPECT_EQ(narrow_sums[2], 20);
    std::vector<double> levels = {-1.0, 0.5, 0.50001, 1.0, 2.2, 6.9, 7.0, 7.5, 40.0, nan};
    for (const PropertyRow& r : table) levels.push_back(r.wsel);
    for (const double z : levels) {
        EXPECT_EQ(first_moment_of_area(table, sums, z), first_moment_of_area(table, z)) << z;
    }
}

TEST(FirstMomentOfArea, NoSumsForTablesTheyCannotServe) {
    std::vector<double> room(6);
    EXPECT_FALSE(first_moment_sums({}, room));
    std::vector<double> short_room(5);
    EXPECT_FALSE(first_moment_sums(narrow(), short_room));
    PropertyTable flat = narrow();
    flat[3].wsel = flat[2].wsel;
    EXPECT_FALSE(first_moment_sums(flat, room));
    PropertyTable not_a_number = narrow();
    not_a_number[0].wsel = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(first_moment_sums(not_a_number, room));
}

}  // namespace
}  // namespace velmora::geometry
