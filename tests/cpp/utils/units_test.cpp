// The unit conversions: exact factors, the direction of each rule, and the last
// bit that a round trip through metres can move.
#include "utils/units.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

constexpr UnitSystem us = UnitSystem::USCustomary;
constexpr UnitSystem metric = UnitSystem::Metric;

TEST(Units, FactorsAreTheInternationalFoot) {
    // 0.3048² and 0.3048³ are exact decimals; the doubles written are their nearest.
    EXPECT_EQ(ft2_to_m2, 0.3048 * 0.3048);
    EXPECT_EQ(ft3_to_m3, 0.028316846592);
    EXPECT_EQ(two_g, 2.0 * gravity);
    EXPECT_EQ(m_to_ft, 1.0 / 0.3048);
}

TEST(Units, MetricValuesPassUnchangedToSi) {
    for (double v : {0.0, -0.0, 1.5, 1e300, -7.25}) {
        EXPECT_EQ(length_to_si(v, metric), v);
        EXPECT_EQ(length_from_si(v, metric), v);
        EXPECT_EQ(area_to_si(v, metric), v);
        EXPECT_EQ(area_from_si(v, metric), v);
        EXPECT_EQ(discharge_to_si(v, metric), v);
        EXPECT_EQ(discharge_from_si(v, metric), v);
        EXPECT_EQ(length_to_ft(v, us), v);
        EXPECT_EQ(length_from_ft(v, us), v);
        EXPECT_EQ(discharge_to_cfs(v, us), v);
        EXPECT_EQ(discharge_from_cfs(v, us), v);
    }
    EXPECT_TRUE(std::isnan(length_to_si(std::nan(""), us)));
}

TEST(Units, ToSiMultipliesAndBackDivides) {
    EXPECT_EQ(length_to_si(10.0, us), 3.048);
    EXPECT_EQ(area_to_si(100.0, us), 100.0 * 0.09290304);
    EXPECT_EQ(discharge_to_si(1000.0, us), 28.316846592);
    // Back by division, never by multiplying with an inverse: 1 m is
    // 1 / 0.3048 ft, not 1 × 3.280839895013123 when those differ.
    for (double v : {1.0, 0.1, 3.0, 123.456}) {
        EXPECT_EQ(length_from_si(v, us), v / 0.3048) << v;
        EXPECT_EQ(area_from_si(v, us), v / 0.09290304) << v;
        EXPECT_EQ(discharge_from_si(v, us), v / 0.028316846592) << v;
        EXPECT_EQ(length_to_ft(v, metric), v / 0.3048) << v;
        EXPECT_EQ(discharge_to_cfs(v, metric), v / 0.028316846592) << v;
        EXPECT_EQ(length_from_ft(v, metric), v * 0.3048) << v;
        EXPECT_EQ(discharge_from_cfs(v, metric), v * 0.028316846592) << v;
    }
}

TEST(Units, LengthBetweenKeepsEqualSystemsExact) {
    // 0.1 ft × 0.3048 / 0.3048 is not 0.1 in doubles for every value; equal unit
    // systems must not take that round trip.
    for (double v : {0.1, 0.7, 1e-9, 101.3}) {
        EXPECT_EQ(length_between(v, us, us), v);
        EXPECT_EQ(length_between(v, metric, metric), v);
        EXPECT_EQ(length_between(v, us, metric), v * 0.3048);
        EXPECT_EQ(length_between(v, metric, us), v / 0.3048);
    }
}

}  // namespace
}  // namespace velmora
