// The opening's searches allocate nothing per trial level: counted by replacing the
// global allocation functions of this test program (forwarded to malloc and free).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bridge_test_support.hpp"
#include "structures/bridge/bisection.hpp"
#include "structures/bridge/energy_method.hpp"
#include "structures/bridge/low_flow.hpp"
#include "structures/bridge/opening_geometry.hpp"

namespace {

std::atomic<long> allocations{0};

void* counted_allocation(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* counted_or_thrown(std::size_t size) {
    if (void* p = counted_allocation(size)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every form that pairs with the plain deletes is replaced, so that each block is
// freed by the family that allocated it (the aligned forms keep theirs).
void* operator new(std::size_t size) { return counted_or_thrown(size); }
void* operator new[](std::size_t size) { return counted_or_thrown(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace velmora::bridge {
namespace {

using testing::PlainBridge;
using testing::ten_metres;

// Allocations made while `run` works.
template <class Run>
long allocations_during(Run&& run) {
    const long before = allocations.load();
    run();
    return allocations.load() - before;
}

// Three piers and an abutment on each side with a top profile: the case whose
// footprints once built a breakpoint list at every trial level.
PlainBridge profiled_bridge() {
    PlainBridge b;
    b.pier_width = 0.5;
    b.num_piers = 3;
    AbutmentInputs& a = b.params.abutments;
    a.left.width = 2.0;
    a.right.width = 2.0;
    a.left.top_profile_stations = std::vector<double>{-1.0, 1.0, 2.5};
    a.left.top_profile_elevations = std::vector<double>{3.0, 1.5, 2.5};
    a.right.top_profile_stations = std::vector<double>{7.5, 9.0, 11.0};
    a.right.top_profile_elevations = std::vector<double>{2.0, 1.0, 3.0};
    return b;
}

TEST(BisectionAllocations, NoneOnceTheBridgeIsBuilt) {
    const PlainBridge b = profiled_bridge();
    const BridgeContext ctx = b.context();
    ASSERT_TRUE(ctx.left_abutment->footprint && ctx.right_abutment->footprint);
    const geometry::PropertyTable& table = ten_metres();
    EXPECT_EQ(allocations_during([&] { opening_critical_depth(table, 0.0, 30.0, ctx, Face::Upstream); }), 0);
    EXPECT_EQ(allocations_during([&] { critical_faces(30.0, ctx, table, table); }), 0);
    for (const bool wspro : {false, true}) {
        EXPECT_EQ(allocations_during([&] { bridge_energy_wsel(30.0, 2.0, ctx, {table, table}, wspro); }), 0) << wspro;
    }
    for (const double ws_down : {0.5, 2.0, 4.0}) {
        EXPECT_EQ(allocations_during([&] { bridge_low_flow(30.0, ws_down, ctx, table, table); }), 0) << ws_down;
    }
    // The counter counts: without their footprints the abutments build a breakpoint
    // list at every trial level.
    BridgeContext unprepared = ctx;
    unprepared.left_abutment->footprint.reset();
    unprepared.right_abutment->footprint.reset();
    EXPECT_GE(allocations_during([&] { opening_critical_depth(table, 0.0, 30.0, unprepared, Face::Upstream); }),
              bisection_evaluations);
}

// Faces with ineffective areas or an obstruction are answered by their sections, not
// their tables: the pieces of each are worked out at the first level asked and kept.
TEST(BisectionAllocations, NoneForFacesAnsweredBySection) {
    BridgeInterior interior;
    interior.upstream_section = test_support::rectangle(0.0, 0.0);
    interior.downstream_section = test_support::rectangle(0.0, 0.0);
    interior.upstream_ineffective = geometry::IneffectiveFlowAreas{{{2.0, 3.0}}, {{8.0, 3.5}}};
    interior.downstream_section->blocked_obstructions =
        std::vector<geometry::BlockedObstruction>{{{0.0, 1.0}, {4.0, 4.0}}};
    PlainBridge b = profiled_bridge();
    BridgeOptions options = b.options(nullptr);
    options.interior = &interior;
    const BridgeContext ctx = build_bridge_context(options, b.params);
    ASSERT_TRUE(ctx.upstream_exact && ctx.downstream_exact);
    const geometry::PropertyTable& table = ten_metres();
    // The first search prepares each face once (a few lists of pieces), far fewer than
    // its trial levels; from then on nothing.
    EXPECT_LT(allocations_during([&] { critical_faces(30.0, ctx, table, table); }), bisection_evaluations);
    EXPECT_EQ(allocations_during([&] { critical_faces(30.0, ctx, table, table); }), 0);
    for (const double ws_down : {0.5, 2.0, 4.0}) {
        EXPECT_EQ(allocations_during([&] { bridge_low_flow(30.0, ws_down, ctx, table, table); }), 0) << ws_down;
    }
    // The kept pieces answer as the section worked out afresh at every level does.
    BridgeContext afresh = ctx;
    afresh.upstream_exact.reset();
    afresh.downstream_exact.reset();
    for (const Face face : {Face::Upstream, Face::Downstream}) {
        for (const double z : {0.3, 1.0, 2.5, 3.2, 4.7, 12.0}) {
            const NetOpening kept = face_opening(table, z, ctx, face);
            const NetOpening fresh = face_opening(table, z, afresh, face);
            EXPECT_EQ(kept.area, fresh.area) << z;
            EXPECT_EQ(kept.first_moment, fresh.first_moment) << z;
            EXPECT_EQ(kept.top_width, fresh.top_width) << z;
        }
    }
}

}  // namespace
}  // namespace velmora::bridge
