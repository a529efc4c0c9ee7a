#include "solvers/unsteady/coupling.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::unsteady {
namespace {

using Kind = StructureKind;

struct OrderCase {
    const char* name;
    std::optional<std::int32_t> code;
    std::vector<StructureEvent> expected;
};

// Culverts 0 and 1 at nodes 3 and 7, bridge 0 at node 7: downstream nodes first; at
// one node a culvert comes before a bridge unless bridges go first.
const std::vector<StructureLink> culverts{{3, 0}, {7, 1}};
const std::vector<StructureLink> bridges{{7, 0}};
const StructureEvent culvert_at_7{7, 1, Kind::Culvert};
const StructureEvent culvert_at_3{3, 0, Kind::Culvert};
const StructureEvent bridge_at_7{7, 0, Kind::Bridge};

const OrderCase order_cases[] = {
    {"Absent", std::nullopt, {culvert_at_7, bridge_at_7, culvert_at_3}},
    {"Zero", 0, {culvert_at_7, bridge_at_7, culvert_at_3}},
    {"Three", 3, {culvert_at_7, bridge_at_7, culvert_at_3}},
    {"MinusOne", -1, {culvert_at_7, bridge_at_7, culvert_at_3}},
    {"CulvertsFirst", 1, {culvert_at_7, culvert_at_3, bridge_at_7}},
    {"BridgesFirst", 2, {bridge_at_7, culvert_at_7, culvert_at_3}},
};

class VisitingOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(VisitingOrder, DownstreamFirstByKindOrPosition) {
    EXPECT_EQ(visiting_order(culverts, bridges, coupling_order_from_code(GetParam().code)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, VisitingOrder, testing::ValuesIn(order_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two culverts at one node keep their link order.
TEST(VisitingOrderTies, SameNodeKeepsLinkOrder) {
    const std::vector<StructureEvent> expected{{4, 0, Kind::Culvert}, {4, 1, Kind::Culvert}, {2, 2, Kind::Culvert}};
    EXPECT_EQ(visiting_order({{4, 0}, {4, 1}, {2, 2}}, {}, StructureCouplingOrder::ByPosition), expected);
}

// Where several structures share a cell, the last one the coupling visits there
// stands for the cell; the cells keep the order of their first events.
TEST(GoverningEvents, LastVisitAtEachNode) {
    // By position, bridges first, culverts first (the visiting orders above).
    EXPECT_EQ(governing_events({culvert_at_7, bridge_at_7, culvert_at_3}),
              (std::vector<StructureEvent>{bridge_at_7, culvert_at_3}));
    EXPECT_EQ(governing_events({bridge_at_7, culvert_at_7, culvert_at_3}),
              (std::vector<StructureEvent>{culvert_at_7, culvert_at_3}));
    EXPECT_EQ(governing_events({culvert_at_7, culvert_at_3, bridge_at_7}),
              (std::vector<StructureEvent>{bridge_at_7, culvert_at_3}));
    const StructureEvent second_culvert_at_3{3, 2, Kind::Culvert};
    EXPECT_EQ(governing_events({culvert_at_3, second_culvert_at_3}), (std::vector<StructureEvent>{second_culvert_at_3}));
    EXPECT_TRUE(governing_events({}).empty());
}

TEST(Coupling, WithoutLinksNothingMoves) {
    const reach::NodeList nodes(3);
    GridState state{{5.0, 4.0, 3.0}, {1.0, 1.0, 1.0}};
    const GridState before = state;
    const CouplingPlan plan;
    CouplingWork work = coupling_work(plan);
    const CouplingResults r = couple_structures(plan, nodes, state, work);
    EXPECT_FALSE(r.culverts);
    EXPECT_FALSE(r.bridges);
    EXPECT_EQ(state, before);
}

}  // namespace
}  // namespace velmora::unsteady
