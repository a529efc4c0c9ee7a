// Input documents shared by the steady and unsteady reader tests: every steady key
// with a distinct value, and the reading helpers that strip the module's prefix.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pipeline.hpp"

namespace velmora::inputs::testing_documents {

// One document entry. object_of and array_of splice the entries into both reading forms.
struct KeyValue {
    // The key is written between quotes without escaping, so it must not contain a quote or a
    // backslash.
    std::string_view key;
    std::string_view value;  // JSON text of the value
};

// The 88 steady keys in declaration order, each with a value of its kind, so that
// a field read into the wrong place shows up as a difference.
inline const std::vector<KeyValue> all_steady_fields = {
    {"cross_sections",
     R"([{"station": 1000, "x": [0, 10, 20], "y": [5, 0, 5], "n_stations": [0], "n_values": [0.035],)"
     R"( "unit_system": "USCustomary", "is_overbank": [true, false, true],)"
     R"( "blocked_obstructions": [{"stations": [1, 2], "elevations": [3, 4]}],)"
     R"( "ineffective_flow_areas": {"left_blocks": [[2, 6]], "right_blocks": []}},)"
     R"( [800, [0, 12], [4, 1], [], [], "USCustomary", null]])"},
    {"flow_rate", "12.5"},
    {"num_slices", "40"},
    {"coeff_contraction", "0.1"},
    {"coeff_expansion", "0.3"},
    {"regime", "2"},
    {"downstream_wsel", "101.25"},
    {"upstream_wsel", "104"},
    {"max_spacing", "15"},
    {"culvert_stations", "[250, 900.5]"},
    {"culvert_shape_types", "[1, -3]"},
    {"culvert_spans", "[4]"},
    {"culvert_rises", "[3.5]"},
    {"culvert_roughness_ns", "[0.013, 0.024]"},
    {"culvert_lengths", "[80]"},
    {"culvert_entrance_loss_coeffs", "[0.5]"},
    {"culvert_exit_loss_coeffs", "[1]"},
    {"culvert_barrels", "[2, 1]"},
    {"culvert_roughness_n_bottoms", "[0.03]"},
    {"culvert_depth_bottom_ns", "[0.25]"},
    {"culvert_depth_blockeds", "[0.125]"},
    {"culvert_inlet_types", "[0, 4]"},
    {"culvert_z_ups", "[97.5]"},
    {"culvert_z_downs", "[97.25]"},
    {"culvert_crest_elevs", "[106]"},
    {"culvert_weir_coeffs", "[2.6]"},
    {"culvert_weir_lengths", "[40]"},
    {"culvert_skew_angles", "[15]"},
    {"culvert_active_barrels", "[2]"},
    {"culvert_barrel_spans", "[[4, 4.5], []]"},
    {"culvert_barrel_rises", "[[3.5, 3]]"},
    {"bridge_stations", "[500]"},
    {"bridge_low_chords", "[108]"},
    {"bridge_high_chords", "[110]"},
    {"bridge_pier_widths", "[1.2]"},
    {"bridge_num_piers", "[3]"},
    {"bridge_pier_shapes", "[2]"},
    {"bridge_weir_coeffs", "[2.65]"},
    {"bridge_orifice_coeffs", "[0.5]"},
    {"bridge_abutment_block_widths", "[6]"},
    {"bridge_abutment_left_widths", "[3]"},
    {"bridge_abutment_right_widths", "[3.25]"},
    {"bridge_abutment_left_stations", "[10]"},
    {"bridge_abutment_right_stations", "[90]"},
    {"bridge_abutment_left_top_elevations", "[109]"},
    {"bridge_abutment_right_top_elevations", "[109.5]"},
    {"bridge_abutment_left_top_profile_stations", "[[0, 10]]"},
    {"bridge_abutment_left_top_profile_elevations", "[[109, 108]]"},
    {"bridge_abutment_right_top_profile_stations", "[[90, 100]]"},
    {"bridge_abutment_right_top_profile_elevations", "[[108, 109.25]]"},
    {"bridge_low_flow_methods", "[1]"},
    {"bridge_high_flow_methods", "[-2]"},
    {"bridge_lengths", "[12]"},
    {"bridge_wspro_coeffs", "[0.8]"},
    {"bridge_pressure_flow_coeffs_inlet", "[0]"},
    {"bridge_max_weir_submergence", "[0.95]"},
    {"bridge_deck_stations", "[[0, 50, 100]]"},
    {"bridge_deck_low_elevations", "[[108, 108.5, 108]]"},
    {"bridge_deck_high_elevations", "[[110, 110.5, 110]]"},
    {"bridge_ineffective_left_stations", "[20, -3]"},
    {"bridge_ineffective_left_elevations", "[[104, 105], []]"},
    {"bridge_ineffective_right_stations", "[]"},
    {"bridge_ineffective_right_elevations", "[[]]"},
    {"bridge_ineffective_left_stations_upstream", "[[21]]"},
    {"bridge_ineffective_left_elevations_upstream", "[105.5]"},
    {"bridge_ineffective_right_stations_upstream", "[[80, 85]]"},
    {"bridge_ineffective_right_elevations_upstream", "[[104.5, 106]]"},
    {"bridge_ineffective_left_stations_downstream", "[22.5]"},
    {"bridge_ineffective_left_elevations_downstream", "[[103]]"},
    {"bridge_ineffective_right_stations_downstream", "[[81]]"},
    {"bridge_ineffective_right_elevations_downstream", "[[102.5]]"},
    {"bridge_skew_angles", "[10]"},
    {"bridge_pier_stations", "[[30, 50, 70]]"},
    {"bridge_upstream_cross_sections",
     R"([{"station": 505, "x": [0, 100], "y": [110, 110], "n_stations": [0], "n_values": [0.04],)"
     R"( "unit_system": {"Metric": null}}])"},
    {"bridge_downstream_cross_sections", R"([[495, [0, 100], [109, 109], [], [], "Metric", null, []]])"},
    {"bridge_internal_cross_sections",
     R"([[[500, [0, 100], [108, 108], [], [], "Metric", null, null, null]], []])"},
    {"bridge_opening_reach_station_origins", "[495]"},
    {"downstream_bc_type", "3"},
    {"downstream_bc_slope", "0.001"},
    {"downstream_bc_rating_q", "[0, 50, 100]"},
    {"downstream_bc_rating_wsel", "[100, 101.5, 102.25]"},
    {"upstream_bc_type", "-7"},
    {"upstream_bc_slope", "0.002"},
    {"upstream_bc_rating_q", "[10]"},
    {"upstream_bc_rating_wsel", "[103]"},
    {"tributary_cross_sections",
     R"([{"station": 50, "x": [0, 5], "y": [2, 2], "n_stations": [], "n_values": [], "unit_system": "Metric"}])"},
    {"tributary_flow_rate", "4.5"},
    {"junction_main_station", "300"},
};

// `{"k": v, ...}` of the given entries.
inline std::string object_of(const std::vector<KeyValue>& entries) {
    // Because out starts as "{", a size above 1 means an entry has already been written, which is
    // when a separator is needed. For example, entries a=1 and b=2 give {"a": 1, "b": 2}, and no
    // entries give {}.
    std::string out = "{";
    for (const KeyValue& e : entries) {
        if (out.size() > 1) out += ", ";
        out += '"';
        out += e.key;
        out += "\": ";
        // The value is inserted as raw JSON text, so it must already be valid JSON for the test to
        // read what it intends.
        out += e.value;
    }
    return out + "}";
}

// `[v, ...]` of the given entries' values.
inline std::string array_of(const std::vector<KeyValue>& entries) {
    // Keys are dropped and only the order of the entries remains. The positional form therefore
    // reads the right fields only when the vector follows the record's declaration order.
    std::string out = "[";
    for (const KeyValue& e : entries) {
        // The same first-entry test as in object_of: [ alone has size 1, so no comma is written
        // before the first value.
        if (out.size() > 1) out += ", ";
        out += e.value;
    }
    return out + "]";
}

// Reads `text` as the module does. Returns "" on success (the record in `out`),
// else the message without the "Failed to parse {record} JSON: " prefix.
template <class Rec, class Read>
std::string read_message(std::string_view text, std::string_view record, Read read, Rec* out) {
    // Returns "" on success, so a caller cannot tell success apart from an empty error message.
    // The error cases all expect non-empty text.
    try {
        // read_document is given the record name, which it uses for the message prefix checked
        // below, and the read callback that does the actual parsing.
        Rec rec = read_document(text, record, read);
        // The record is moved into out only after a successful read. A null out discards it, and
        // on failure out is left untouched.
        if (out) *out = std::move(rec);
    } catch (const ValueError& e) {
        const std::string prefix = "Failed to parse " + std::string(record) + " JSON: ";
        // The prefix is checked as a non-fatal expectation, so the remainder is still returned and
        // compared even when the prefix is wrong.
        EXPECT_EQ(e.message.substr(0, prefix.size()), prefix);
        return e.message.substr(prefix.size());
    }
    return "";
}

}  // namespace velmora::inputs::testing_documents
