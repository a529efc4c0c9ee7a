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

TEST(Writer, EscapesQuotesBackslashesAndControlCharacters) {
    Writer w;
    w.string("a\"b\\c\n\t\x01\x7f\xc3\xa9");
    EXPECT_EQ(w.text(), "\"a\\\"b\\\\c\\n\\t\\u0001\x7f\xc3\xa9\"");
}

}  // namespace
}  // namespace velmora::json
