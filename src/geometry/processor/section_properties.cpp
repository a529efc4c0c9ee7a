// Flow area, wetted perimeter, top width and Horton composite conveyance of one
// section at one water-surface elevation, with obstructions, banks and ineffective blocks.
#include "geometry/processor/section_properties.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"

namespace velmora::geometry {
namespace {

// Geometric degeneracy: splits, vertical pieces, coincident stations and flat pieces.
constexpr double geometric_tolerance = 1e-9;
// Split parameters this close to a segment's end would leave a sliver piece.
constexpr double last_split = 0.999999999;
// 0.035^1.5: the roughness of a section without breaks enters only in Horton's weight.
constexpr double default_n_pow_1_5 = 0.006547900426854399;
constexpr double horton_exponent = 1.5;
constexpr double two_thirds = 0.6666666666666666;

// Running sums of one subsection (left overbank, channel, right overbank). The
// effective sums leave out the pieces behind an ineffective block.
struct Subsection {
    double area = 0.0;
    double perimeter = 0.0;
    double top_width = 0.0;
    double weight = 0.0;  // Σ n^1.5 L, Horton's numerator
    double effective_area = 0.0;
    double effective_perimeter = 0.0;
    double effective_weight = 0.0;
};

struct Banks {
    double left = 0.0;
    double right = 0.0;
};

// The main channel runs from the first to the last point flagged false; flags of
// another length than the points, or none false, leave the whole section channel.
std::optional<Banks> bank_stations(const CrossSection& section) {
    if (!section.is_overbank || section.is_overbank->size() != section.x.size()) return std::nullopt;
    const std::vector<bool>& flags = *section.is_overbank;
    std::optional<Banks> banks;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i]) continue;
        if (!banks) banks = Banks{section.x[i], section.x[i]};
        banks->right = section.x[i];
    }
    return banks;
}

// n^1.5 at station m. n_values[k] holds from n_stations[k] up to, not including,
// n_stations[k+1]; the first value also left of the first break, the last to the
// right end. A roughness list shorter than the breaks the scan passes ends the call.
// Consecutive pieces mostly lie in one zone, so the last zone's power is kept.
class RoughnessPower {
public:
    explicit RoughnessPower(const CrossSection& section) : section_(section) {}

    double at(double m) {
        const std::vector<double>& breaks = section_.n_stations;
        if (breaks.empty()) return default_n_pow_1_5;
        std::size_t k = 0;
        if (!(m <= breaks[0])) {
            while (k + 1 < breaks.size() && m >= breaks[k + 1]) ++k;
        }
        if (k != zone_) {
            power_ = std::pow(checked_at(section_.n_values, k), horton_exponent);
            zone_ = k;
        }
        return power_;
    }

private:
    const CrossSection& section_;
    std::size_t zone_ = static_cast<std::size_t>(-1);
    double power_ = 0.0;
};

// Elevation of the ground at `station` once every valid obstruction covering it
// has raised it; an obstruction below the ground never lowers it.
double raised_elevation(const std::vector<const BlockedObstruction*>& valid, double station, double ground) {
    bool covered = false;
    double highest = -std::numeric_limits<double>::infinity();
    for (const BlockedObstruction* o : valid) {
        const std::vector<double>& s = o->stations;
        if (!(s.front() <= station && s.back() >= station)) continue;
        std::size_t k = 0;
        while (s[k + 1] < station) ++k;  // ends at the last vertex: s.back() >= station
        const std::vector<double>& e = o->elevations;
        highest = max_ignoring_nan(highest, interpolate_elevation(s[k], e[k], s[k + 1], e[k + 1], station));
        covered = true;
    }
    return covered ? max_ignoring_nan(highest, ground) : ground;
}

bool is_ineffective(const IneffectiveFlowAreas& areas, double m, double z) {
    for (const IneffectiveBlock& b : areas.left_blocks) {
        if (m < b.station && z < b.elevation) return true;
    }
    for (const IneffectiveBlock& b : areas.right_blocks) {
        if (m > b.station && z < b.elevation) return true;
    }
    return false;
}

// Manning conveyance (constant 1) of one subsection with Horton's composite n;
// 0 where the wetted perimeter or the composite roughness vanishes.
double subsection_conveyance(double area, double perimeter, double weight) {
    if (!(perimeter > geometric_tolerance)) return 0.0;
    const double nc = std::pow(weight / perimeter, two_thirds);
    if (!(nc > geometric_tolerance)) return 0.0;
    return std::pow(area / perimeter, two_thirds) * ((1 / nc) * area);
}

// Parameters along segment [x0, x1] at which the stations of valid obstructions
// split it, with 0 and 1, ascending, near-coincident ones merged.
void split_parameters(const std::vector<const BlockedObstruction*>& valid, double x0, double x1,
                      std::vector<double>& ts) {
    ts.assign({0.0, 1.0});
    const double dx = x1 - x0;
    if (!(std::abs(dx) > geometric_tolerance)) return;
    const double lo = min_ignoring_nan(x0, x1) + geometric_tolerance;
    const double hi = max_ignoring_nan(x0, x1) - geometric_tolerance;
    for (const BlockedObstruction* o : valid) {
        for (double s : o->stations) {
            if (!(lo < s && s < hi)) continue;
            const double t = (s - x0) / dx;
            if (geometric_tolerance < t && t < last_split) ts.push_back(t);
        }
    }
    if (ts.size() == 2) return;
    // Only finite parameters in (0, 1) were added, so the order is strict and weak.
    std::sort(ts.begin(), ts.end());
    std::size_t kept = 1;
    for (std::size_t j = 1; j < ts.size(); ++j) {
        if (ts[j] - ts[kept - 1] < geometric_tolerance) continue;
        ts[kept++] = ts[j];
    }
    ts.resize(kept);
}

}  // namespace

bool is_valid_obstruction(const BlockedObstruction& obstruction) {
    const std::vector<double>& s = obstruction.stations;
    if (s.size() < 2 || obstruction.elevations.size() != s.size()) return false;
    for (std::size_t k = 1; k < s.size(); ++k) {
        if (!(s[k - 1] < s[k])) return false;  // also refuses a station that is not a number
    }
    return true;
}

bool has_blocks(const IneffectiveFlowAreas* areas) {
    return areas && (!areas->left_blocks.empty() || !areas->right_blocks.empty());
}

double lowest_elevation(const std::vector<double>& y) {
    double lowest = std::numeric_limits<double>::infinity();
    for (double v : y) lowest = min_ignoring_nan(lowest, v);
    return lowest;
}

double interpolate_elevation(double x0, double y0, double x1, double y1, double s) {
    if (std::abs(x1 - x0) < geometric_tolerance) return y0;
    const double t = (s - x0) / (x1 - x0);
    return y0 + (y1 - y0) * t;
}

PropertyRow section_properties_at(const CrossSection& section, double z,
                                  const IneffectiveFlowAreas* ineffective,
                                  const std::vector<BlockedObstruction>* obstructions) {
    const std::size_t n = section.x.size();
    if (n < 2 || z <= lowest_elevation(section.y)) return PropertyRow{.wsel = z};

    const std::optional<Banks> banks = bank_stations(section);
    std::vector<const BlockedObstruction*> valid;
    if (obstructions) {
        for (const BlockedObstruction& o : *obstructions) {
            if (is_valid_obstruction(o)) valid.push_back(&o);
        }
    }

    RoughnessPower roughness(section);
    Subsection left, channel, right;
    std::vector<double> ts;
    ts.reserve(8);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double x0 = section.x[i];
        const double x1 = section.x[i + 1];
        const double y0 = checked_at(section.y, i);
        const double y1 = checked_at(section.y, i + 1);
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        split_parameters(valid, x0, x1, ts);

        for (std::size_t j = 0; j + 1 < ts.size(); ++j) {
            double q = x0 + dx * ts[j];
            double p = x0 + dx * ts[j + 1];
            double o = y0 + dy * ts[j];
            double r = y0 + dy * ts[j + 1];
            if (!valid.empty()) {
                o = raised_elevation(valid, q, o);
                r = raised_elevation(valid, p, r);
            }

            // Clip the piece at the water line; a dry piece adds nothing.
            if (z <= min_ignoring_nan(o, r)) continue;
            if (!(z >= max_ignoring_nan(o, r) || std::abs(r - o) < geometric_tolerance)) {
                const double u = q + (p - q) * (z - o) / (r - o);
                if (r > o) {
                    p = u;
                    r = z;
                } else {
                    q = u;
                    o = z;
                }
            }

            const double w = std::abs(p - q);
            const double l = std::sqrt((r - o) * (r - o) + (p - q) * (p - q));
            const double a = ((z - r) + (z - o)) * 0.5 * w;
            const double m = (p + q) * 0.5;
            const double weight = roughness.at(m) * l;

            Subsection& sub = !banks || !(m < banks->left || m > banks->right) ? channel
                              : m < banks->left                                ? left
                                                                               : right;
            sub.area += a;
            sub.perimeter += l;
            sub.top_width += w;
            sub.weight += weight;
            if (ineffective && is_ineffective(*ineffective, m, z)) continue;
            sub.effective_area += a;
            sub.effective_perimeter += l;
            sub.effective_weight += weight;
        }
    }

    PropertyRow row{.wsel = z};
    row.area = channel.area + left.area + right.area;
    row.wetted_perimeter = channel.perimeter + left.perimeter + right.perimeter;
    row.top_width = channel.top_width + left.top_width + right.top_width;
    row.channel_area = channel.area;

    if (has_blocks(ineffective)) {
        row.conveyance =
            subsection_conveyance(left.effective_area, left.effective_perimeter, left.effective_weight) +
            subsection_conveyance(channel.effective_area, channel.effective_perimeter,
                                  channel.effective_weight) +
            subsection_conveyance(right.effective_area, right.effective_perimeter, right.effective_weight);
        row.effective_area = channel.effective_area + left.effective_area + right.effective_area;
        row.effective_channel_area = channel.effective_area;
    } else {
        row.conveyance = subsection_conveyance(left.area, left.perimeter, left.weight) +
                         subsection_conveyance(channel.area, channel.perimeter, channel.weight) +
                         subsection_conveyance(right.area, right.perimeter, right.weight);
        row.effective_area = row.area;
        row.effective_channel_area = row.channel_area;
    }
    return row;
}

}  // namespace velmora::geometry
