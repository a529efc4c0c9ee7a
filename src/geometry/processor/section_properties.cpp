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
    return SectionLevels(section, obstructions).at(z, ineffective);
}

SectionLevels::SectionLevels(const CrossSection& section, const std::vector<BlockedObstruction>* obstructions)
    : section_(section), obstructions_(obstructions), lowest_(lowest_elevation(section.y)) {}

// The main channel runs from the first to the last point flagged false; flags of
// another length than the points, or none false, leave the whole section channel.
void SectionLevels::prepare() {
    prepared_ = true;
    const CrossSection& section = section_;
    if (section.is_overbank && section.is_overbank->size() == section.x.size()) {
        const std::vector<bool>& flags = *section.is_overbank;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            if (flags[i]) continue;
            if (!banks_) banks_ = Banks{section.x[i], section.x[i]};
            banks_->right = section.x[i];
        }
    }
    const std::size_t zones = std::min(section.n_stations.size(), section.n_values.size());
    zone_powers_.reserve(zones);
    for (std::size_t k = 0; k < zones; ++k) zone_powers_.push_back(std::pow(section.n_values[k], horton_exponent));

    std::vector<const BlockedObstruction*> valid;
    if (obstructions_) {
        for (const BlockedObstruction& o : *obstructions_) {
            if (is_valid_obstruction(o)) valid.push_back(&o);
        }
    }
    const std::size_t n = section.x.size();
    pieces_.reserve(n - 1);
    std::vector<double> ts;
    ts.reserve(8);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // A short ground list ends the call once the pieces before it have been summed.
        if (i + 1 >= section.y.size()) {
            short_elevations_ = true;
            return;
        }
        const double x0 = section.x[i];
        const double x1 = section.x[i + 1];
        const double y0 = section.y[i];
        const double y1 = section.y[i + 1];
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        split_parameters(valid, x0, x1, ts);
        for (std::size_t j = 0; j + 1 < ts.size(); ++j) {
            Piece c;
            c.q = x0 + dx * ts[j];
            c.p = x0 + dx * ts[j + 1];
            c.o = y0 + dy * ts[j];
            c.r = y0 + dy * ts[j + 1];
            if (!valid.empty()) {
                c.o = raised_elevation(valid, c.q, c.o);
                c.r = raised_elevation(valid, c.p, c.r);
            }
            c.low = min_ignoring_nan(c.o, c.r);
            c.high = max_ignoring_nan(c.o, c.r);
            c.flat = std::abs(c.r - c.o) < geometric_tolerance;
            c.width = std::abs(c.p - c.q);
            c.length = std::sqrt((c.r - c.o) * (c.r - c.o) + (c.p - c.q) * (c.p - c.q));
            c.middle = (c.p + c.q) * 0.5;
            c.zone = zone_of(c.middle);
            c.zone_held = section.n_stations.empty() || c.zone < zone_powers_.size();
            c.weight = c.zone_held ? power_of_zone(c.zone) * c.length : 0.0;
            c.part = part_of(c.middle);
            pieces_.push_back(c);
        }
    }
}

// n_values[k] holds from n_stations[k] up to, not including, n_stations[k+1]; the
// first value also left of the first break, the last to the right end.
std::size_t SectionLevels::zone_of(double m) const {
    const std::vector<double>& breaks = section_.n_stations;
    std::size_t k = 0;
    if (!breaks.empty() && !(m <= breaks[0])) {
        while (k + 1 < breaks.size() && m >= breaks[k + 1]) ++k;
    }
    return k;
}

SectionLevels::Part SectionLevels::part_of(double m) const {
    if (!banks_ || !(m < banks_->left || m > banks_->right)) return Channel;
    return m < banks_->left ? Left : Right;
}

// n^1.5 of a zone; a roughness list shorter than the zones a wet piece reaches ends
// the call. Without breaks the roughness enters only in Horton's weight.
double SectionLevels::power_of_zone(std::size_t zone) const {
    if (section_.n_stations.empty()) return default_n_pow_1_5;
    if (zone >= zone_powers_.size()) index_out_of_bounds(section_.n_values.size(), zone);
    return zone_powers_[zone];
}

PropertyRow SectionLevels::at(double z, const IneffectiveFlowAreas* ineffective) {
    if (section_.x.size() < 2 || z <= lowest_) return PropertyRow{.wsel = z};
    if (!prepared_) prepare();
    const bool blocks = has_blocks(ineffective);

    Subsection subs[3];
    for (const Piece& c : pieces_) {
        // Clip the piece at the water line; a dry piece adds nothing.
        if (z <= c.low) continue;
        double a, w, l, m, weight;
        Part part;
        if (z >= c.high || c.flat) {
            if (!c.zone_held) power_of_zone(c.zone);  // ends the call
            a = ((z - c.r) + (z - c.o)) * 0.5 * c.width;
            w = c.width;
            l = c.length;
            m = c.middle;
            weight = c.weight;
            part = c.part;
        } else {
            double q = c.q;
            double p = c.p;
            double o = c.o;
            double r = c.r;
            const double u = q + (p - q) * (z - o) / (r - o);
            if (r > o) {
                p = u;
                r = z;
            } else {
                q = u;
                o = z;
            }
            w = std::abs(p - q);
            l = std::sqrt((r - o) * (r - o) + (p - q) * (p - q));
            a = ((z - r) + (z - o)) * 0.5 * w;
            m = (p + q) * 0.5;
            weight = power_of_zone(zone_of(m)) * l;
            part = part_of(m);
        }

        Subsection& sub = subs[part];
        sub.area += a;
        sub.perimeter += l;
        sub.top_width += w;
        sub.weight += weight;
        // Without blocks the effective sums are never read.
        if (!blocks || is_ineffective(*ineffective, m, z)) continue;
        sub.effective_area += a;
        sub.effective_perimeter += l;
        sub.effective_weight += weight;
    }
    if (short_elevations_) index_out_of_bounds(section_.y.size(), section_.y.size());

    const Subsection& left = subs[Left];
    const Subsection& channel = subs[Channel];
    const Subsection& right = subs[Right];
    PropertyRow row{.wsel = z};
    row.area = channel.area + left.area + right.area;
    row.wetted_perimeter = channel.perimeter + left.perimeter + right.perimeter;
    row.top_width = channel.top_width + left.top_width + right.top_width;
    row.channel_area = channel.area;

    if (blocks) {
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
