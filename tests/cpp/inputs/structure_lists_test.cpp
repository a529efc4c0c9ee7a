// Entry i of a per-structure list or its default, and the one culvert and bridge
// group that both records hold.
#include "inputs/structure_lists.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "inputs/steady_inputs.hpp"
#include "inputs/unsteady_inputs.hpp"

namespace velmora::inputs {
namespace {

using Reals = std::optional<std::vector<double>>;

struct EntryCase {
    const char* name;
    Reals list;
    std::size_t i;
    double expected;
};

const double nan = std::numeric_limits<double>::quiet_NaN();

const EntryCase entry_cases[] = {
    {"AbsentList", std::nullopt, 0, -1.0},
    {"EmptyList", Reals{std::vector<double>{}}, 0, -1.0},
    {"FirstEntry", Reals{{4.0, 5.0}}, 0, 4.0},
    {"LastEntry", Reals{{4.0, 5.0}}, 1, 5.0},
    {"OnePastTheEnd", Reals{{4.0, 5.0}}, 2, -1.0},
    {"FarPastTheEnd", Reals{{4.0}}, std::numeric_limits<std::size_t>::max(), -1.0},
    // A given zero or negative zero is an entry, not "not given".
    {"GivenZero", Reals{{0.0}}, 0, 0.0},
};

class EntryOr : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryOr, EntryWhenPresentElseDefault) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(entry_or(c.list, c.i, -1.0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(All, EntryOr, testing::ValuesIn(entry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryOr, NanEntryIsReturnedNotReplaced) {
    EXPECT_TRUE(std::isnan(entry_or(Reals{{nan}}, 0, 1.0)));
}

TEST(EntryOr, OptionalDefaultAsksForEntryOrNone) {
    const std::optional<std::vector<std::vector<double>>> spans{{{4.0, 4.5}, {}}};
    EXPECT_EQ(entry_or(spans, 0, std::optional<std::vector<double>>{}), (std::vector<double>{4.0, 4.5}));
    EXPECT_EQ(entry_or(spans, 1, std::optional<std::vector<double>>{}), std::vector<double>{});
    EXPECT_FALSE(entry_or(spans, 2, std::optional<std::vector<double>>{}).has_value());
    EXPECT_EQ(entry_if(spans, 0), (std::vector<double>{4.0, 4.5}));
    EXPECT_EQ(entry_if(spans, 1), std::vector<double>{});
    EXPECT_FALSE(entry_if(spans, 2).has_value());
    EXPECT_FALSE(entry_if(Reals{}, 0).has_value());
}

// The steady and the unsteady record hold the same two groups, so that every builder
// of a per-structure record serves both.
static_assert(std::is_same_v<decltype(SteadyInputs::culverts), decltype(UnsteadyInputs::culverts)>);
static_assert(std::is_same_v<decltype(SteadyInputs::bridges), decltype(UnsteadyInputs::bridges)>);
static_assert(std::is_same_v<UnsteadyCulvertInputs, CulvertLists>);
static_assert(std::is_same_v<UnsteadyBridgeInputs, BridgeLists>);

TEST(StructureGroups, SteadyKeyTableNamesTheGroupKeysInPlace) {
    // The steady key table names the group keys at indices 9 to 76, in the group's order.
    EXPECT_EQ(steady_inputs_field_id("culvert_stations"), 9u);
    EXPECT_EQ(steady_inputs_field_id("culvert_barrel_rises"), 30u);
    EXPECT_EQ(steady_inputs_field_id("bridge_stations"), 31u);
    EXPECT_EQ(steady_inputs_field_id("bridge_opening_reach_station_origins"), 76u);
}

}  // namespace
}  // namespace velmora::inputs
