// Result records described as tables of columns: which keys are written and how, the
// entry count the writer reserves for, and the rows taken from solutions.
#include "json/result_table.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::json {
namespace {

struct Solution {
    double level = 0.0;
    std::string label;
};

struct Group {
    std::vector<std::vector<double>> levels;
    std::vector<std::vector<std::string>> labels;
};

struct Record {
    std::vector<double> given;
    std::optional<std::vector<double>> maybe;
    std::optional<double> estimate;
    std::vector<std::string> labels;
    std::optional<Group> group;
};

constexpr auto group_columns = table(column("levels", &Group::levels, &Solution::level),
                                     column("group_labels", &Group::labels, &Solution::label));
constexpr auto record_columns = table(column("given", &Record::given), column("maybe", &Record::maybe),
                                      column("estimate", &Record::estimate),
                                      column("labels", &Record::labels, &Solution::label),
                                      group(&Record::group, group_columns));

std::string written(const Record& r) {
    Writer out;
    write_record(out, r, record_columns);
    return out.take();
}

// An absent list leaves its key out, an absent number is null, an absent group
// leaves all its keys out; present ones are written in table order.
TEST(ResultTable, AbsentListsLeftOutAbsentNumbersNull) {
    EXPECT_EQ(written({}), R"({"given":[],"estimate":null,"labels":[]})");
    Record r;
    r.given = {1.5};
    r.maybe = std::vector<double>{};
    r.estimate = 0.25;
    r.labels = {"a", "b\"c"};
    r.group = Group{{{1.0, 2.0}}, {{"x"}}};
    EXPECT_EQ(written(r), R"({"given":[1.5],"maybe":[],"estimate":0.25,"labels":["a","b\"c"],)"
                          R"("levels":[[1.0,2.0]],"group_labels":[["x"]]})");
    // Every entry counts once: 1 + 0 + 1 + 2 + 2 + 1.
    EXPECT_EQ(entry_count(r, record_columns), 7u);
}

// Entries and rows come from the projections; a column without one is left alone.
TEST(ResultTable, RowsTakenFromSolutions) {
    Record r;
    append_entries(r, record_columns, Solution{3.0, "low"});
    EXPECT_EQ(r.labels, std::vector<std::string>{"low"});
    EXPECT_TRUE(r.given.empty());
    Group g;
    append_rows(g, group_columns, std::vector<Solution>{{1.0, "a"}, {2.0, "b"}});
    EXPECT_EQ(g.levels, (std::vector<std::vector<double>>{{1.0, 2.0}}));
    EXPECT_EQ(g.labels, (std::vector<std::vector<std::string>>{{"a", "b"}}));
}

// Every column gets room for the rows to come and stays empty.
TEST(ResultTable, ReserveColumnsLeavesThemEmpty) {
    Group g;
    reserve_columns(g, group_columns, 5);
    EXPECT_GE(g.levels.capacity(), 5u);
    EXPECT_GE(g.labels.capacity(), 5u);
    EXPECT_TRUE(g.levels.empty() && g.labels.empty());
}

}  // namespace
}  // namespace velmora::json
