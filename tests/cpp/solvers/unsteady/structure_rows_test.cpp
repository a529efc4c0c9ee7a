#include "solvers/unsteady/structure_rows.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::unsteady {
namespace {

// A bridge at node 3 whose headwater answers 6.82 m at 5 m³/s and 9.30 m at 27 m³/s
// (it jumps between the two), over a tailwater near 4.5 m: one solve left the water
// above it at 7.41 m, 0.59 m above the relation, the next at 7.61 m, 1.69 m below it.
StructureRow row(double headwater, double q, double above, double dh_dq, double dh_dtw = 0.0) {
    StructureRow r;
    r.node = 3;
    r.headwater = headwater;
    r.q = q;
    r.tw = 4.5;
    r.dh_dq = dh_dq;
    r.dh_dtw = dh_dtw;
    r.above = above;
    return r;
}

struct ChordCase {
    const char* name;
    StructureRow before;
    StructureRow now;
    double expected_dh_dq;
};

const ChordCase chord_cases[] = {
    // Swung across the jump: the chord (9.30 - 6.82) / (27 - 5).
    {"SwungAcrossAJump", row(6.82, 5.0, 7.41, 0.027), row(9.30, 27.0, 7.61, 0.076), (9.30 - 6.82) / 22.0},
    // The same bridge seen from downstream: the discharges below zero, their
    // magnitudes as above.
    {"SwungRunningUpstream", [] { StructureRow r = row(6.82, -5.0, 7.41, 0.027); r.reverse = true; return r; }(),
     [] { StructureRow r = row(9.30, -27.0, 7.61, 0.076); r.reverse = true; return r; }(), (9.30 - 6.82) / 22.0},
    // A relation that falls across the jump is held level.
    {"FallingHeldLevel", row(7.84, 5.0, 7.70, 0.045), row(7.61, 6.0, 7.80, 0.040), 0.0},
    // Crossed but closing in (the later gap less than half the earlier): its own slope.
    {"ClosingIn", row(6.82, 5.0, 7.41, 0.027), row(7.60, 15.0, 7.40, 0.03), 0.03},
    // Not crossed: its own slope.
    {"SameSide", row(6.82, 5.0, 6.41, 0.027), row(9.30, 27.0, 7.61, 0.076), 0.076},
    // A swing of less than a centimetre, about a kink: its own slope.
    {"WithinACentimetre", row(6.820, 5.0, 6.828, 0.027), row(6.829, 5.2, 6.822, 0.03), 0.03},
    // A drowned answer follows its tailwater: its own slope.
    {"Drowned", row(6.82, 5.0, 7.41, 0.027), row(9.30, 27.0, 7.61, 0.076, 0.9), 0.076},
    // A headwater within 5 cm of its tailwater: its own slope.
    {"AtItsTailwater", row(4.53, 5.0, 4.80, 0.027), row(9.30, 27.0, 7.61, 0.076), 0.076},
};

class FollowChords : public testing::TestWithParam<ChordCase> {};

TEST_P(FollowChords, TakesTheChordOnlyAcrossAJumpOfAFreeRelation) {
    std::vector<StructureRow> rows{GetParam().now};
    follow_chords({GetParam().before}, rows);
    EXPECT_DOUBLE_EQ(rows[0].dh_dq, GetParam().expected_dh_dq);
}

INSTANTIATE_TEST_SUITE_P(Rows, FollowChords, testing::ValuesIn(chord_cases),
                         [](const testing::TestParamInfo<ChordCase>& info) { return info.param.name; });

TEST(FollowChords, ARowOfAnotherStructureKeepsItsSlope) {
    StructureRow other = row(6.82, 5.0, 7.41, 0.027);
    other.node = 9;
    std::vector<StructureRow> rows{row(9.30, 27.0, 7.61, 0.076)};
    follow_chords({other}, rows);
    EXPECT_DOUBLE_EQ(rows[0].dh_dq, 0.076);
}

}  // namespace
}  // namespace velmora::unsteady
