// Reduction of free weir flow by a tailwater above the crest, shared by the bridge
// deck and the road over a culvert.
#pragma once

#include <iterator>
#include <span>

namespace velmora {

// Submergence in per cent (the tailwater's head over the crest against the upstream
// head) and the factor on free weir flow there; linear between rows.
struct SubmergenceRow {
    double percent;
    double factor;
};

// The table, carried on to no flow at all once the tailwater stands as high as the
// headwater: the road weir over a culvert.
inline constexpr SubmergenceRow road_submergence_rows[] = {
    {0.0, 1.0},   {10.0, 1.0},  {20.0, 0.99}, {30.0, 0.97}, {40.0, 0.94}, {50.0, 0.9},  {60.0, 0.84},
    {70.0, 0.75}, {80.0, 0.62}, {90.0, 0.4},  {95.0, 0.22}, {98.0, 0.08}, {100.0, 0.0},
};

// The deck weir's table stops at 98 per cent, where the energy method takes over by
// default: all rows but the last.
inline constexpr std::span<const SubmergenceRow> deck_submergence_rows =
    std::span<const SubmergenceRow>(road_submergence_rows).first(std::size(road_submergence_rows) - 1);

// The factor at `percent`: 1 at 0 or below, linear between the rows. At and beyond
// the last row's per cent, the last segment evaluated at its end, which may differ
// from the last row's factor in the last digit (98 per cent in the deck table gives
// 0.07999999999999999). A per cent that is not a number counts as the last row's.
double submergence_factor(std::span<const SubmergenceRow> rows, double percent);

}  // namespace velmora
