// What a pier or an abutment takes from the water at a face: the water standing over
// its footprint on the face's ground, above its top where it has one. All SI.
#pragma once

#include <optional>
#include <vector>

namespace velmora::bridge {

// The floor under the water a footprint takes: the ground of the face section at
// each station, or the top where one is given and stands higher, straight between
// neighbouring stations (every ground point, top point and crossing of the two is one).
struct FloorProfile {
    std::vector<double> stations;  // ascending, m
    std::vector<double> floors;    // m
};

// A top along a footprint: a polyline held level beyond its ends (one point for a
// single elevation); no points for none.
struct TopLine {
    std::vector<double> stations;
    std::vector<double> elevations;
};

// The floor over [start, end] on the ground (ground_x, ground_y); absent where an end
// is not finite or the ground has no points.
std::optional<FloorProfile> floor_profile(const std::vector<double>& ground_x, const std::vector<double>& ground_y,
                                          double start, double end, const TopLine& top);

// The water standing over a floor at `level`, integrated exactly along each straight
// piece: d(s) = max(level - floor(s), 0).
struct Wetting {
    double area = 0.0;         // integral of d, m²
    double width = 0.0;        // length where d > 0, m
    double face_moment = 0.0;  // integral of d² / 2: the first moment about the surface, m³
};
Wetting wetting_at(const FloorProfile& floor, double level);

}  // namespace velmora::bridge
