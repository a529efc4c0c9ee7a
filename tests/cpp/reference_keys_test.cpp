// The input reference in docs/ against the readers' key tables: every key a reader
// accepts is documented, and every documented key is one a reader accepts. A
// misspelled optional key is ignored without a message, so users check their
// documents against this reference; it must not drift from the code.
#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/cross_section_json.hpp"
#include "inputs/steady_inputs.hpp"
#include "inputs/unsteady_inputs.hpp"
#include "json/error.hpp"
#include "json/reader.hpp"
#include "solvers/reach/scheme_settings.hpp"
#include "structures/bridge/bridge_solve_params.hpp"
#include "structures/bridge/rating_curve_inputs.hpp"
#include "structures/culvert/culvert_solve_params.hpp"
#include "structures/culvert/rating_curve_inputs.hpp"

namespace velmora {
namespace {

const char* const reference_path = VELMORA_SOURCE_DIR "/docs/reference.md";

// One key of a "Keys of" table, with the cell of its "default" column where the
// table has one.
struct DocumentedKey {
    std::string key;
    std::optional<std::string> default_cell;
};

// Record name -> the keys of its "Keys of" tables, in the order they stand. A heading
// that contains "eys of" followed by backticked record names opens the key tables of
// those records (one table may serve several records); any other heading closes them.
// Each table row whose first cell is a backticked name is a key; under a header whose
// fourth column is the default, its fourth cell is the key's default.
std::map<std::string, std::vector<DocumentedKey>> documented_records(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    const std::regex heading(R"(^#+ )");
    const std::regex names(R"(`([A-Za-z_][A-Za-z0-9_]*)`)");
    const std::regex header(R"(^\| key \| type \| unit \| default \|)");
    const std::regex row(R"(^\| `([a-z0-9_]+)` \|)");
    const std::regex row_with_default(R"(^\| `([a-z0-9_]+)` \| [^|]* \| [^|]* \| ([^|]*[^| ]) +\|)");
    std::map<std::string, std::vector<DocumentedKey>> records;
    std::vector<std::string> open;
    bool with_defaults = false;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, heading)) {
            open.clear();
            with_defaults = false;
            const auto at = line.find("eys of ");
            if (at == std::string::npos) continue;
            const std::string rest = line.substr(at);
            for (auto it = std::sregex_iterator(rest.begin(), rest.end(), names); it != std::sregex_iterator();
                 ++it) {
                open.push_back((*it)[1]);
                records[(*it)[1]];
            }
        } else if (std::regex_search(line, header)) {
            with_defaults = true;
        } else if (std::regex_search(line, m, row)) {
            DocumentedKey key{m[1], std::nullopt};
            if (with_defaults && std::regex_search(line, m, row_with_default)) key.default_cell = m[2];
            for (const auto& record : open) records[record].push_back(key);
        }
    }
    return records;
}

std::map<std::string, std::vector<std::string>> documented_keys(const std::string& path) {
    std::map<std::string, std::vector<std::string>> keys;
    for (const auto& [record, documented] : documented_records(path)) {
        std::vector<std::string>& names = keys[record];
        for (const DocumentedKey& d : documented) names.push_back(d.key);
    }
    return keys;
}

// Record name -> key -> the cell of the "default" column, for the records with one.
std::map<std::string, std::map<std::string, std::string>> documented_defaults(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> defaults;
    for (const auto& [record, documented] : documented_records(path)) {
        for (const DocumentedKey& d : documented) {
            if (d.default_cell) defaults[record][d.key] = *d.default_cell;
        }
    }
    return defaults;
}

// The number a documented default starts with.
double leading_number(std::string_view text) {
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    EXPECT_NE(end, s.c_str()) << "the documented default does not start with a number: " << s;
    return v;
}

// A record whose readers number their keys 0 to count - 1 and give count for any
// other text: the documented keys must each have a number, none twice, all of them.
struct NumberedRecord {
    const char* name;
    std::function<std::size_t(std::string_view)> field_id;
    std::size_t count;
};

template <class Spec>
std::vector<std::string> table_keys(const Spec& spec) {
    std::vector<std::string> out;
    for (const auto& f : spec.fields) out.emplace_back(f.key);
    return out;
}

// A document whose one key stands twice fails as a duplicate exactly when a reader
// claims the key (unknown keys may repeat); a reader's own key fails before its value
// or any missing key is looked at.
template <class Read>
bool claims_key(Read read, const std::string& key) {
    const std::string text = "{\"" + key + "\":[],\"" + key + "\":[]}";
    json::Reader r(text);
    try {
        read(r);
    } catch (const json::Error& e) {
        return e.message == "duplicate field `" + key + "`";
    }
    return false;
}

class ReferenceKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keys_ = new auto(documented_keys(reference_path)); }
    static void TearDownTestSuite() {
        delete keys_;
        keys_ = nullptr;
    }
    static const std::vector<std::string>& of(const std::string& record) {
        static const std::vector<std::string> none;
        const auto it = keys_->find(record);
        return it == keys_->end() ? none : it->second;
    }
    static std::map<std::string, std::vector<std::string>>* keys_;
};
std::map<std::string, std::vector<std::string>>* ReferenceKeys::keys_ = nullptr;

TEST_F(ReferenceKeys, CrossSectionRecordsListTheirTablesInOrder) {
    const struct {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"CrossSection", table_keys(geometry::cross_section_record)},
        {"BlockedObstruction", table_keys(geometry::blocked_obstruction_record)},
        {"IneffectiveFlowAreas", table_keys(geometry::ineffective_flow_areas_record)},
        {"IneffectiveBlock", table_keys(geometry::ineffective_block_record)},
    };
    for (const auto& c : cases) EXPECT_EQ(of(c.name), c.keys) << c.name;
}

TEST_F(ReferenceKeys, NumberedRecordsListEveryKeyOnce) {
    const NumberedRecord cases[] = {
        {"SteadyInputs", inputs::steady_inputs_field_id, inputs::steady_inputs_field_count},
        {"UnsteadyInputs", inputs::unsteady_inputs_field_id, inputs::unsteady_inputs_field_count},
        {"UnsteadyCulvertInputs", inputs::unsteady_culvert_inputs_field_id,
         inputs::unsteady_culvert_inputs_field_count},
        {"UnsteadyBridgeInputs", inputs::unsteady_bridge_inputs_field_id,
         inputs::unsteady_bridge_inputs_field_count},
        {"CulvertSolveParams", culvert::culvert_solve_params_field_id, culvert::not_a_culvert_parameter},
        {"BridgeSolveParams", bridge::bridge_solve_params_field_id, bridge::not_a_bridge_parameter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::size_t> ids;
        for (const auto& key : of(c.name)) {
            const std::size_t id = c.field_id(key);
            EXPECT_LT(id, c.count) << "documented but unknown to the reader: " << key;
            EXPECT_TRUE(ids.insert(id).second) << "documented twice: " << key;
        }
        std::string undocumented;
        for (std::size_t id = 0; id < c.count; ++id) {
            if (!ids.count(id)) undocumented += " " + std::to_string(id);
        }
        EXPECT_EQ(undocumented, "") << "the reader's fields with these numbers (declaration order) "
                                       "are missing from the reference";
    }
}

// The two rating-curve documents have one key of their own beside the merged
// parameters; whatever the reference lists as their own must be claimed by them.
TEST_F(ReferenceKeys, RatingCurveDocumentsClaimTheirOwnKeys) {
    const auto culvert_read = [](json::Reader& r) { culvert::deserialize_culvert_rating_curve_inputs(r); };
    const auto bridge_read = [](json::Reader& r) { bridge::deserialize_bridge_rating_curve_inputs(r); };
    EXPECT_EQ(of("CulvertRatingCurveInputs"), std::vector<std::string>{"q_values"});
    EXPECT_EQ(of("BridgeRatingCurveInputs"), std::vector<std::string>{"q_values"});
    for (const auto& key : of("CulvertRatingCurveInputs")) EXPECT_TRUE(claims_key(culvert_read, key)) << key;
    for (const auto& key : of("BridgeRatingCurveInputs")) EXPECT_TRUE(claims_key(bridge_read, key)) << key;
    // The probe itself: an unknown key may repeat, a parameter key may not.
    EXPECT_FALSE(claims_key(culvert_read, "q_value"));
    EXPECT_FALSE(claims_key(bridge_read, "Q_values"));
}

// Every key the steady document accepts is documented under it: its own table and
// the two per-structure tables together hold exactly the 88 keys (checked above), and
// the unsteady groups' tables are the same two tables.
TEST_F(ReferenceKeys, StructureListsAreSharedByTheSteadyAndUnsteadyDocuments) {
    std::set<std::string> steady(of("SteadyInputs").begin(), of("SteadyInputs").end());
    for (const char* group : {"UnsteadyCulvertInputs", "UnsteadyBridgeInputs"}) {
        for (const auto& key : of(group)) EXPECT_TRUE(steady.count(key)) << group << ": " << key;
    }
}

// The defaults the builders read are the ones the reference states: each list's
// default text is the reference's, and a default with a value starts with it.
TEST(ReferenceDefaults, StructureListDefaultsAreTheBuildersDefaults) {
    const auto documented = documented_defaults(reference_path);
    const struct {
        const char* record;
        std::vector<inputs::DocumentedDefault> table;
    } groups[] = {
        {"UnsteadyCulvertInputs",
         {std::begin(inputs::culvert_documented_defaults), std::end(inputs::culvert_documented_defaults)}},
        {"UnsteadyBridgeInputs",
         {std::begin(inputs::bridge_documented_defaults), std::end(inputs::bridge_documented_defaults)}},
    };
    for (const auto& group : groups) {
        ASSERT_TRUE(documented.count(group.record)) << group.record;
        const std::map<std::string, std::string>& cells = documented.at(group.record);
        EXPECT_EQ(cells.size(), group.table.size()) << group.record;
        for (const inputs::DocumentedDefault& d : group.table) {
            SCOPED_TRACE(std::string(d.key));
            const auto it = cells.find(std::string(d.key));
            ASSERT_NE(it, cells.end()) << "no default documented";
            EXPECT_EQ(it->second, d.documented);
            if (d.value) {
                EXPECT_EQ(leading_number(d.documented), *d.value);
            }
        }
    }
    // The one default that depends on the run's units.
    const auto shortest = [](double v) {
        char buf[32];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    };
    EXPECT_EQ(inputs::bridge_list_defaults.bridge_weir_coeffs.documented,
              shortest(inputs::default_bridge_weir_coeff_us) + " (US), " +
                  shortest(inputs::default_bridge_weir_coeff_metric) + " (metric)");
}

// Both solvers take the same scheme settings, and the reference states their defaults
// under both documents.
TEST(ReferenceDefaults, SchemeDefaultsOfBothSolvers) {
    const auto documented = documented_defaults(reference_path);
    const reach::SchemeSettings scheme;
    for (const char* record : {"SteadyInputs", "UnsteadyInputs"}) {
        SCOPED_TRACE(record);
        ASSERT_TRUE(documented.count(record));
        const std::map<std::string, std::string>& cells = documented.at(record);
        EXPECT_EQ(leading_number(cells.at("num_slices")), static_cast<double>(scheme.num_slices));
        EXPECT_EQ(leading_number(cells.at("coeff_contraction")), scheme.coeff_contraction);
        EXPECT_EQ(leading_number(cells.at("coeff_expansion")), scheme.coeff_expansion);
    }
}

}  // namespace
}  // namespace velmora
