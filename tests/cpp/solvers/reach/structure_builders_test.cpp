// Per-structure records from entry i of the lists: each field wired to its list and
// to that list's default, and the rules of the defaults that are not plain values.
#include "solvers/reach/structure_builders.hpp"

#include <gtest/gtest.h>

namespace velmora::reach {
namespace {

using geometry::UnitSystem;

// The site carries what no list holds: the discharge 12.5, the bed levels 101 upstream and 100
// downstream that the inverts fall back to, and the unit system the parameters are reported in.
constexpr CulvertSite metric_site{12.5, 101.0, 100.0, UnitSystem::Metric};

// Every field of a culvert without entries takes its list's default from the table;
// the inverts default to the beds around the culvert, the bottom n to the barrel's.
TEST(CulvertParamsAt, AbsentListsGiveTheTablesDefaults) {
    const inputs::CulvertListDefaults& d = inputs::culvert_list_defaults;
    inputs::CulvertLists lists;
    // Only the station list is set, so entry 0 of every other list is absent and each field must
    // come from the defaults table.
    lists.culvert_stations = std::vector<double>{50.0};
    const culvert::CulvertSolveParams p = culvert_params_at(lists, 0, metric_site);
    EXPECT_EQ(p.q, 12.5);
    EXPECT_EQ(p.shape_type, d.culvert_shape_types.number());
    EXPECT_EQ(p.inlet_type, d.culvert_inlet_types.number());
    EXPECT_EQ(p.span, d.culvert_spans.number());
    EXPECT_EQ(p.rise, d.culvert_rises.number());
    EXPECT_EQ(p.roughness_n, d.culvert_roughness_ns.number());
    EXPECT_EQ(p.length, d.culvert_lengths.number());
    EXPECT_EQ(p.entrance_loss_coeff, d.culvert_entrance_loss_coeffs.number());
    EXPECT_EQ(p.exit_loss_coeff, d.culvert_exit_loss_coeffs.number());
    // The bottom n is compared with the resolved barrel n rather than with a table value, so it
    // tracks whatever roughness the culvert ends up with.
    EXPECT_EQ(p.manning_n_bottom, p.roughness_n);
    EXPECT_EQ(p.depth_bottom_n, d.culvert_depth_bottom_ns.number());
    EXPECT_EQ(p.depth_blocked, d.culvert_depth_blockeds.number());
    // The crest has no numeric default: without an entry it stays unset.
    EXPECT_FALSE(p.crest_elev.has_value());
    EXPECT_EQ(p.weir_coeff, d.culvert_weir_coeffs.number());
    EXPECT_EQ(p.weir_length, d.culvert_weir_lengths.number());
    EXPECT_EQ(p.num_barrels, d.culvert_barrels.number());
    EXPECT_EQ(p.active_barrels, d.culvert_active_barrels.number());
    EXPECT_EQ(p.skew_deg, d.culvert_skew_angles.number());
    EXPECT_FALSE(p.barrel_spans.has_value());
    EXPECT_FALSE(p.barrel_rises.has_value());
    EXPECT_EQ(p.z_up, 101.0);
    EXPECT_EQ(p.z_down, 100.0);
    EXPECT_EQ(p.units, UnitSystem::Metric);
    // The tailwater level is not drawn from any list here; it starts at 0.
    EXPECT_EQ(p.tw_wsel, 0.0);
}

TEST(CulvertParamsAt, EntryIOrItsDefault) {
    inputs::CulvertLists lists;
    lists.culvert_stations = std::vector<double>{50.0, 40.0};
    // With one entry, index 1 is past the end and takes the list's default, which the test expects
    // to be 4.0.
    lists.culvert_spans = std::vector<double>{6.0};                // culvert 1 has no entry
    lists.culvert_roughness_ns = std::vector<double>{0.02, 0.024};  // bottom n follows it
    lists.culvert_z_ups = std::vector<double>{99.0};
    // A crest of 0 is an entry like any other and must not be read as a missing value.
    lists.culvert_crest_elevs = std::vector<double>{0.0, 105.0};
    // A list of lists is indexed the same way: culvert 0 gets both barrel spans, culvert 1 none at
    // all.
    lists.culvert_barrel_spans = std::vector<std::vector<double>>{{3.0, 4.0}};
    const culvert::CulvertSolveParams p0 = culvert_params_at(lists, 0, metric_site);
    const culvert::CulvertSolveParams p1 = culvert_params_at(lists, 1, metric_site);
    EXPECT_EQ(p0.span, 6.0);
    EXPECT_EQ(p1.span, 4.0);
    EXPECT_EQ(p0.manning_n_bottom, 0.02);
    EXPECT_EQ(p1.manning_n_bottom, 0.024);
    EXPECT_EQ(p0.z_up, 99.0);
    // The upstream invert with no entry falls back to the site's upstream bed, 101.
    EXPECT_EQ(p1.z_up, 101.0);
    EXPECT_EQ(p0.crest_elev, std::optional<double>(0.0));
    EXPECT_EQ(p1.crest_elev, std::optional<double>(105.0));
    EXPECT_EQ(p0.barrel_spans, (std::optional<std::vector<double>>{{3.0, 4.0}}));
    EXPECT_FALSE(p1.barrel_spans.has_value());
}

struct BarrelCase {
    const char* name;
    std::int32_t given;
    std::int32_t expected;
};

// Counts pass through from 1 upward; 0 and negative counts are raised to a single barrel.
const BarrelCase barrel_cases[] = {
    {"Three", 3, 3},
    {"Two", 2, 2},
    {"One", 1, 1},
    {"ZeroIsOne", 0, 1},
    {"NegativeIsOne", -4, 1},
};

class CulvertBarrels : public ::testing::TestWithParam<BarrelCase> {};

TEST_P(CulvertBarrels, BelowTwoIsOne) {
    inputs::CulvertLists lists;
    // No station list is set, yet entry 0 of the barrel list is still read.
    lists.culvert_barrels = std::vector<std::int32_t>{GetParam().given};
    EXPECT_EQ(culvert_params_at(lists, 0, metric_site).num_barrels, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, CulvertBarrels, ::testing::ValuesIn(barrel_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an entry the weir coefficient is the one of the run's unit system, and every
// other value its list's default.
TEST(BridgeValuesAt, WeirCoefficientDefaultsByUnits) {
    // Every non-weir value below is checked against the bridge defaults table, with the run in
    // metric units.
    const inputs::BridgeListDefaults& d = inputs::bridge_list_defaults;
    inputs::BridgeLists lists;
    lists.bridge_stations = std::vector<double>{10.0};
    // Two runs differing only in units must give the two unit-specific default coefficients.
    EXPECT_EQ(bridge_values_at(lists, 0, UnitSystem::USCustomary).weir_coeff, inputs::default_bridge_weir_coeff_us);
    EXPECT_EQ(bridge_values_at(lists, 0, UnitSystem::Metric).weir_coeff, inputs::default_bridge_weir_coeff_metric);
    const BridgeValues v = bridge_values_at(lists, 0, UnitSystem::Metric);
    EXPECT_EQ(v.orifice_coeff, d.bridge_orifice_coeffs.number());
    EXPECT_EQ(v.low_chord, d.bridge_low_chords.number());
    EXPECT_EQ(v.high_chord, d.bridge_high_chords.number());
    EXPECT_EQ(v.pier_width, d.bridge_pier_widths.number());
    EXPECT_EQ(v.num_piers, d.bridge_num_piers.number());
    EXPECT_EQ(v.pier_shape, d.bridge_pier_shapes.number());
    // Once an entry exists it wins in either unit system; here 3.1 replaces the metric default.
    lists.bridge_weir_coeffs = std::vector<double>{3.1};
    EXPECT_EQ(bridge_values_at(lists, 0, UnitSystem::Metric).weir_coeff, 3.1);
}

TEST(BridgeParamsAt, DefaultsAndTheRunsCoefficients) {
    const inputs::BridgeListDefaults& d = inputs::bridge_list_defaults;
    inputs::BridgeLists lists;
    lists.bridge_stations = std::vector<double>{10.0, 20.0};
    lists.bridge_wspro_coeffs = std::vector<double>{0.7};
    // The scheme's 0.2 and 0.4 reach the bridge as its contraction and expansion coefficients; its
    // first value is not checked here.
    const SchemeSettings scheme{100, 0.2, 0.4};
    const bridge::BridgeParams p0 = bridge_params_at(lists, 0, scheme);
    const bridge::BridgeParams p1 = bridge_params_at(lists, 1, scheme);
    EXPECT_EQ(p0.wspro_coeff, 0.7);
    EXPECT_EQ(p1.wspro_coeff, d.bridge_wspro_coeffs.number());
    for (const bridge::BridgeParams& p : {p0, p1}) {
        EXPECT_EQ(p.length, d.bridge_lengths.number());
        EXPECT_EQ(p.pressure_flow_coeff_inlet, d.bridge_pressure_flow_coeffs_inlet.number());
        EXPECT_EQ(p.max_weir_submergence, d.bridge_max_weir_submergence.number());
        // The fallback orifice coefficient comes from no list: both bridges get 0.8.
        EXPECT_EQ(p.fallback_orifice_coeff, 0.8);
        EXPECT_EQ(p.low_flow_method, d.bridge_low_flow_methods.number());
        EXPECT_EQ(p.high_flow_method, d.bridge_high_flow_methods.number());
        EXPECT_EQ(p.coeff_contraction, 0.2);
        EXPECT_EQ(p.coeff_expansion, 0.4);
        // Abutments are not blocked: every bridge built here has a block width of 0.
        EXPECT_EQ(p.abutments.block_width, 0.0);
    }
}

TEST(BridgeDeckAt, EntryOfEachDeckList) {
    inputs::BridgeLists lists;
    lists.bridge_deck_stations = std::vector<std::vector<double>>{{0.0, 10.0}};
    lists.bridge_deck_low_elevations = std::vector<std::vector<double>>{{5.0, 5.0}};
    lists.bridge_deck_high_elevations = std::vector<std::vector<double>>{{6.0, 6.0}};
    // Deck stations are given in feet, so the US customary run is expected to convert them.
    const std::optional<bridge::DeckProfile> deck = bridge_deck_at(lists, 0, UnitSystem::USCustomary);
    ASSERT_TRUE(deck.has_value());
    // 10 ft × 0.3048 gives 3.048 m; station 0 stays 0.
    EXPECT_EQ(deck->stations, (std::vector<double>{0.0, 10.0 * 0.3048}));
    // Index 1 lies beyond every deck list, so no deck profile is made at all rather than an empty
    // one.
    EXPECT_FALSE(bridge_deck_at(lists, 1, UnitSystem::Metric).has_value());
}

}  // namespace
}  // namespace velmora::reach
