/*
 * Checks the JSON that serialize_unsteady_result writes. The five run keys appear in a fixed
 * order, NaN and infinity are written as null, and the culvert and bridge series appear only when
 * their optionals hold a value. append_culvert_row and append_bridge_row each add one row per
 * call, with one column per structure.
 */
#include "solvers/unsteady/unsteady_result.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace velmora::unsteady {
namespace {

// Serializes into a fresh writer and returns its text.
std::string written(const UnsteadyResult& r) {
    json::Writer out;
    serialize_unsteady_result(r, out);
    return out.take();
}

TEST(UnsteadyResultJson, EmptyRunWritesFiveKeys) {
    EXPECT_EQ(written({}), R"({"wsel":[],"q":[],"velocity":[],"max_courant":null,"recommended_dt":null})");
}

TEST(UnsteadyResultJson, RowsAndANonFiniteValue) {
    UnsteadyResult r;
    r.wsel = {{101.5, std::nan("")}, {101.25, 100.0}};
    r.q = {{10.0, 10.0}, {12.0, 11.0}};
    r.velocity = {{1.0, 2.0}, {1.5, -0.0}};
    r.max_courant = 0.25;
    // An infinite recommended step is written as null, just as the NaN surface is.
    r.recommended_dt = std::numeric_limits<double>::infinity();
    EXPECT_EQ(written(r),
              R"({"wsel":[[101.5,null],[101.25,100.0]],"q":[[10.0,10.0],[12.0,11.0]],)"
              R"("velocity":[[1.0,2.0],[1.5,-0.0]],"max_courant":0.25,"recommended_dt":null})");
}

// A placed culvert whose every solve failed still writes its eight keys, empty.
TEST(UnsteadyResultJson, StructureSeriesInFieldOrder) {
    UnsteadyResult r;
    r.culverts.emplace();
    r.bridges.emplace();
    // One row for two bridges: the default-constructed second result fills its column with an
    // empty regime and zeros.
    append_bridge_row(*r.bridges, {bridge::BridgeSolveResult{"low_a", 101.0, 100.5, 0.5}, {}});
    EXPECT_EQ(written(r),
              R"({"wsel":[],"q":[],"velocity":[],"max_courant":null,"recommended_dt":null,)"
              R"("culvert_control_types":[],"culvert_wsel_inlet":[],"culvert_wsel_outlet":[],)"
              R"("culvert_q_barrels":[],"culvert_q_weirs":[],"culvert_barrel_depths":[],)"
              R"("culvert_barrel_velocities":[],"culvert_barrel_froude":[],)"
              R"("bridge_flow_regimes":[["low_a",""]],"bridge_wsel_upstream":[[101.0,0.0]],)"
              R"("bridge_wsel_downstream":[[100.5,0.0]],"bridge_head_losses":[[0.5,0.0]]})");
}

TEST(UnsteadyResultJson, CulvertRowTakesEveryFieldButTheHeadwater) {
    culvert::CulvertSolveResult c;
    c.control_type = culvert::CulvertControlType::Outlet;
    c.wsel = 99.0;  // not reported
    c.wsel_inlet = 1;
    c.wsel_outlet = 2;
    c.q_barrel = 3;
    c.q_weir = 4;
    c.barrel_depth = 5;
    c.barrel_velocity = 6;
    c.barrel_froude = 7;
    CulvertSeries s;
    // Each of the eight culvert series gains one row of two columns; the default result
    // contributes an empty control type and zeros.
    append_culvert_row(s, {c, culvert::CulvertSolveResult{}});
    const CulvertSeries expected{{{"outlet", ""}}, {{1, 0}}, {{2, 0}}, {{3, 0}},
                                 {{4, 0}},         {{5, 0}}, {{6, 0}}, {{7, 0}}};
    EXPECT_EQ(s, expected);
}

}  // namespace
}  // namespace velmora::unsteady
