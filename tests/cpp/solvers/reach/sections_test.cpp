// The input sections in station order as SI copies, and the row each input section
// is reported from.
#include "solvers/reach/sections.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "geometry/processor/si.hpp"
#include "test_support.hpp"

namespace velmora::reach {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;
using test_support::rectangle;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr test_support::Rectangle feet{.units = UnitSystem::USCustomary};

// 500 ft is 152.4 m: above 100 m. Equal stations keep their input order, and each
// input section knows its own place.
TEST(SortSections, HighestFirstStableInSI) {
    const std::vector<CrossSection> given{rectangle(0, 0), rectangle(500, 1, feet), rectangle(100, 2),
                                          rectangle(100, 3)};
    const SortedSections sorted = sort_sections(given);
    ASSERT_EQ(sorted.sections.size(), 4u);
    EXPECT_EQ(sorted.sections[0], geometry::section_to_si(given[1]));
    EXPECT_EQ(sorted.sections[1], given[2]);
    EXPECT_EQ(sorted.sections[2], given[3]);
    EXPECT_EQ(sorted.sections[3], given[0]);
    EXPECT_EQ(sorted.position, (std::vector<std::size_t>{3, 0, 1, 2}));
}

TEST(SortSections, NanStationCannotBeOrdered) {
    EXPECT_EQ(test_support::broken_message([] { sort_sections({rectangle(0, 0), rectangle(nan, 0)}); }),
              "cross-section station is not a number and cannot be ordered");
    // A single section is never compared.
    EXPECT_EQ(sort_sections({rectangle(nan, 0)}).position, std::vector<std::size_t>{0});
}

struct OrderCase {
    const char* name;
    std::vector<CrossSection> given;
    std::vector<std::size_t> order;
};

const OrderCase order_cases[] = {
    // Equal stations, and stations within 1e-4, share the first one's row.
    {"EqualStationsShareTheFirst",
     {rectangle(0, 0), rectangle(200, 0.2), rectangle(100, 0.1), rectangle(100, 0.15)},
     {3, 0, 1, 1}},
    {"WithinTheToleranceShareTheFirst",
     {rectangle(10, 0), rectangle(100, 0, feet), rectangle(50, 0), rectangle(50 + 5e-5, 0), rectangle(0, 0)},
     {3, 2, 0, 0, 4}},
    // A section in other units than the first is found by its own station in metres:
    // 250 m, not 250 ft; read in the run's units it would match nothing.
    {"OwnStationWhateverTheUnits",
     {rectangle(1000, 0, feet), rectangle(250, 0), rectangle(500, 0, feet)},
     {0, 1, 2}},
    // A station that matches no station, not even its own, takes row 0.
    {"NanTakesTheFirstRow", {rectangle(nan, 0)}, {0}},
    {"InfiniteTakesTheFirstRow",
     {rectangle(0, 0), rectangle(std::numeric_limits<double>::infinity(), 0)},
     {1, 0}},
};

class SectionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SectionOrder, FirstRowWithinTheToleranceOfItsOwnStation) {
    EXPECT_EQ(section_order(sort_sections(GetParam().given)), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(All, SectionOrder, ::testing::ValuesIn(order_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SortUpstreamFirst, StableOnTheGivenStationWithItsOwnMessage) {
    struct Item {
        double station;
        int tag;
    };
    std::vector<Item> items{{1, 0}, {3, 1}, {1, 2}, {2, 3}};
    sort_upstream_first(items, [](const Item& i) { return i.station; }, "unused");
    std::vector<int> tags;
    for (const Item& i : items) tags.push_back(i.tag);
    EXPECT_EQ(tags, (std::vector<int>{1, 3, 0, 2}));
    std::vector<Item> unordered{{1, 0}, {nan, 1}};
    EXPECT_EQ(test_support::broken_message(
                  [&] { sort_upstream_first(unordered, [](const Item& i) { return i.station; }, "no order"); }),
              "no order");
}

}  // namespace
}  // namespace velmora::reach
