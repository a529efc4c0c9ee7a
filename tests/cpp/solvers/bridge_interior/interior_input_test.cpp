// A bridge's own sections from the per-bridge lists, its opening sections and its
// interior length.
#include "solvers/bridge_interior/interior_input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "reach_fixtures.hpp"
#include "structures/bridge/interior_length.hpp"

namespace velmora::bridge_interior {
namespace {

using namespace testing_reach;

// A station that cannot be ordered, used to hit both the lone-station path and the failing path.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Three bridges; the face lists stop short, bridge 1 has an empty internal list. The
// steady record and the unsteady record hold this same group.
inputs::BridgeLists three_bridges() {
    // Bridges stand at 500, 300 and 100. Upstream sections exist only for bridges 0 and 1, and
    // bridge 1's is in feet. Internal sections cover bridges 0 and 1, but bridge 1's list is
    // empty. Only bridge 0 has an origin, and there is no downstream list.
    inputs::BridgeLists lists;
    lists.bridge_stations = {{500, 300, 100}};
    lists.bridge_upstream_cross_sections = {{rectangle(510, 0, low_walls), rectangle(1000, 0, low_walls.in(UnitSystem::USCustomary))}};
    lists.bridge_internal_cross_sections = {{{rectangle(505, 0, low_walls), rectangle(495, 0, low_walls)}, {}}};
    lists.bridge_opening_reach_station_origins = {{40}};
    return lists;
}

// A list entry past a list's end is treated as absent. So bridge 2, and any bridge when all lists
// are empty, gets a default-constructed input.
TEST(BridgeInteriorInput, ListsShorterThanTheBridgesGiveNothing) {
    const inputs::BridgeLists lists = three_bridges();
    const BridgeInteriorInput first = bridge_interior_input(lists, 0);
    EXPECT_EQ(first.upstream_section, rectangle(510, 0, low_walls));
    EXPECT_FALSE(first.downstream_section);
    ASSERT_EQ(first.internal_sections.size(), 2u);
    EXPECT_EQ(first.internal_sections[1].station, 495);
    EXPECT_EQ(first.origin, 40);

    // Sections stay in their own units.
    const BridgeInteriorInput second = bridge_interior_input(lists, 1);
    EXPECT_EQ(second.upstream_section, rectangle(1000, 0, low_walls.in(UnitSystem::USCustomary)));
    EXPECT_TRUE(second.internal_sections.empty());
    EXPECT_FALSE(second.origin);

    EXPECT_EQ(bridge_interior_input(lists, 2), BridgeInteriorInput{});
    EXPECT_EQ(bridge_interior_input(inputs::BridgeLists{}, 0), BridgeInteriorInput{});
}

// Stations are converted only by the section's own units: 1000 ft becomes 304.8 m, and a Metric
// station passes through as it is.
TEST(StationInMetres, ByTheSectionsOwnUnits) {
    EXPECT_EQ(station_in_metres(rectangle(1000, 0, low_walls.in(UnitSystem::USCustomary))), 1000 * 0.3048);
    EXPECT_DOUBLE_EQ(station_in_metres(rectangle(1000, 0, low_walls.in(UnitSystem::USCustomary))), 304.8);
    EXPECT_EQ(station_in_metres(rectangle(300, 0, low_walls)), 300);
}

// Keeps only the station of each opening, in order.
std::vector<std::optional<double>> stations_of(const std::vector<OpeningSection>& openings) {
    std::vector<std::optional<double>> out;
    for (const OpeningSection& o : openings) out.push_back(o.station);
    return out;
}

// Faces with no sections and no internal sections produce no openings when they coincide, and here
// a gap of 5e-5 still counts as coinciding.
TEST(OpeningSections, CoincidentFacesWithoutSectionsPlaceNothing) {
    EXPECT_TRUE(opening_sections({}, 100.0, 100.0 + 5e-5).empty());
    EXPECT_TRUE(opening_sections({}, 100.0, 100.0).empty());
}

// Faces 10 apart produce two openings even without sections, each at the station the caller gave.
TEST(OpeningSections, FacesWithoutSectionsStillEnter) {
    const std::vector<OpeningSection> openings = opening_sections({}, 105.0, 95.0);
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[0], (OpeningSection{std::nullopt, 105.0}));
    EXPECT_EQ(openings[1], (OpeningSection{std::nullopt, 95.0}));
}

// Faces take the caller's stations; internal sections their own, in metres, in input order.
TEST(OpeningSections, FacesThenInternalSectionsThenDownstreamFace) {
    // The upstream face comes first at the caller's 310, then the internal sections at their own
    // stations in metres (1000 ft becomes 304.8), and last the section-less downstream face at
    // 290.
    BridgeInteriorInput input;
    input.upstream_section = rectangle(999, 1, low_walls);
    input.internal_sections = {rectangle(1000, 0, low_walls.in(UnitSystem::USCustomary)), rectangle(300, 0, low_walls)};
    const std::vector<OpeningSection> openings = opening_sections(input, 310.0, 290.0);
    ASSERT_EQ(openings.size(), 4u);
    EXPECT_EQ(openings[0], (OpeningSection{rectangle(999, 1, low_walls), 310.0}));
    EXPECT_EQ(openings[1], (OpeningSection{input.internal_sections[0], 1000 * 0.3048}));
    EXPECT_EQ(openings[2], (OpeningSection{rectangle(300, 0, low_walls), 300.0}));
    EXPECT_EQ(openings[3], (OpeningSection{std::nullopt, 290.0}));

    // One internal section is enough to place coincident faces.
    input.upstream_section.reset();
    // With one internal section, coincident faces at 300 are still placed. The internal section is
    // not sorted between them: the stations come out as 300, 304.8, 300, 300.
    EXPECT_EQ(stations_of(opening_sections(input, 300.0, 300.0)),
              (std::vector<std::optional<double>>{300.0, 304.8, 300.0, 300.0}));
}

// Face and internal stations are in metres on Metric sections; length is the expected result in
// metres.
struct LengthCase {
    const char* name;
    std::optional<double> upstream;  // face stations, m (Metric sections)
    std::vector<double> internal;
    std::optional<double> downstream;
    double first_fallback;
    double second_fallback;
    UnitSystem run_units;
    double length;
};

// The length is the highest station minus the lowest, taken over all sections in any order: 100
// down to 90 gives 10. A single station falls back to the first fallback, 7. Where a zero span and
// a first fallback of 1e-4 are both passed over, the second fallback is used, scaled by 0.3048 in
// a US run: 50 becomes 15.24. If even the second fallback is 1e-4, the result is 0.
const LengthCase length_cases[] = {
    // 2 + 6 + 2 from the highest station down.
    {"FacesAndInternal", 100.0, {98, 92}, 90.0, 7, 9, UnitSystem::Metric, 10},
    {"InternalInAnyOrder", std::nullopt, {92, 100, 90, 98}, std::nullopt, 7, 9, UnitSystem::Metric, 10},
    {"OneFaceTakesFirstFallback", 100.0, {}, std::nullopt, 7, 9, UnitSystem::Metric, 7},
    {"EqualStationsTakeFallbacks", 100.0, {100}, 100.0, 1e-4, 9, UnitSystem::Metric, 9},
    {"SecondFallbackInFeet", std::nullopt, {}, std::nullopt, 0, 50, UnitSystem::USCustomary, 50 * 0.3048},
    {"SecondFallbackInMetres", std::nullopt, {}, std::nullopt, 0, 50, UnitSystem::Metric, 50},
    {"NoLengthAnywhere", std::nullopt, {}, 90.0, 1e-4, 1e-4, UnitSystem::Metric, 0},
    // A single NaN station is never compared.
    {"LoneNaNStation", nan, {}, std::nullopt, 7, 9, UnitSystem::Metric, 7},
};

// Builds Metric rectangles with bed 0 at each given station, keeping face and internal stations
// apart.
BridgeInteriorInput input_at(std::optional<double> upstream, const std::vector<double>& internal,
                             std::optional<double> downstream) {
    BridgeInteriorInput input;
    if (upstream) input.upstream_section = rectangle(*upstream, 0, low_walls);
    for (double s : internal) input.internal_sections.push_back(rectangle(s, 0, low_walls));
    if (downstream) input.downstream_section = rectangle(*downstream, 0, low_walls);
    return input;
}

class InteriorLength : public testing::TestWithParam<LengthCase> {};

TEST_P(InteriorLength, FromStationsElseFallbacks) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(bridge_interior_length(input_at(c.upstream, c.internal, c.downstream), c.first_fallback,
                                     c.second_fallback, c.run_units),
              c.length);
}

INSTANTIATE_TEST_SUITE_P(All, InteriorLength, testing::ValuesIn(length_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stations are compared in metres, whatever the run's units: 100 ft is 30.48 m, minus 20 m gives
// 10.48.
TEST(InteriorLength, USSectionsCountInMetres) {
    BridgeInteriorInput input;
    input.upstream_section = rectangle(100, 0, low_walls.in(UnitSystem::USCustomary));
    input.downstream_section = rectangle(20, 0, low_walls);
    EXPECT_EQ(bridge_interior_length(input, 0, 0, UnitSystem::USCustomary), 100 * 0.3048 - 20);
}

// Once two or more stations have to be ordered, a NaN among them ends the call with this message.
// A lone NaN, by contrast, takes the fallback.
TEST(InteriorLength, NaNAmongTwoStationsEndsTheCall) {
    EXPECT_EQ(broken_message([] { bridge_interior_length(input_at(nan, {}, 90.0), 7, 9, UnitSystem::Metric); }),
              "bridge section station is not a number and cannot be ordered");
    EXPECT_EQ(broken_message([] { bridge_interior_length(input_at(100.0, {nan}, 90.0), 7, 9, UnitSystem::Metric); }),
              "bridge section station is not a number and cannot be ordered");
}

}  // namespace
}  // namespace velmora::bridge_interior
