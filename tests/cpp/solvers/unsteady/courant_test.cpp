#include "solvers/unsteady/courant.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "grid_fixtures.hpp"

namespace velmora::unsteady {
namespace {

using testing_grid::Grid;
using testing_grid::grid_of;
using testing_grid::uniform_channel;

CourantEstimate estimate(const Grid& g, double dt) { return estimate_courant(g.nodes, g.state, dt); }

constexpr double round_off = 1e-12;

// Nodes 100 m apart in a 10 m rectangle, 2 m deep, 20 m³/s, dt 10: the wave speed is
// sqrt(9.80665 × 20 / 10) + 20 / 20 = 5.42869..., the Courant number 10 × c / 100 and
// the recommended step 5 × 100 / c.
TEST(Courant, UniformNodesWorkedByHand) {
    const CourantEstimate e = estimate(uniform_channel(4, 300.0, 100.0, 0.0, 10.0, 2.0, 20.0), 10.0);
    const double c = std::sqrt(19.6133) + 1.0;
    ASSERT_TRUE(e.max_courant);
    ASSERT_TRUE(e.recommended_dt);
    EXPECT_NEAR(*e.max_courant, 10.0 * c / 100.0, round_off);
    EXPECT_NEAR(*e.recommended_dt, 500.0 / c, round_off);
    EXPECT_NEAR(*e.max_courant, 0.542869, 1e-6);
    EXPECT_NEAR(*e.recommended_dt, 92.1032, 1e-4);
}

// An inner node takes its shorter spacing: 20 m between the last two nodes governs.
TEST(Courant, ShorterSpacingGoverns) {
    const CourantEstimate e = estimate(
        grid_of({{200.0, 0.0, 10.0, 2.0, 20.0}, {100.0, 0.0, 10.0, 2.0, 20.0}, {80.0, 0.0, 10.0, 2.0, 20.0}}), 10.0);
    const double c = std::sqrt(19.6133) + 1.0;
    EXPECT_NEAR(*e.max_courant, 10.0 * c / 20.0, round_off);
    EXPECT_NEAR(*e.recommended_dt, 5.0 * 20.0 / c, round_off);
}

TEST(Courant, NodesWithoutSpacingTakeNoPart) {
    // Nodes 0 and 1 coincide; only node 2 (spacing 100 m) counts.
    const CourantEstimate e = estimate(
        grid_of({{200.0, 0.0, 10.0, 2.0, 20.0}, {200.0, 0.0, 10.0, 2.0, 20.0}, {100.0, 0.0, 10.0, 2.0, 20.0}}), 10.0);
    const double c = std::sqrt(19.6133) + 1.0;
    EXPECT_NEAR(*e.max_courant, 10.0 * c / 100.0, round_off);
}

TEST(Courant, OneNodeGivesNoEstimate) {
    const CourantEstimate e = estimate(grid_of({{0.0, 0.0, 10.0, 2.0, 20.0}}), 10.0);
    EXPECT_FALSE(e.max_courant);
    EXPECT_FALSE(e.recommended_dt);
}

TEST(Courant, CoincidentNodesOnlyGiveZeroAndNoRecommendation) {
    const CourantEstimate e = estimate(grid_of({{100.0, 0.0, 10.0, 2.0, 20.0}, {100.0, 0.0, 10.0, 2.0, 20.0}}), 10.0);
    EXPECT_EQ(e.max_courant, 0.0);
    EXPECT_FALSE(e.recommended_dt);
}

}  // namespace
}  // namespace velmora::unsteady
