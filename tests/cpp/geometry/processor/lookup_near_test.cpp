#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/processor/property_table.hpp"
#include "sections.hpp"

namespace velmora::geometry {
namespace {

using testing_sections::metric_section;

// A trapezoid with a berm: uneven level spacing and a kink in every column.
CrossSection berm_section() { return metric_section({0, 2, 4, 10, 12, 14}, {6, 3, 1, 0, 2.5, 6}); }

// Every hint, from the first row to beyond the last, gives the row (and each column)
// the bisection gives, bit for bit: below the floor, between and on levels, at and above the top,
// and for a NaN level.
TEST(LookupNear, SameRowAsTheBisectionFromAnyHint) {
    const PropertyTable table = build_property_table(berm_section(), 23);
    std::vector<double> levels{-1.0, 0.0, 0.05, 0.051, 6.0, 7.5, std::nan("")};
    for (const PropertyRow& r : table) {
        levels.push_back(r.wsel);
        levels.push_back(r.wsel + 0.013);
        levels.push_back(std::nextafter(r.wsel, -1.0));
    }
    for (double z : levels) {
        const PropertyRow expected = lookup_properties(table, z);
        for (std::size_t h = 0; h < table.size() + 3; ++h) {
            std::size_t hint = h;
            const PropertyRow r = lookup_properties_near(table, z, hint);
            if (std::isnan(z)) {
                EXPECT_EQ(r.wsel, expected.wsel);
            } else {
                EXPECT_EQ(r, expected) << "z " << z << " hint " << h;
            }
            for (double PropertyRow::*column : {&PropertyRow::wsel, &PropertyRow::area, &PropertyRow::top_width,
                                                &PropertyRow::conveyance, &PropertyRow::wetted_perimeter}) {
                std::size_t column_hint = h;
                EXPECT_EQ(lookup_column_near(table, z, column, column_hint), expected.*column);
            }
            if (h < table.size()) EXPECT_LT(hint, table.size());
        }
    }
}

TEST(LookupNear, HintFollowsTheLevel) {
    const PropertyTable table = build_property_table(berm_section(), 23);
    std::size_t hint = 0;
    lookup_properties_near(table, 3.0, hint);
    EXPECT_LE(table[hint].wsel, 3.0);
    EXPECT_GT(table[hint + 1].wsel, 3.0);
}

TEST(LookupNear, EmptyAndSingleRowTables) {
    std::size_t hint = 7;
    EXPECT_EQ(lookup_properties_near({}, 2.0, hint), lookup_properties({}, 2.0));
    const PropertyTable one{PropertyRow{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}};
    EXPECT_EQ(lookup_properties_near(one, 2.0, hint), lookup_properties(one, 2.0));
}

}  // namespace
}  // namespace velmora::geometry
