// The water standing over a footprint on a face's ground.
#include "structures/bridge/ground_footprint.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "structures/bridge/polyline.hpp"

namespace velmora::bridge {
namespace {

// Stations closer than this are one station.
constexpr double station_merge = 1e-9;

double top_at(const TopLine& top, double s) { return interpolate_along(top.stations, top.elevations, s); }

// The ground just left of s: along the piece to the first point at or beyond s, so
// that at a vertical wall it is the foot or the top the footprint comes from.
double ground_left_of(const std::vector<double>& x, const std::vector<double>& y, double s) {
    const std::size_t last = x.size() - 1;
    if (!(s > x[0])) return y[0];
    if (s > x[last]) return y[last];
    std::size_t k = 1;
    while (k < last && !(x[k] >= s)) ++k;
    const double run = x[k] - x[k - 1];
    if (!(run > 0)) return y[k];
    return y[k - 1] + (y[k] - y[k - 1]) * ((s - x[k - 1]) / run);
}

// The ground just right of s: along the piece from the last point at or before s.
double ground_right_of(const std::vector<double>& x, const std::vector<double>& y, double s) {
    const std::size_t last = x.size() - 1;
    if (s < x[0]) return y[0];
    if (!(s < x[last])) return y[last];
    std::size_t k = last - 1;
    while (k > 0 && !(x[k] <= s)) --k;
    const double run = x[k + 1] - x[k];
    if (!(run > 0)) return y[k];
    return y[k] + (y[k + 1] - y[k]) * ((s - x[k]) / run);
}

struct GroundPoint {
    double s;
    double g;
};

}  // namespace

std::optional<FloorProfile> floor_profile(const std::vector<double>& ground_x, const std::vector<double>& ground_y,
                                          double start, double end, const TopLine& top) {
    if (!std::isfinite(start) || !std::isfinite(end) || ground_x.empty() || ground_y.size() < ground_x.size()) {
        return std::nullopt;
    }
    if (end < start) std::swap(start, end);
    const bool has_top = !top.stations.empty() && top.elevations.size() >= top.stations.size();
    std::vector<double> stations{start, end};
    auto add_inside = [&](const std::vector<double>& xs) {
        // Only finite stations inside the footprint: nothing unorderable is sorted.
        for (const double s : xs) {
            if (start < s && s < end) stations.push_back(s);
        }
    };
    add_inside(ground_x);
    if (has_top) add_inside(top.stations);
    std::sort(stations.begin(), stations.end());
    // The ground along the footprint, straight between neighbouring points; a wall
    // inside it is two points at one station.
    std::vector<GroundPoint> ground;
    for (const double s : stations) {
        if (!ground.empty() && !(s - ground.back().s >= station_merge)) continue;
        const double left = ground_left_of(ground_x, ground_y, s);
        const double right = ground_right_of(ground_x, ground_y, s);
        if (s != start) ground.push_back({s, left});
        if (s != end && (s == start || right != left)) ground.push_back({s, right});
    }
    FloorProfile p;
    auto push = [&](double s, double floor) {
        p.stations.push_back(s);
        p.floors.push_back(floor);
    };
    for (std::size_t k = 0; k < ground.size(); ++k) {
        const GroundPoint& here = ground[k];
        const double t = has_top ? top_at(top, here.s) : here.g;
        if (has_top && k > 0) {
            const GroundPoint& before = ground[k - 1];
            const double t_before = top_at(top, before.s);
            if ((before.g - t_before) * (here.g - t) < 0) {
                // The ground passes the top between the two points: the floor bends there.
                const double f = (t_before - before.g) / ((t_before - before.g) - (t - here.g));
                push(before.s + (here.s - before.s) * f, before.g + (here.g - before.g) * f);
            }
        }
        push(here.s, t > here.g ? t : here.g);
    }
    return p;
}

Wetting wetting_at(const FloorProfile& floor, double level) {
    Wetting w;
    for (std::size_t k = 1; k < floor.stations.size(); ++k) {
        const double length = floor.stations[k] - floor.stations[k - 1];
        const double d0 = level - floor.floors[k - 1];
        const double d1 = level - floor.floors[k];
        if (d0 >= 0 && d1 >= 0) {
            w.area += 0.5 * (d0 + d1) * length;
            w.width += length;
            w.face_moment += (d0 * d0 + d0 * d1 + d1 * d1) * length / 6;
        } else if (d0 > 0 || d1 > 0) {
            // Wet over the part of the piece from the deeper end to where the floor
            // rises out of the water.
            const double deep = d0 > 0 ? d0 : d1;
            const double dry = d0 > 0 ? d1 : d0;
            const double wet = length * (deep / (deep - dry));
            w.area += 0.5 * deep * wet;
            w.width += wet;
            w.face_moment += deep * deep * wet / 6;
        }
    }
    return w;
}

}  // namespace velmora::bridge
