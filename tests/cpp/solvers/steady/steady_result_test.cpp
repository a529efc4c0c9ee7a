// The JSON form of SteadyResult: key order, absent lists left out, number notation.
#include "solvers/steady/steady_result.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace velmora::steady {
namespace {

// Serializes into a fresh writer and takes its whole text, so each test compares the complete JSON
// object as one string, key order and separators included.
std::string written(const SteadyResult& r) {
    json::Writer out;
    serialize_steady_result(r, out);
    return out.take();
}

// One entry per required list, chosen to exercise number notation: infinity and NaN are both
// written as null, 1e21 as 1e+21 and 1e-7 as 1e-7, while 101.5, 100.25 and 0.1 stay in plain
// decimal form.
SteadyResult one_row() {
    SteadyResult r;
    r.wsel = {101.5};
    r.critical_wsel = {100.25};
    r.velocity = {std::numeric_limits<double>::infinity()};
    r.area = {0.1};
    r.froude = {std::numeric_limits<double>::quiet_NaN()};
    r.top_width = {1e21};
    r.eg_slope = {1e-7};
    return r;
}

TEST(SerializeSteadyResult, SevenKeysWithoutOptionalLists) {
    EXPECT_EQ(written(one_row()),
              R"({"wsel":[101.5],"critical_wsel":[100.25],"velocity":[null],"area":[0.1],"froude":[null],)"
              R"("top_width":[1e+21],"eg_slope":[1e-7]})");
    // A default result has every required list empty: the seven keys are still written, each as
    // [], and no optional key appears.
    EXPECT_EQ(written(SteadyResult{}),
              R"({"wsel":[],"critical_wsel":[],"velocity":[],"area":[],"froude":[],"top_width":[],"eg_slope":[]})");
}

TEST(SerializeSteadyResult, EmptyCulvertListsAreWritten) {
    SteadyResult r;
    // emplace makes each optional list present but empty; presence, not content, decides whether
    // its key is written, so all eight culvert keys appear as [].
    r.culverts.control_types.emplace();
    for (auto* list : {&r.culverts.wsel_inlet, &r.culverts.wsel_outlet, &r.culverts.q_barrels, &r.culverts.q_weirs,
                       &r.culverts.barrel_depths, &r.culverts.barrel_velocities, &r.culverts.barrel_froude}) {
        list->emplace();
    }
    EXPECT_EQ(written(r),
              R"({"wsel":[],"critical_wsel":[],"velocity":[],"area":[],"froude":[],"top_width":[],"eg_slope":[],)"
              R"("culvert_control_types":[],"culvert_wsel_inlet":[],"culvert_wsel_outlet":[],)"
              R"("culvert_q_barrels":[],"culvert_q_weirs":[],"culvert_barrel_depths":[],)"
              R"("culvert_barrel_velocities":[],"culvert_barrel_froude":[]})");
}

// Tributary lists follow eg_slope; each optional list is written on its own.
TEST(SerializeSteadyResult, TributaryThenCulvertKeysInFieldOrder) {
    SteadyResult r = one_row();
    r.tributary_wsel = {{2.0, 3.0}};
    r.tributary_velocity = {{0.5, 0.25}};
    // Whole numbers keep a decimal point (2.0), and negative zero keeps its sign as -0.0.
    r.tributary_froude = {{0.0, -0.0}};
    // An empty string entry is written as "", not dropped.
    r.culverts.control_types = {{"outlet", ""}};
    r.culverts.q_weirs = {{0.0, 12.5}};
    EXPECT_EQ(written(r),
              R"({"wsel":[101.5],"critical_wsel":[100.25],"velocity":[null],"area":[0.1],"froude":[null],)"
              R"("top_width":[1e+21],"eg_slope":[1e-7],"tributary_wsel":[2.0,3.0],"tributary_velocity":[0.5,0.25],)"
              R"("tributary_froude":[0.0,-0.0],"culvert_control_types":["outlet",""],"culvert_q_weirs":[0.0,12.5]})");
}

}  // namespace
}  // namespace velmora::steady
