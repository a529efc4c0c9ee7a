// The culvert rating curve: ten lists in input order, and its JSON text end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "api.hpp"
#include "culvert_test_params.hpp"
#include "structures/culvert/culvert_units.hpp"
#include "structures/culvert/rating_curve.hpp"
#include "structures/culvert/solve_culvert.hpp"

namespace velmora::culvert {
namespace {

using testing_params::box_4x4;

// Builds rating-curve inputs from a discharge list and the shared 4 x 4 box parameters. The vector
// is moved in, so the caller's list is consumed.
CulvertRatingCurveInputs box_curve(std::vector<double> q_values) {
    return CulvertRatingCurveInputs{std::move(q_values), box_4x4()};
}

TEST(CulvertRatingCurve, EachDischargeOnItsOwnInInputOrder) {
    // The list holds a zero and the same 112 twice, so zero and duplicate discharges each get
    // their own row, kept in input order.
    CulvertRatingCurveInputs in = box_curve({112.0, 0.0, 64.0, 112.0});
    in.params.q = 999.0;  // replaced by each discharge
    // A zero barrel count with five active barrels checks that the curve normalises the counts
    // before it solves each row.
    in.params.num_barrels = 0;
    in.params.active_barrels = 5;  // one barrel after normalisation
    const CulvertRatingCurveResult r = compute_culvert_rating_curve(in);
    // The whole q list is compared at once, so the length and order match the input, duplicates
    // included.
    ASSERT_EQ(r.q, in.q_values);
    for (std::size_t i = 0; i < in.q_values.size(); ++i) {
        // Each row is compared with a fresh solve of the unaltered box at that discharge. The
        // curve's own q and barrel counts must therefore give bit-identical values.
        CulvertSolveParams p = box_4x4();
        p.q = in.q_values[i];
        const CulvertSolveResult alone = solve_culvert(p);
        EXPECT_EQ(r.wsel[i], alone.wsel) << i;
        // The control is stored as its text, not as the enum.
        EXPECT_EQ(r.control_types[i], culvert_control_text(alone.control_type)) << i;
        EXPECT_EQ(r.wsel_inlet[i], alone.wsel_inlet) << i;
        EXPECT_EQ(r.wsel_outlet[i], alone.wsel_outlet) << i;
        EXPECT_EQ(r.q_barrel[i], alone.q_barrel) << i;
        EXPECT_EQ(r.q_weir[i], alone.q_weir) << i;
        EXPECT_EQ(r.barrel_depth[i], alone.barrel_depth) << i;
        EXPECT_EQ(r.barrel_velocity[i], alone.barrel_velocity) << i;
        EXPECT_EQ(r.barrel_froude[i], alone.barrel_froude) << i;
    }
    // Rows 0 and 3 both hold 112 cfs, so their headwaters must be equal.
    EXPECT_EQ(r.wsel[0], r.wsel[3]);
}

TEST(CulvertRatingCurve, MetricListsInMetres) {
    CulvertRatingCurveInputs us = box_curve({64.0, 112.0});
    CulvertRatingCurveInputs si = us;
    CulvertSolveParams& p = si.params;
    p.units = geometry::UnitSystem::Metric;
    // The metric case is the same box with its lengths converted to metres. Discharges are
    // converted with ft3_to_m3 on the next line.
    for (double* v : {&p.span, &p.rise, &p.length, &p.z_up, &p.z_down, &p.tw_wsel}) *v *= ft_to_m;
    si.q_values = {64.0 * ft3_to_m3, 112.0 * ft3_to_m3};
    const CulvertRatingCurveResult a = compute_culvert_rating_curve(us);
    const CulvertRatingCurveResult b = compute_culvert_rating_curve(si);
    EXPECT_EQ(b.q, si.q_values);
    // Lengths and velocities scale by ft_to_m and discharges by ft3_to_m3. The Froude number has
    // no units, so it must be unchanged.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(b.wsel[i], a.wsel[i] * ft_to_m, 1e-9);
        EXPECT_NEAR(b.barrel_depth[i], a.barrel_depth[i] * ft_to_m, 1e-9);
        EXPECT_NEAR(b.barrel_velocity[i], a.barrel_velocity[i] * ft_to_m, 1e-9);
        EXPECT_NEAR(b.q_barrel[i], a.q_barrel[i] * ft3_to_m3, 1e-12);
        EXPECT_NEAR(b.barrel_froude[i], a.barrel_froude[i], 1e-9);
    }
}

// The result is filled by hand, so only the serializer is under test.
TEST(SerializeCulvertRatingResult, KeysInOrderAndNonFiniteAsNull) {
    CulvertRatingCurveResult r;
    const double inf = std::numeric_limits<double>::infinity();
    r.q = {100.0};
    r.wsel = {inf};
    r.control_types = {"outlet"};
    r.wsel_inlet = {std::nan("")};
    r.wsel_outlet = {-0.0};
    r.q_barrel = {1e-6};
    r.q_weir = {1e16};
    r.barrel_depth = {0.5};
    r.barrel_velocity = {-inf};
    r.barrel_froude = {2.0};
    json::Writer w;
    serialize_culvert_rating_result(r, w);
    // Infinities and NaN become null, -0.0 keeps its sign, and whole numbers get ".0". 1e-6 and
    // 1e16 are written in exponent form, and the keys follow the field order.
    EXPECT_EQ(w.text(),
              R"({"q":[100.0],"wsel":[null],"control_types":["outlet"],"wsel_inlet":[null],)"
              R"("wsel_outlet":[-0.0],"q_barrel":[1e-6],"q_weir":[1e+16],"barrel_depth":[0.5],)"
              R"("barrel_velocity":[null],"barrel_froude":[2.0]})");
}

// This fragment follows q_values in each request, and the caller adds the closing brace.
const std::string box_keys =
    R"("shape_type":1,"inlet_type":10,"span":4,"rise":4,"roughness_n":0.013,"length":100,)"
    R"("entrance_loss_coeff":0.5,"exit_loss_coeff":1,"z_down":100,"z_up":100.5,"tw_wsel":100,)"
    R"("units":"USCustomary")";

// An empty q_values list still gives all ten keys, each with an empty array.
TEST(CulvertRatingCurveJson, NoDischargesGiveTenEmptyLists) {
    EXPECT_EQ(compute_culvert_rating_curve_json(R"({"q_values":[],)" + box_keys + "}"),
              R"({"q":[],"wsel":[],"control_types":[],"wsel_inlet":[],"wsel_outlet":[],)"
              R"("q_barrel":[],"q_weir":[],"barrel_depth":[],"barrel_velocity":[],"barrel_froude":[]})");
}

TEST(CulvertRatingCurveJson, BoxUnderInletControl) {
    // 64 cfs through the 4 x 4 box (X = 2): critical depth (64² / (16 g))^(1/3) =
    // 1.996387 ft at the outlet, Froude 1, 8.0145 ft/s; HW = 100.5 + 1.5 yc + 4 (0.061
    // x 2^0.75 - 0.0025) = 103.894938 ft.
    const std::string out = compute_culvert_rating_curve_json(R"({"q_values":[64],)" + box_keys + "}");
    // find matches only the leading digits of wsel, so any further digits are allowed.
    EXPECT_NE(out.find(R"({"q":[64.0],"wsel":[103.89493807)"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("control_types":["inlet"])"), std::string::npos) << out;
    // box_keys sets no crest, so the barrels carry all 64 cfs and the weir carries 0. The barrel
    // depth matches the critical depth worked out above.
    EXPECT_NE(out.find(R"("q_barrel":[64.0],"q_weir":[0.0],"barrel_depth":[1.996387)"), std::string::npos) << out;
}

}  // namespace
}  // namespace velmora::culvert
