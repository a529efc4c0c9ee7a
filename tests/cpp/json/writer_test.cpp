// Compact JSON out: separators, key order, escapes and numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "json/writer.hpp"

namespace velmora::json {
namespace {

TEST(Writer, NestedRecordInFieldOrder) {
    Writer w;
    w.begin_object();
    w.field("control", std::string_view("inlet"));
    w.field("wsel", 101.5);
    w.field("missing", std::optional<double>{});
    w.field("list", std::vector<double>{1.0, std::nan(""), -0.0});
    w.key("rows");
    w.begin_array();
    w.begin_object();
    w.field("a", 1e16);
    w.end_object();
    w.begin_object();
    w.end_object();
    w.end_array();
    w.key("flag");
    w.boolean(true);
    w.key("count");
    w.integer(3);
    w.end_object();
    EXPECT_EQ(w.text(),
              R"({"control":"inlet","wsel":101.5,"missing":null,"list":[1.0,null,-0.0],)"
              R"("rows":[{"a":1e+16},{}],"flag":true,"count":3})");
}

// Rows of numbers, as the unsteady result writes them: one list value per row, the
// room for all of them reserved up front.
TEST(Writer, RowsOfNumberListsAndEmptyLists) {
    Writer w;
    w.expect_numbers(4);
    w.begin_object();
    w.field("empty", std::vector<double>{});
    w.key("rows");
    w.begin_array();
    w.numbers(std::vector<double>{1.0, 2.5});
    w.numbers(std::vector<double>{});
    w.numbers(std::vector<double>{-0.0, 1e-7});
    w.end_array();
    w.field("after", 3.0);
    w.end_object();
    EXPECT_EQ(w.take(), R"({"empty":[],"rows":[[1.0,2.5],[],[-0.0,1e-7]],"after":3.0})");
}

TEST(Writer, EscapesQuotesBackslashesAndControlCharacters) {
    Writer w;
    w.string("a\"b\\c\n\t\x01\x7f\xc3\xa9");
    EXPECT_EQ(w.text(), "\"a\\\"b\\\\c\\n\\t\\u0001\x7f\xc3\xa9\"");
}

}  // namespace
}  // namespace velmora::json
