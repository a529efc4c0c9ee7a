// Per-structure records from entry i of the lists: the defaults of absent and short
// lists, the fallbacks of the face blocks, and beds in the run's units.
#include "solvers/steady/structure_builders.hpp"

#include <gtest/gtest.h>

#include "reach_state.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::steady {
namespace {

using geometry::UnitSystem;

// q 12.5, upstream bed 101, downstream bed 100, metric units; the defaults test shows these pass
// straight into q, z_up, z_down and units when the lists give nothing.
constexpr CulvertSite metric_site{12.5, 101.0, 100.0, UnitSystem::Metric};

// Only the station list is present, so every other field takes its default; the site alone
// supplies discharge, both beds and units, and the tailwater starts at 0.
TEST(CulvertParamsAt, DefaultsOfAbsentLists) {
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{50.0};
    const culvert::CulvertSolveParams p = culvert_params_at(in.culverts, 0, metric_site);
    EXPECT_EQ(p.q, 12.5);
    EXPECT_EQ(p.shape_type, 0);
    EXPECT_EQ(p.inlet_type, 0);
    EXPECT_EQ(p.span, 4.0);
    EXPECT_EQ(p.rise, 4.0);
    EXPECT_EQ(p.roughness_n, 0.013);
    EXPECT_EQ(p.length, 100.0);
    EXPECT_EQ(p.entrance_loss_coeff, 0.5);
    EXPECT_EQ(p.exit_loss_coeff, 1.0);
    // The bottom n follows the barrel roughness, here its default 0.013.
    EXPECT_EQ(p.manning_n_bottom, 0.013);
    EXPECT_EQ(p.depth_bottom_n, 0.0);
    EXPECT_EQ(p.depth_blocked, 0.0);
    EXPECT_FALSE(p.crest_elev.has_value());
    EXPECT_EQ(p.weir_coeff, 0.0);
    EXPECT_EQ(p.weir_length, 0.0);
    EXPECT_EQ(p.num_barrels, 1);
    // By default one barrel is counted while active_barrels stays 0.
    EXPECT_EQ(p.active_barrels, 0);
    EXPECT_EQ(p.skew_deg, 0.0);
    EXPECT_FALSE(p.barrel_spans.has_value());
    EXPECT_FALSE(p.barrel_rises.has_value());
    EXPECT_EQ(p.z_up, 101.0);
    EXPECT_EQ(p.z_down, 100.0);
    EXPECT_EQ(p.units, UnitSystem::Metric);
    EXPECT_EQ(p.tw_wsel, 0.0);
}

// Lists are read by index: culvert 0 takes entry 0, and culvert 1, past the end of a one-entry
// list, takes the default rather than a shifted entry.
TEST(CulvertParamsAt, EntryIOrItsDefault) {
    inputs::SteadyInputs in;
    in.culverts.culvert_stations = std::vector<double>{50.0, 40.0};
    in.culverts.culvert_spans = std::vector<double>{6.0};                // culvert 1 has no entry
    in.culverts.culvert_roughness_ns = std::vector<double>{0.02, 0.024};  // bottom n follows it
    in.culverts.culvert_z_ups = std::vector<double>{99.0};
    in.culverts.culvert_crest_elevs = std::vector<double>{0.0, 105.0};
    in.culverts.culvert_barrel_spans = std::vector<std::vector<double>>{{3.0, 4.0}};
    const culvert::CulvertSolveParams p0 = culvert_params_at(in.culverts, 0, metric_site);
    const culvert::CulvertSolveParams p1 = culvert_params_at(in.culverts, 1, metric_site);
    EXPECT_EQ(p0.span, 6.0);
    EXPECT_EQ(p1.span, 4.0);
    EXPECT_EQ(p0.manning_n_bottom, 0.02);
    EXPECT_EQ(p1.manning_n_bottom, 0.024);
    EXPECT_EQ(p0.z_up, 99.0);
    // Culvert 1 has no upstream bed entry, so the site's 101.0 is used.
    EXPECT_EQ(p1.z_up, 101.0);
    // A crest of 0.0 is kept as a present value, not read as absent.
    EXPECT_EQ(p0.crest_elev, std::optional<double>(0.0));
    EXPECT_EQ(p1.crest_elev, std::optional<double>(105.0));
    EXPECT_EQ(p0.barrel_spans, (std::optional<std::vector<double>>{{3.0, 4.0}}));
    EXPECT_FALSE(p1.barrel_spans.has_value());
}

// A barrel count as given in the list and the count the builder should produce.
struct BarrelCase {
    const char* name;
    std::int32_t given;
    std::int32_t expected;
};

// Counts of 2 and above pass through; 0 and negatives become a single barrel.
const BarrelCase barrel_cases[] = {
    {"Three", 3, 3},
    {"Two", 2, 2},
    {"One", 1, 1},
    {"ZeroIsOne", 0, 1},
    {"NegativeIsOne", -4, 1},
};

class CulvertBarrels : public ::testing::TestWithParam<BarrelCase> {};

TEST_P(CulvertBarrels, BelowTwoIsOne) {
    inputs::SteadyInputs in;
    in.culverts.culvert_barrels = std::vector<std::int32_t>{GetParam().given};
    EXPECT_EQ(culvert_params_at(in.culverts, 0, metric_site).num_barrels, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, CulvertBarrels, ::testing::ValuesIn(barrel_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unsteady culvert group is read through the same lists as the steady one: the same entries
// give the same rise and inlet type.
TEST(CulvertParamsAt, UnsteadyGroupReadsTheSameLists) {
    inputs::SteadyInputs steady;
    inputs::UnsteadyCulvertInputs group;
    steady.culverts.culvert_rises = group.culvert_rises = std::vector<double>{2.5};
    steady.culverts.culvert_inlet_types = group.culvert_inlet_types = std::vector<std::int32_t>{2};
    const culvert::CulvertSolveParams a = culvert_params_at(steady.culverts, 0, metric_site);
    const culvert::CulvertSolveParams b = culvert_params_at(group, 0, metric_site);
    EXPECT_EQ(a.rise, 2.5);
    EXPECT_EQ(b.rise, 2.5);
    EXPECT_EQ(a.inlet_type, b.inlet_type);
}

// Only the weir coefficient's default depends on the units, 2.6 in a US run and 1.44 in a metric
// one; a given entry, here 3.1, is used whatever the units.
TEST(BridgeValuesAt, WeirCoefficientDefaultsByUnits) {
    inputs::SteadyInputs in;
    in.bridges.bridge_stations = std::vector<double>{10.0};
    EXPECT_EQ(bridge_values_at(in.bridges, 0, UnitSystem::USCustomary).weir_coeff, 2.6);
    EXPECT_EQ(bridge_values_at(in.bridges, 0, UnitSystem::Metric).weir_coeff, 1.44);
    const BridgeValues v = bridge_values_at(in.bridges, 0, UnitSystem::Metric);
    EXPECT_EQ(v.orifice_coeff, 0.5);
    EXPECT_EQ(v.low_chord, 0.0);
    EXPECT_EQ(v.high_chord, 0.0);
    EXPECT_EQ(v.pier_width, 0.0);
    EXPECT_EQ(v.num_piers, 0);
    EXPECT_EQ(v.pier_shape, 0);
    EXPECT_EQ(v.skew_deg, 0.0);
    EXPECT_FALSE(v.pier_stations.has_value());
    in.bridges.bridge_weir_coeffs = std::vector<double>{3.1};
    EXPECT_EQ(bridge_values_at(in.bridges, 0, UnitSystem::Metric).weir_coeff, 3.1);
}

// The contraction and expansion coefficients come from the run, 0.2 and 0.4, for every bridge; the
// WSPRO coefficient comes from its list, and bridge 1, past its end, gets 0.8.
TEST(BridgeParamsAt, DefaultsAndTheRunsCoefficients) {
    inputs::SteadyInputs in;
    in.bridges.bridge_stations = std::vector<double>{10.0, 20.0};
    in.bridges.bridge_wspro_coeffs = std::vector<double>{0.7};
    const BridgeRun run{UnitSystem::Metric, 100, 0.2, 0.4};
    const bridge::BridgeParams p0 = bridge_params_at(in.bridges, 0, run);
    const bridge::BridgeParams p1 = bridge_params_at(in.bridges, 1, run);
    EXPECT_EQ(p0.wspro_coeff, 0.7);
    EXPECT_EQ(p1.wspro_coeff, 0.8);
    for (const bridge::BridgeParams& p : {p0, p1}) {
        EXPECT_EQ(p.length, 0.0);
        EXPECT_EQ(p.pressure_flow_coeff_inlet, 0.0);
        EXPECT_EQ(p.max_weir_submergence, 0.98);
        EXPECT_EQ(p.fallback_orifice_coeff, 0.8);
        EXPECT_EQ(p.low_flow_method, 0);
        EXPECT_EQ(p.high_flow_method, 0);
        EXPECT_EQ(p.coeff_contraction, 0.2);
        EXPECT_EQ(p.coeff_expansion, 0.4);
        EXPECT_EQ(p.abutments.block_width, 0.0);
    }
}

TEST(BridgeDeckAt, EntryOfEachDeckList) {
    inputs::SteadyInputs in;
    in.bridges.bridge_deck_stations = std::vector<std::vector<double>>{{0.0, 10.0}};
    in.bridges.bridge_deck_low_elevations = std::vector<std::vector<double>>{{5.0, 5.0}};
    in.bridges.bridge_deck_high_elevations = std::vector<std::vector<double>>{{6.0, 6.0}};
    // In a US run the deck stations are converted from feet to metres, 10 ft becoming 3.048 m;
    // bridge 1 has no entry in the deck lists, so it has no deck.
    const std::optional<bridge::DeckProfile> deck = bridge_deck_at(in.bridges, 0, UnitSystem::USCustomary);
    ASSERT_TRUE(deck.has_value());
    EXPECT_EQ(deck->stations, (std::vector<double>{0.0, 10.0 * 0.3048}));
    EXPECT_FALSE(bridge_deck_at(in.bridges, 1, UnitSystem::Metric).has_value());
}

using Blocks = std::optional<geometry::PerBridgeValues>;

TEST(BridgeIneffective, FaceListFallsBackOnTheSharedOne) {
    inputs::SteadyInputs in;
    // Bridge 0's own upstream left stations are empty: the shared entry counts.
    in.bridges.bridge_ineffective_left_stations_upstream = Blocks{geometry::PerBridgeValues{std::vector<double>{}}};
    in.bridges.bridge_ineffective_left_stations = Blocks{geometry::PerBridgeValues{{2.0}}};
    in.bridges.bridge_ineffective_left_elevations = Blocks{geometry::PerBridgeValues{{7.0}}};
    const std::optional<geometry::IneffectiveFlowAreas> up = bridge_ineffective_upstream(in.bridges, 0);
    ASSERT_TRUE(up.has_value());
    // Station 2.0 and elevation 7.0 pair into one block; the right side has no lists, so its
    // blocks stay empty.
    EXPECT_EQ(up->left_blocks, (std::vector<geometry::IneffectiveBlock>{{2.0, 7.0}}));
    EXPECT_TRUE(up->right_blocks.empty());
    // The downstream face has no lists of its own: the shared ones again.
    EXPECT_EQ(bridge_ineffective_downstream(in.bridges, 0), up);
    // The face's own entry, when not empty, wins.
    in.bridges.bridge_ineffective_left_stations_downstream = Blocks{geometry::PerBridgeValues{{3.0}}};
    // The face's own station 3.0 pairs with the shared elevation 7.0, since the downstream face
    // has no elevation list of its own.
    EXPECT_EQ(bridge_ineffective_downstream(in.bridges, 0)->left_blocks,
              (std::vector<geometry::IneffectiveBlock>{{3.0, 7.0}}));
}

TEST(BridgeIneffective, SharedEntryEmptyOrUnpairedGivesNone) {
    inputs::SteadyInputs in;
    // A present but empty shared entry is taken as it is: no fallback further.
    in.bridges.bridge_ineffective_left_stations = Blocks{geometry::PerBridgeValues{std::vector<double>{}}};
    in.bridges.bridge_ineffective_left_elevations = Blocks{geometry::PerBridgeValues{{7.0}}};
    EXPECT_FALSE(bridge_ineffective_upstream(in.bridges, 0).has_value());
    // Stations without elevations make no block either.
    in.bridges.bridge_ineffective_right_stations_upstream = Blocks{geometry::PerBridgeValues{{9.0}}};
    // Neither side yields a block, and then no area set is returned at all rather than an empty
    // one.
    EXPECT_FALSE(bridge_ineffective_upstream(in.bridges, 0).has_value());
}

TEST(AssembleBridgeReach, NodeBedsInTheRunsUnits) {
    // Nodes without sections: each face takes the node's table and its bed, which
    // reaches the interior in feet in a US run: 0.3048 m is 1 ft.
    reach::NodeList nodes(2);
    nodes[0].station = 20.0;
    nodes[0].bed = 0.6096;
    nodes[1].station = 10.0;
    nodes[1].bed = 0.3048;
    inputs::SteadyInputs in;
    in.bridges.bridge_stations = std::vector<double>{15.0};
    const bridge::BridgeInterior us = assemble_bridge_reach(in.bridges, 0, nodes, 0, {UnitSystem::USCustomary, 10, 0.1, 0.3});
    // 0.6096 m / 0.3048 gives 2 ft upstream and 0.3048 m gives 1 ft downstream; the metric run
    // below keeps the bed in metres.
    EXPECT_EQ(us.upstream_invert, 2.0);
    EXPECT_EQ(us.downstream_invert, 1.0);
    const bridge::BridgeInterior si = assemble_bridge_reach(in.bridges, 0, nodes, 0, {UnitSystem::Metric, 10, 0.1, 0.3});
    EXPECT_EQ(si.downstream_invert, 0.3048);
}

// With face node 1, the last of two nodes, there is no downstream node to pair with it, so the
// call throws BrokenInvariant instead of indexing past the list.
TEST(AssembleBridgeReach, FaceAtTheLastNodeEndsTheCall) {
    reach::NodeList nodes(2);
    inputs::SteadyInputs in;
    EXPECT_THROW(assemble_bridge_reach(in.bridges, 0, nodes, 1, BridgeRun{}), velmora::BrokenInvariant);
}

}  // namespace
}  // namespace velmora::steady
