// Kept values: what the reader keeps, copies and moves of a whole tree, and the
// accessors of another kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "json/reader.hpp"
#include "json/value.hpp"

namespace velmora::json {
namespace {

Value kept(std::string_view text) {
    Reader r(text);
    return r.parse_value();
}

// The tree of {"a": [1, -2, 2.5, "x\n", [true, null]], "a": {}} as the reader kept it.
void expect_sample(const Value& v) {
    ASSERT_EQ(v.kind(), Value::Kind::Object);
    ASSERT_EQ(v.object().size(), 2u);
    EXPECT_EQ(v.object()[0].first, "a");
    EXPECT_EQ(v.object()[1].first, "a");  // repeats are kept, in order
    EXPECT_EQ(v.object()[1].second.kind(), Value::Kind::Object);
    EXPECT_TRUE(v.object()[1].second.object().empty());
    const Value& list = v.object()[0].second;
    ASSERT_EQ(list.array().size(), 5u);
    EXPECT_EQ(list.array()[0].kind(), Value::Kind::U64);
    EXPECT_EQ(list.array()[0].u64(), 1u);
    EXPECT_EQ(list.array()[1].kind(), Value::Kind::I64);
    EXPECT_EQ(list.array()[1].i64(), -2);
    EXPECT_EQ(list.array()[2].kind(), Value::Kind::F64);
    EXPECT_EQ(list.array()[2].f64(), 2.5);
    EXPECT_EQ(list.array()[3].text(), "x\n");
    const Value& inner = list.array()[4];
    ASSERT_EQ(inner.array().size(), 2u);
    EXPECT_TRUE(inner.array()[0].boolean());
    EXPECT_EQ(inner.array()[1].kind(), Value::Kind::Null);
}

constexpr std::string_view sample = R"({"a": [1, -2, 2.5, "x\n", [true, null]], "a": {}})";

TEST(KeptValue, TreeAsRead) { expect_sample(kept(sample)); }

TEST(KeptValue, CopiesAndMovesKeepTheWholeTree) {
    const Value original = kept(sample);
    Value copy = original;
    expect_sample(copy);
    Value moved = std::move(copy);
    expect_sample(moved);
    Value assigned = kept("[1, 2]");
    assigned = original;
    expect_sample(assigned);
    assigned = kept("7");
    EXPECT_EQ(assigned.u64(), 7u);
    expect_sample(original);
}

// Asking a value for another kind's items answers empty, never with foreign bytes.
TEST(KeptValue, AccessorsOfAnotherKindAreEmpty) {
    const Value list = kept("[1, 2]");
    EXPECT_TRUE(list.object().empty());
    EXPECT_TRUE(list.text().empty());
    EXPECT_EQ(list.f64(), 0.0);
    const Value text = kept(R"("abc")");
    EXPECT_TRUE(text.array().empty());
    EXPECT_EQ(text.as_f64(), 0.0);
    EXPECT_EQ(kept("-3").as_f64(), -3.0);
}

}  // namespace
}  // namespace velmora::json
