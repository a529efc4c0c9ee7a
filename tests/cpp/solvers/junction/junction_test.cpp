// The junction's own logic with a stand-in for the steady runs: the sub-reaches, the
// three edited copies, the merged rows and culvert values, and the order of its checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "solvers/junction/junction.hpp"
#include "test_support.hpp"

namespace velmora::junction {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;
using inputs::SteadyInputs;
using steady::SteadyResult;

// NaN and infinite stations serve as places that no tolerance can match.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A flat two-point section at elevation 1; only its station and units matter because the recorded
// runs never read the geometry.
CrossSection section(double station, UnitSystem units = UnitSystem::Metric) {
    CrossSection s;
    s.station = station;
    s.unit_system = units;
    s.x = {0.0, 10.0};
    s.y = {1.0, 1.0};
    return s;
}

// One section per station, in the given order, all in the same units.
std::vector<CrossSection> sections(const std::vector<double>& stations, UnitSystem units = UnitSystem::Metric) {
    std::vector<CrossSection> out;
    for (double st : stations) out.push_back(section(st, units));
    return out;
}

// Reads back the stations a run was given, to check its sub-reach and their order.
std::vector<double> stations_of(const std::vector<CrossSection>& list) {
    std::vector<double> out;
    for (const CrossSection& s : list) out.push_back(s.station);
    return out;
}

// Stands in for the steady solver: remembers what each run was given and answers
// with rows that tell the run and the row apart. Run r (1, 2, 3 in call order), row
// i at station st: wsel = 100 r + st, critical_wsel = wsel − 1, velocity = r,
// area = st, froude = r / 10, top_width = i, eg_slope = r / 1000.
struct RecordingRuns {
    // A copy of each run's inputs in call order; its size right after a push is the run number r
    // used in the rows.
    std::vector<SteadyInputs> seen;
    // Culvert lists each run returns, by call order.
    std::vector<SteadyResult> culverts = std::vector<SteadyResult>(3);

    // The returned function captures this, so the RecordingRuns object must outlive every call
    // made through it.
    SteadyRun runner() {
        return [this](const SteadyInputs& in) {
            seen.push_back(in);
            const double r = static_cast<double>(seen.size());
            // Only the first three runs take their culvert lists from culverts; any later run
            // starts from an empty result.
            SteadyResult out = seen.size() <= culverts.size() ? culverts[seen.size() - 1] : SteadyResult{};
            // One row per given section in the run's own order, so top_width records each row's
            // index within its run.
            for (std::size_t i = 0; i < in.cross_sections.size(); ++i) {
                const double st = in.cross_sections[i].station;
                out.wsel.push_back(100 * r + st);
                out.critical_wsel.push_back(100 * r + st - 1);
                out.velocity.push_back(r);
                out.area.push_back(st);
                out.froude.push_back(r / 10);
                out.top_width.push_back(static_cast<double>(i));
                out.eg_slope.push_back(r / 1000);
            }
            return out;
        };
    }
};

// Main stations in a shuffled order, junction at 50, tributary given downstream-first.
SteadyInputs junction_inputs() {
    SteadyInputs in;
    // Out-of-order main stations check that the junction sorts them itself.
    in.cross_sections = sections({0, 100, 50, 75, 25});
    // Main flow 10 plus tributary flow 4 gives the downstream run 14.
    in.flow_rate = 10;
    in.regime = 2;
    in.downstream_wsel = 3;
    in.downstream_bc_type = 2;
    in.upstream_wsel = 9;
    in.upstream_bc_type = 1;
    // One culvert at 60 and one bridge at 30 let the tests see which runs keep these lists.
    in.culverts.culvert_stations = std::vector<double>{60};
    in.culverts.culvert_spans = std::vector<double>{1.2};
    in.bridges.bridge_stations = std::vector<double>{30};
    in.tributary_cross_sections = sections({5, 20});
    in.tributary_flow_rate = 4;
    in.junction_main_station = 50;
    return in;
}

TEST(JunctionSubReaches, BoundsIncludeTheToleranceAndKeepInputOrder) {
    const double js = 50;
    // The bounds are js ± 1e-4; nextafter moves one representable step past each bound.
    const double high = js + 1e-4, low = js - 1e-4;
    const std::vector<CrossSection> all = sections(
        {std::nextafter(high, inf), high, 60, js, nan, 40, low, std::nextafter(low, -inf)});
    // At or below keeps every station up to high, including low and the step below it, and drops
    // the step above high, 60 and NaN, in input order.
    EXPECT_EQ(stations_of(sections_at_or_below(all, js)), (std::vector<double>{high, js, 40, low,
                                                                                std::nextafter(low, -inf)}));
    // At or above keeps every station down to low, dropping 40, NaN and the step below low.
    EXPECT_EQ(stations_of(sections_at_or_above(all, js)),
              (std::vector<double>{std::nextafter(high, inf), high, 60, js, low}));
}

// A failure case: how the inputs are changed, the exact message expected, and how many runs happen
// first.
struct FailureCase {
    const char* name;
    void (*edit)(SteadyInputs&);
    const char* message;
    std::size_t runs_before;  // steady runs made before the check fails
};

// The cases follow the checks in order: missing inputs, then the station match, then the
// tributary, then the count of sections below the junction.
const FailureCase failure_cases[] = {
    {"JunctionStationAbsent", [](SteadyInputs& in) { in.junction_main_station.reset(); },
     "a junction run needs junction_main_station and tributary_flow_rate", 0},
    {"TributaryFlowAbsent", [](SteadyInputs& in) { in.tributary_flow_rate.reset(); },
     "a junction run needs junction_main_station and tributary_flow_rate", 0},
    {"NoMainSections", [](SteadyInputs& in) { in.cross_sections.clear(); },
     "junction_main_station must match a main-channel cross-section station", 0},
    {"StationMatchesNone", [](SteadyInputs& in) { in.junction_main_station = 50.001; },
     "junction_main_station must match a main-channel cross-section station", 0},
    {"NoMatchBeforeEmptyTributary",
     [](SteadyInputs& in) {
         // 60 matches no main station while the tributary is also empty; the station message wins,
         // so the match is checked before the tributary.
         in.junction_main_station = 60;
         in.tributary_cross_sections->clear();
     },
     "junction_main_station must match a main-channel cross-section station", 0},
    {"TributaryAbsent", [](SteadyInputs& in) { in.tributary_cross_sections.reset(); },
     "tributary_cross_sections required", 0},
    {"TributaryEmpty", [](SteadyInputs& in) { in.tributary_cross_sections->clear(); },
     "tributary_cross_sections must not be empty", 0},
    {"EmptyTributaryBeforeShortReach",
     [](SteadyInputs& in) {
         // 0 leaves one section at or below the junction while the tributary is empty; the
         // tributary message wins, so it is checked before that count.
         in.junction_main_station = 0;
         in.tributary_cross_sections->clear();
     },
     "tributary_cross_sections must not be empty", 0},
    {"JunctionAtTheDownstreamEnd", [](SteadyInputs& in) { in.junction_main_station = 0; },
     "Need at least two main cross-sections at/below the junction", 0},
    // Only stations that no tolerance can match reach the row checks; they come
    // after all three runs.
    {"DownstreamRowMissing", [](SteadyInputs& in) { in.cross_sections.push_back(section(-inf)); },
     "missing downstream section -inf", 3},
    {"UpstreamRowMissing", [](SteadyInputs& in) { in.cross_sections.push_back(section(inf)); },
     "missing upstream section inf", 3},
    {"StationNotANumber", [](SteadyInputs& in) { in.cross_sections.insert(in.cross_sections.begin(), section(nan)); },
     "cross-section station NaN not in main network", 3},
};

class JunctionFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(JunctionFailure, MessageInCheckingOrder) {
    SteadyInputs in = junction_inputs();
    GetParam().edit(in);
    RecordingRuns runs;
    EXPECT_EQ(test_support::broken_message([&] { solve_junction(in, runs.runner()); }), GetParam().message);
    // The count of recorded runs shows whether the check came before or after the steady runs.
    EXPECT_EQ(runs.seen.size(), GetParam().runs_before);
}

INSTANTIATE_TEST_SUITE_P(All, JunctionFailure, testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each expected copy starts from the given inputs and changes only the fields the junction edits,
// so any further change fails the equality.
TEST(Junction, ThreeRunsOnEditedCopies) {
    const SteadyInputs in = junction_inputs();
    RecordingRuns runs;
    solve_junction(in, runs.runner());
    ASSERT_EQ(runs.seen.size(), 3u);
    // wj: the downstream run (run 1) at station 50: 100 + 50.
    const double wj = 150;

    SteadyInputs down = in;
    // The downstream run gets the sections at or below 50 sorted from upstream, the combined flow
    // 14, and no upstream condition, while keeping the given downstream one.
    down.cross_sections = sections({50, 25, 0});
    down.flow_rate = 14;
    down.regime = 0;
    down.upstream_wsel.reset();
    down.upstream_bc_type.reset();
    EXPECT_EQ(runs.seen[0], down);

    SteadyInputs up = in;
    // The upstream run keeps flow 10 and its upstream condition, and starts from the junction
    // elevation with condition type 0.
    up.cross_sections = sections({100, 75, 50});
    up.regime = 0;
    up.downstream_wsel = wj;
    up.downstream_bc_type = 0;
    EXPECT_EQ(runs.seen[1], up);

    // The tributary run takes its own flow and the junction elevation downstream, with no upstream
    // condition and no culvert or bridge stations.
    SteadyInputs trib = in;
    trib.cross_sections = sections({5, 20});  // the given order, unsorted
    trib.flow_rate = 4;
    trib.regime = 0;
    trib.downstream_wsel = wj;
    trib.downstream_bc_type = 0;
    trib.upstream_wsel.reset();
    trib.upstream_bc_type.reset();
    trib.culverts.culvert_stations.reset();  // the other culvert lists stay, unused
    trib.bridges.bridge_stations.reset();
    EXPECT_EQ(runs.seen[2], trib);
}

TEST(Junction, RowsInInputOrderFromTheirSubReach) {
    RecordingRuns runs;
    const SteadyResult r = solve_junction(junction_inputs(), runs.runner());
    // Input order 0, 100, 50, 75, 25; run 1 holds 50, 25, 0 and run 2 holds 100, 75, 50.
    // The junction's own row (50) comes from run 1, which carries Q + Qt.
    EXPECT_EQ(r.wsel, (std::vector<double>{100, 300, 150, 275, 125}));
    EXPECT_EQ(r.critical_wsel, (std::vector<double>{99, 299, 149, 274, 124}));
    EXPECT_EQ(r.velocity, (std::vector<double>{1, 2, 1, 2, 1}));
    EXPECT_EQ(r.area, (std::vector<double>{0, 100, 50, 75, 25}));
    EXPECT_EQ(r.froude, (std::vector<double>{0.1, 0.2, 0.1, 0.2, 0.1}));
    // top_width is the row index within the run: station 0 is row 2 of run 1 (50, 25, 0), station
    // 75 row 1 of run 2 (100, 75, 50).
    EXPECT_EQ(r.top_width, (std::vector<double>{2, 0, 0, 1, 1}));
    EXPECT_EQ(r.eg_slope, (std::vector<double>{0.001, 0.002, 0.001, 0.002, 0.001}));
    // The tributary run (run 3) in its given order; its other lists are dropped.
    EXPECT_EQ(r.tributary_wsel, (std::vector<double>{305, 320}));
    EXPECT_EQ(r.tributary_velocity, (std::vector<double>{3, 3}));
    EXPECT_EQ(r.tributary_froude, (std::vector<double>{0.3, 0.3}));
}

TEST(Junction, NearlyEqualStationsShareTheFirstSortedRow) {
    SteadyInputs in = junction_inputs();
    // 75 and 75.00005 are one place: both take the row of 75.00005, first when sorted.
    // Equal stations 25 and 25 keep input order and both take the first one's row.
    in.cross_sections = sections({0, 100, 75, 50, 75.00005, 25, 25});
    RecordingRuns runs;
    const SteadyResult r = solve_junction(in, runs.runner());
    // The sort puts 75.00005 before 75, and both stay as separate sections of the upstream run.
    EXPECT_EQ(stations_of(runs.seen[1].cross_sections), (std::vector<double>{100, 75.00005, 75, 50}));
    const double near_75 = 200 + 75.00005;
    // Both 75 entries take row 1 of run 2 (200 + 75.00005); run 1 holds 50, 25, 25, 0, so station
    // 0 is row 3 and both 25s take row 1.
    EXPECT_EQ(r.wsel, (std::vector<double>{100, 300, near_75, 150, near_75, 125, 125}));
    EXPECT_EQ(r.top_width, (std::vector<double>{3, 0, 1, 0, 1, 1, 1}));
}

TEST(Junction, AtTheUpstreamEndEveryRowIsFromTheDownstreamRun) {
    SteadyInputs in = junction_inputs();
    // At 100 the upstream sub-reach is only the section at 100, and that station's row comes from
    // run 1.
    in.junction_main_station = 100;
    RecordingRuns runs;
    const SteadyResult r = solve_junction(in, runs.runner());
    EXPECT_EQ(stations_of(runs.seen[1].cross_sections), (std::vector<double>{100}));
    EXPECT_EQ(r.velocity, (std::vector<double>{1, 1, 1, 1, 1}));
    // The upstream run still starts from wj, here 100 + 100 from run 1.
    EXPECT_EQ(runs.seen[1].downstream_wsel, 200.0);
}

// The junction elevation goes to each receiving run in that run's units (a run's
// units are its first section's). wj = 150 in the downstream run's units.
struct UnitCase {
    // Units of the first upstream section, the junction section and the tributary, then the
    // elevations expected at the start of the upstream and tributary runs.
    const char* name;
    UnitSystem above_first;   // the most upstream main section (first of the upstream run)
    UnitSystem below_first;   // the junction section (first of the downstream run)
    UnitSystem tributary;
    double upstream_start;
    double tributary_start;
};
const UnitCase unit_cases[] = {
    {"AllMetric", UnitSystem::Metric, UnitSystem::Metric, UnitSystem::Metric, 150, 150},
    {"AllUs", UnitSystem::USCustomary, UnitSystem::USCustomary, UnitSystem::USCustomary, 150, 150},
    // 150 ft = 150 × 0.3048 m = 45.72 m; 150 m = 150 / 0.3048 ft = 492.1259842519685 ft.
    {"UsMainMetricTributary", UnitSystem::USCustomary, UnitSystem::USCustomary, UnitSystem::Metric, 150,
     150 * 0.3048},
    {"MetricMainUsTributary", UnitSystem::Metric, UnitSystem::Metric, UnitSystem::USCustomary, 150, 150 / 0.3048},
    {"UsAboveMetricBelow", UnitSystem::USCustomary, UnitSystem::Metric, UnitSystem::Metric, 150 / 0.3048, 150},
    {"MetricAboveUsBelow", UnitSystem::Metric, UnitSystem::USCustomary, UnitSystem::USCustomary, 150 * 0.3048,
     150},
};

class JunctionUnits : public testing::TestWithParam<UnitCase> {};

TEST_P(JunctionUnits, JunctionElevationInTheReceivingRunsUnits) {
    const UnitCase& c = GetParam();
    SteadyInputs in = junction_inputs();
    // 100 starts the upstream run and 50 the downstream run; section 0's units play no part since
    // a run's units come from its first section.
    in.cross_sections = {section(100, c.above_first), section(50, c.below_first), section(0, UnitSystem::Metric)};
    in.tributary_cross_sections = sections({5, 20}, c.tributary);
    RecordingRuns runs;
    solve_junction(in, runs.runner());
    ASSERT_EQ(runs.seen.size(), 3u);
    EXPECT_EQ(runs.seen[1].downstream_wsel, c.upstream_start);
    EXPECT_EQ(runs.seen[2].downstream_wsel, c.tributary_start);
}

INSTANTIATE_TEST_SUITE_P(All, JunctionUnits, testing::ValuesIn(unit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JunctionUnits, SameUnitsPassTheElevationUnchangedToTheBit) {
    SteadyInputs in = junction_inputs();
    // All sections in feet, so both receiving runs share the downstream run's units.
    in.cross_sections = sections({100, 50.1, 0}, UnitSystem::USCustomary);
    in.junction_main_station = 50.1;
    in.tributary_cross_sections = sections({5}, UnitSystem::USCustomary);
    RecordingRuns runs;
    solve_junction(in, runs.runner());
    // 100 + 50.1 in the stand-in; a round trip through metres could move the last bit.
    EXPECT_EQ(runs.seen[1].downstream_wsel, 100 + 50.1);
    EXPECT_EQ(runs.seen[2].downstream_wsel, 100 + 50.1);
}

using Values = std::optional<std::vector<double>>;

// A merge case: the culvert count, each run's list, and the expected merged list.
struct MergeCase {
    const char* name;
    std::size_t culverts;
    Values downstream, upstream, merged;
};
// Values of magnitude up to 1e-12 count as zero and NaN never counts; an upstream value replaces
// the downstream one where it counts, a list with nothing that counts gives none, and the result
// is padded with zeros or cut to the culvert count.
const MergeCase merge_cases[] = {
    {"NoCulverts", 0, std::vector<double>{1}, std::vector<double>{2}, std::nullopt},
    {"NeitherRunHasTheList", 2, std::nullopt, std::nullopt, std::nullopt},
    {"DownstreamOnly", 2, std::vector<double>{1.5, 0}, std::nullopt, std::vector<double>{1.5, 0}},
    {"UpstreamWinsWhereItCarriesAValue", 3, std::vector<double>{1, 2, 0}, std::vector<double>{0, 3, 4},
     std::vector<double>{1, 3, 4}},
    {"AllZeroIsAbsent", 2, std::vector<double>{0, 0}, std::vector<double>{0, -0.0}, std::nullopt},
    {"AtTheFloorCountsAsZero", 2, std::vector<double>{1e-12, -1e-12}, std::nullopt, std::nullopt},
    {"JustAboveTheFloor", 1, std::vector<double>{-2e-12}, std::vector<double>{1e-12}, std::vector<double>{-2e-12}},
    {"NanIsNeverTaken", 2, std::vector<double>{nan, 5}, std::vector<double>{7, nan}, std::vector<double>{7, 5}},
    {"OnlyNanIsAbsent", 1, std::vector<double>{nan}, std::nullopt, std::nullopt},
    {"ShortListsLeaveZeros", 3, std::vector<double>{1}, std::vector<double>{}, std::vector<double>{1, 0, 0}},
    {"LongListsAreCut", 1, std::vector<double>{1, 2}, std::vector<double>{0, 3}, std::vector<double>{1}},
};

class CulvertMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(CulvertMerge, PerCulvertUpstreamOverDownstream) {
    const MergeCase& c = GetParam();
    // The downstream run's list is passed first and the upstream run's second.
    EXPECT_EQ(merge_culvert_column(c.culverts, c.downstream, c.upstream), c.merged);
}

INSTANTIATE_TEST_SUITE_P(All, CulvertMerge, testing::ValuesIn(merge_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CulvertMerge, ControlTypesTakeTheUpstreamTextWhereItIsNotEmpty) {
    using Texts = std::optional<std::vector<std::string>>;
    // Empty text counts as no value: "outlet" gives way to "overtopping", and the missing third
    // upstream entry leaves "".
    EXPECT_EQ(merge_culvert_column(3, Texts({"inlet", "outlet", ""}), Texts({"", "overtopping"})),
              Texts({"inlet", "overtopping", ""}));
    // Only empty texts give none, and a culvert count of zero gives none whatever the lists hold.
    EXPECT_EQ(merge_culvert_column(2, Texts({"", ""}), Texts({""})), std::nullopt);
    EXPECT_EQ(merge_culvert_column(0, Texts({"inlet"}), Texts()), std::nullopt);
}

TEST(Junction, CulvertListsMergedFromTheTwoMainRuns) {
    SteadyInputs in = junction_inputs();
    // Culvert 0 at 80 lies above the junction at 50 and culvert 1 at 10 below it.
    in.culverts.culvert_stations = std::vector<double>{80, 10};
    RecordingRuns runs;
    // Run 1 (below) placed culvert 1 only, run 2 (above) culvert 0; neither overtops.
    runs.culverts[0].culverts.control_types = std::vector<std::string>{"", "inlet"};
    runs.culverts[0].culverts.q_barrels = std::vector<double>{0, 14};
    runs.culverts[0].culverts.q_weirs = std::vector<double>{0, 0};
    runs.culverts[1].culverts.control_types = std::vector<std::string>{"outlet", ""};
    runs.culverts[1].culverts.q_barrels = std::vector<double>{10, 0};
    runs.culverts[1].culverts.q_weirs = std::vector<double>{0, 0};
    // The tributary's culvert lists never enter the result.
    runs.culverts[2].culverts.wsel_inlet = std::vector<double>{9, 9};
    const SteadyResult r = solve_junction(in, runs.runner());
    EXPECT_EQ(r.culverts.control_types, (std::vector<std::string>{"outlet", "inlet"}));
    EXPECT_EQ(r.culverts.q_barrels, (std::vector<double>{10, 14}));
    // q_weirs is all zero and so absent, and wsel_inlet came only from the tributary run.
    EXPECT_EQ(r.culverts.q_weirs, std::nullopt);
    EXPECT_EQ(r.culverts.wsel_inlet, std::nullopt);
}

TEST(Junction, NoCulvertListsWithoutCulverts) {
    // An absent station list and an empty one both mean no culverts.
    for (const Values& stations : {Values{}, Values{std::vector<double>{}}}) {
        SteadyInputs in = junction_inputs();
        in.culverts.culvert_stations = stations;
        RecordingRuns runs;
        // Run 1 still returns culvert lists, which must not reach the result.
        runs.culverts[0].culverts.q_barrels = std::vector<double>{3};
        runs.culverts[0].culverts.control_types = std::vector<std::string>{"inlet"};
        const SteadyResult r = solve_junction(in, runs.runner());
        EXPECT_EQ(r.culverts.control_types, std::nullopt);
        EXPECT_EQ(r.culverts.q_barrels, std::nullopt);
    }
}

}  // namespace
}  // namespace velmora::junction
