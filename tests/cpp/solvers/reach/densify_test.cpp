// Interpolated nodes between sections farther apart than the spacing limit, under
// both section policies, and the memory plan of absurd counts.
#include "solvers/reach/densify.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "geometry/processor/blending.hpp"
#include "geometry/processor/section_properties.hpp"
#include "test_support.hpp"

namespace velmora::reach {
namespace {

using geometry::CrossSection;

constexpr std::uint64_t slices = 6;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using test_support::low_walls;
using test_support::rectangle;

ReachNode node_of(const CrossSection& s) { return node_of_section(s, slices); }

// Sections at 100 (bed 1) and 0 (bed 0).
NodeList two_sections() { return {node_of(rectangle(100, 1, low_walls)), node_of(rectangle(0, 0, low_walls))}; }


struct SpacingCase {
    const char* name;
    std::optional<double> max_spacing;
    std::vector<double> stations;
};

const SpacingCase spacing_cases[] = {
    // ceil(100 / 40) = 3 intervals of 100/3.
    {"ThreeIntervals", 40.0, {100, 100 - 100.0 / 3, 100 - 2 * (100.0 / 3), 0}},
    {"TwoIntervals", 50.0, {100, 50, 0}},
    {"GapEqualToSpacing", 100.0, {100, 0}},
    {"GapBelowSpacing", 150.0, {100, 0}},
    {"ZeroSpacing", 0.0, {100, 0}},
    {"NegativeSpacing", -5.0, {100, 0}},
    {"NoSpacing", std::nullopt, {100, 0}},
    {"NaNSpacing", nan, {100, 0}},
};

class DensifySpacing : public testing::TestWithParam<SpacingCase> {};

TEST_P(DensifySpacing, NodeStations) {
    const SpacingCase& c = GetParam();
    const DensifiedReach r = densify_reach(two_sections(), c.max_spacing, slices, InterpolatedSection::None);
    EXPECT_EQ(node_stations(r.nodes), c.stations);
    EXPECT_EQ(r.section_nodes, (std::vector<std::size_t>{0, c.stations.size() - 1}));
}

INSTANTIATE_TEST_SUITE_P(All, DensifySpacing, testing::ValuesIn(spacing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Intervals of a gap: the quotient gap / spacing less a relative 1e-9, rounded up and
// at least 1. An exact multiple keeps its whole count however the conversion rounds;
// beyond the allowance the count rises as before.
struct CountCase {
    const char* name;
    double gap;
    double spacing;
    std::size_t inserted;
};

const CountCase count_cases[] = {
    {"ExactMultiple", 100.0, 50.0, 1},
    {"HairAboveAMultiple", 100.0 * (1 + 1e-12), 50.0, 1},
    {"WithinTheAllowance", 100.0 * (1 + 0.5e-9), 50.0, 1},
    {"BeyondTheAllowance", 100.0 * (1 + 2e-9), 50.0, 2},
    {"HairAboveTheSpacing", 50.0 * (1 + 1e-12), 50.0, 0},
    {"BeyondTheAllowanceOverTheSpacing", 50.0 * (1 + 2e-9), 50.0, 1},
    // 1,000 ft and 500 ft in metres: 304.8 / 152.4 rounds above 2.
    {"FeetInMetres", 1001.0 * 0.3048 - 1.0 * 0.3048, 500.0 * 0.3048, 1},
};

class DensifyCount : public testing::TestWithParam<CountCase> {};

TEST_P(DensifyCount, IntervalsOfAGap) {
    const CountCase& c = GetParam();
    const NodeList given{node_of(rectangle(c.gap, 1, low_walls)), node_of(rectangle(0, 0, low_walls))};
    EXPECT_EQ(densify_reach(given, c.spacing, slices, InterpolatedSection::None).nodes.size(), c.inserted + 2);
}

INSTANTIATE_TEST_SUITE_P(All, DensifyCount, testing::ValuesIn(count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DensifyCount, SectionsAThousandFeetApartWithFiveHundredFeetSpacing) {
    // 151 sections converted to metres one by one: one node in every gap, 301 in all.
    NodeList given;
    for (int k = 150; k >= 0; --k) given.push_back(node_of(rectangle(k * 1000.0 * 0.3048, 0, low_walls)));
    EXPECT_EQ(densify_reach(given, 500.0 * 0.3048, slices, InterpolatedSection::None).nodes.size(), 301u);
}

// The interpolated node's table and bed are the blend at weight j / n; the steady
// policy leaves it without a section.
TEST(Densify, SteadyNodesHoldTheBlendAndNoSection) {
    const NodeList given = two_sections();
    const DensifiedReach r = densify_reach(given, 40.0, slices, InterpolatedSection::None);
    ASSERT_EQ(r.nodes.size(), 4u);
    for (int j = 1; j <= 2; ++j) {
        const double w = j / 3.0;
        const geometry::BlendedTable b =
            geometry::blend_property_tables(given[0].table, 1, given[1].table, 0, w, slices);
        EXPECT_EQ(r.nodes[j].table, b.table);
        EXPECT_EQ(r.nodes[j].bed, b.thalweg);
        EXPECT_FALSE(r.nodes[j].section);
    }
    // Bed 1 × (1 - 1/3) = 2/3 above the downstream bed.
    EXPECT_NEAR(r.nodes[1].bed, 2.0 / 3.0, 1e-12);
    EXPECT_EQ(r.nodes[0], given[0]);
    EXPECT_EQ(r.nodes[3], given[1]);
}

TEST(Densify, UnsteadyNodesCopyTheUpstreamSection) {
    const DensifiedReach r = densify_reach(two_sections(), 50.0, slices, InterpolatedSection::CopyUpstream);
    ASSERT_EQ(r.nodes.size(), 3u);
    EXPECT_EQ(r.nodes[1].section, rectangle(50, 1, low_walls));
}

// Carried values go from one per section to one per node, the inserted ones the plain
// mix upstream × (1 - w) + downstream × w.
TEST(Densify, CarriedValuesFollowTheNodes) {
    std::vector<double> wsel{11, 10};
    std::vector<double> q{50, 40};
    const std::array<std::vector<double>*, 2> carried{&wsel, &q};
    const DensifiedReach r = densify_reach(two_sections(), 40.0, slices, InterpolatedSection::CopyUpstream, carried);
    ASSERT_EQ(r.nodes.size(), 4u);
    ASSERT_EQ(wsel.size(), 4u);
    ASSERT_EQ(q.size(), 4u);
    for (int j = 1; j <= 2; ++j) {
        const double w = j / 3.0;
        EXPECT_EQ(wsel[j], 11 * (1 - w) + 10 * w);
        EXPECT_EQ(q[j], 50 * (1 - w) + 40 * w);
    }
    EXPECT_EQ(wsel.front(), 11);
    EXPECT_EQ(q.back(), 40);
}

TEST(Densify, SectionNodesFollowTheInsertions) {
    NodeList given{node_of(rectangle(300, 2, low_walls)), node_of(rectangle(200, 1, low_walls)), node_of(rectangle(190, 1, low_walls)),
                   node_of(rectangle(0, 0, low_walls))};
    const DensifiedReach r = densify_reach(given, 60.0, slices, InterpolatedSection::None);
    // 100 → 2 intervals, 10 → none, 190 → 4 intervals.
    EXPECT_EQ(node_stations(r.nodes), (std::vector<double>{300, 250, 200, 190, 190 - 47.5, 95, 190 - 3 * 47.5, 0}));
    EXPECT_EQ(r.section_nodes, (std::vector<std::size_t>{0, 2, 3, 7}));
}

TEST(Densify, NaNGapInsertsNothing) {
    NodeList given{node_of(rectangle(nan, 1, low_walls)), node_of(rectangle(0, 0, low_walls))};
    EXPECT_EQ(densify_reach(given, 1.0, slices, InterpolatedSection::None).nodes.size(), 2u);
    EXPECT_TRUE(densify_reach({}, 1.0, slices, InterpolatedSection::None).nodes.empty());
    EXPECT_EQ(densify_reach({node_of(rectangle(5, 0, low_walls))}, 1.0, slices, InterpolatedSection::None).nodes.size(), 1u);
}

// Counts no machine could hold end at once with bad_alloc (MemoryError in Python),
// before a node is made: each case would otherwise run for hours or forever.
TEST(Densify, ImpossibleCountsAreRefusedBeforeAllocating) {
    const double spacings[] = {1e-300, 1e-9, std::numeric_limits<double>::denorm_min()};
    for (double s : spacings) {
        EXPECT_THROW(densify_reach(two_sections(), s, slices, InterpolatedSection::None), std::bad_alloc) << s;
    }
    // An infinite gap gives an infinite count.
    NodeList wide{node_of(rectangle(1e308, 1, low_walls)), node_of(rectangle(-1e308, 0, low_walls))};
    EXPECT_THROW(densify_reach(wide, 1.0, slices, InterpolatedSection::CopyUpstream), std::bad_alloc);
    // Few nodes but tables of 2^62 rows each.
    EXPECT_THROW(densify_reach(two_sections(), 40.0, std::uint64_t{1} << 62, InterpolatedSection::None),
                 std::bad_alloc);
}

// The plan of a reach before it is built: the section nodes, then one node's share per
// interpolated node and four per bridge; under CopyUpstream each node made in the reach
// also owns a copy of the largest section (the rectangle's eight coordinates).
TEST(PlannedReachBytes, GapsBridgesAndCopiedSections) {
    const std::vector<CrossSection> sorted{rectangle(100, 1, low_walls), rectangle(0, 0, low_walls)};
    const std::uint64_t bare = planned_reach_bytes(sorted, {.num_slices = slices});
    EXPECT_GT(bare, planned_section_bytes(sorted, slices));
    const std::uint64_t node = planned_reach_bytes(sorted, {.num_slices = slices, .max_spacing = 50.0}) - bare;
    EXPECT_GT(node, slices * sizeof(geometry::PropertyRow));
    EXPECT_EQ(planned_reach_bytes(sorted, {.num_slices = slices, .max_spacing = 40.0}), bare + 2 * node);
    EXPECT_EQ(planned_reach_bytes(sorted, {.num_slices = slices, .bridges = 1}), bare + 4 * node);
    const ReachPlan copied{.num_slices = slices, .max_spacing = 50.0, .policy = InterpolatedSection::CopyUpstream};
    EXPECT_EQ(planned_reach_bytes(sorted, copied), bare + node + 8 * sizeof(double));
    // A NaN gap splits nothing, as densify_reach does.
    EXPECT_EQ(planned_reach_bytes({rectangle(nan, 1, low_walls), rectangle(0, 0, low_walls)},
                                  {.num_slices = slices, .max_spacing = 1.0}),
              bare);
}

TEST(PlannedReachBytes, CountsBeyondAnyMemorySaturate) {
    const std::vector<CrossSection> sorted{rectangle(100, 1, low_walls), rectangle(0, 0, low_walls)};
    constexpr std::uint64_t beyond = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(planned_reach_bytes(sorted, {.num_slices = slices, .max_spacing = 1e-300}), beyond);
    EXPECT_EQ(planned_reach_bytes(sorted, {.num_slices = std::uint64_t{1} << 62}), beyond);
    EXPECT_EQ(planned_section_bytes(sorted, std::uint64_t{1} << 62), beyond);
}

}  // namespace
}  // namespace velmora::reach
