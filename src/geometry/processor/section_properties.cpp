// Flow area, wetted perimeter, top width and Horton composite conveyance of one
// section at one water-surface elevation, with obstructions, banks and ineffective blocks.
#include "geometry/processor/section_properties.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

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
// A Horton ratio S/L above this gives a composite roughness far above its 1e-9 guard.
constexpr double nc_clear = 1e-12;
// Sections of up to this many pieces are tabled level by level.
constexpr std::size_t few_pieces = 24;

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

// The same for the table sweep, whose sums run in another order anyway: (A/L)^(2/3)
// (1/nc) A with nc = (S/L)^(2/3) is A (A/S)^(2/3), one power instead of two, where nc
// is clear of its guard (S/L above 1e-12 gives nc above 1e-8).
double swept_conveyance(double area, double perimeter, double weight) {
    if (perimeter > geometric_tolerance && weight / perimeter > nc_clear && std::isfinite(weight) &&
        std::isfinite(area)) {
        return std::pow(area / weight, two_thirds) * area;
    }
    return subsection_conveyance(area, perimeter, weight);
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

bool numbers_in_order(const std::vector<double>& v) {
    // No value that is not a number first: is_sorted needs a strict weak order.
    return std::none_of(v.begin(), v.end(), [](double e) { return std::isnan(e); }) &&
           std::is_sorted(v.begin(), v.end());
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
    breaks_ascending_ = numbers_in_order(section.n_stations);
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
            c.one_zone = breaks_ascending_ && zone_of(min_ignoring_nan(c.q, c.p)) == c.zone &&
                         zone_of(max_ignoring_nan(c.q, c.p)) == c.zone;
            c.zone_held = section.n_stations.empty() || c.zone < zone_powers_.size();
            c.weight = c.zone_held ? power_of_zone(c.zone) * c.length : 0.0;
            c.part = part_of(c.middle);
            pieces_.push_back(c);
        }
    }
}

// n_values[k] holds from n_stations[k] up to, not including, n_stations[k+1]; the
// first value also left of the first break, the last to the right end.
// Over breaks in order the scan's stop is the first later break above m, found by
// halving; a mid-station that is not a number stops the scan at once.
std::size_t SectionLevels::zone_of(double m) const {
    const std::vector<double>& breaks = section_.n_stations;
    std::size_t k = 0;
    if (breaks.empty() || m <= breaks[0]) return k;
    if (breaks_ascending_) {
        if (std::isnan(m)) return k;
        return static_cast<std::size_t>(std::upper_bound(breaks.begin() + 1, breaks.end(), m) - breaks.begin()) - 1;
    }
    while (k + 1 < breaks.size() && m >= breaks[k + 1]) ++k;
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

void SectionLevels::add_crossing_levels(double station, double below, std::vector<double>& out) const {
    for (const Piece& c : pieces_) {
        if (c.flat || !(c.high > c.low)) continue;
        // The wet part runs from the piece's low end towards its high end, and its
        // middle from the low end to the piece's own middle: it crosses the station
        // where the wet part reaches twice the station's distance from the low end.
        const double low_end = c.r > c.o ? c.q : c.p;
        const double reach = 2 * (station - low_end) / (c.p - c.q);
        const double z = c.low + (c.r > c.o ? reach : -reach) * (c.high - c.low);
        if (z > c.low && z < c.high && z < below) out.push_back(z);
    }
}

std::vector<double> SectionLevels::block_crossing_levels(const IneffectiveFlowAreas& areas) {
    std::vector<double> out;
    if (section_.x.size() < 2) return out;
    if (!prepared_) prepare();
    for (const auto* blocks : {&areas.left_blocks, &areas.right_blocks}) {
        for (const IneffectiveBlock& b : *blocks) add_crossing_levels(b.station, b.elevation, out);
    }
    return out;
}

std::vector<double> SectionLevels::zone_crossing_levels() {
    std::vector<double> out;
    if (section_.x.size() < 2) return out;
    if (!prepared_) prepare();
    const double anywhere = std::numeric_limits<double>::infinity();
    // Left of the first break the first roughness holds too; a break between equal
    // values changes nothing. Banks stand at the section's points, the ends of pieces,
    // which a wet part's middle never reaches.
    const std::vector<double>& breaks = section_.n_stations;
    const std::vector<double>& n = section_.n_values;
    for (std::size_t k = 1; k < breaks.size() && k < n.size(); ++k) {
        if (n[k] != n[k - 1]) add_crossing_levels(breaks[k], anywhere, out);
    }
    return out;
}

SectionLevels::WetPart SectionLevels::clipped(const Piece& c, double z) const {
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
    WetPart w;
    w.width = std::abs(p - q);
    w.length = std::sqrt((r - o) * (r - o) + (p - q) * (p - q));
    w.area = ((z - r) + (z - o)) * 0.5 * w.width;
    w.middle = (p + q) * 0.5;
    const bool inside = (w.middle >= c.q && w.middle <= c.p) || (w.middle >= c.p && w.middle <= c.q);
    w.weight = power_of_zone(c.one_zone && inside ? c.zone : zone_of(w.middle)) * w.length;
    w.part = part_of(w.middle);
    return w;
}

namespace {

template <double (*conveyance)(double, double, double) = subsection_conveyance>
PropertyRow row_of(double z, const Subsection (&subs)[3], bool blocks) {
    const Subsection& left = subs[0];
    const Subsection& channel = subs[1];
    const Subsection& right = subs[2];
    PropertyRow row{.wsel = z};
    row.area = channel.area + left.area + right.area;
    row.wetted_perimeter = channel.perimeter + left.perimeter + right.perimeter;
    row.top_width = channel.top_width + left.top_width + right.top_width;
    row.channel_area = channel.area;

    if (blocks) {
        row.conveyance =
            conveyance(left.effective_area, left.effective_perimeter, left.effective_weight) +
            conveyance(channel.effective_area, channel.effective_perimeter,
                                  channel.effective_weight) +
            conveyance(right.effective_area, right.effective_perimeter, right.effective_weight);
        row.effective_area = channel.effective_area + left.effective_area + right.effective_area;
        row.effective_channel_area = channel.effective_area;
    } else {
        row.conveyance = conveyance(left.area, left.perimeter, left.weight) +
                         conveyance(channel.area, channel.perimeter, channel.weight) +
                         conveyance(right.area, right.perimeter, right.weight);
        row.effective_area = row.area;
        row.effective_channel_area = row.channel_area;
    }
    return row;
}

}  // namespace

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
            const WetPart wet = clipped(c, z);
            a = wet.area;
            w = wet.width;
            l = wet.length;
            m = wet.middle;
            weight = wet.weight;
            part = wet.part;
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
    return row_of(z, subs, blocks);
}

namespace {

// A compensated sum, kept as the pair hi + lo: hi is the plain running sum and lo
// gathers the rounding error of each addition to it, which Knuth's two-sum finds
// exactly (that of a product, a fused multiply-add). lo itself is summed in plain
// rounded arithmetic, so hi + lo is about as accurate as the sum worked in twice the
// precision, not exact.
struct CompensatedSum {
    double hi = 0.0;
    double lo = 0.0;

    void add(double x) {
        const double s = hi + x;
        const double v = s - hi;
        lo += (hi - (s - v)) + (x - v);
        hi = s;
    }
    void add_product(double a, double b) {
        const double p = a * b;
        add(p);
        lo += std::fma(a, b, -p);
    }
    // z times this sum, less half of `other`, summed the same way and rounded to one
    // double at the end (the rounding of z lo lies far below the result's last bit).
    double times_less_half(double z, const CompensatedSum& other) const {
        CompensatedSum r;
        r.add_product(z, hi);
        r.lo += z * lo;
        r.add(-0.5 * other.hi);
        r.add(-0.5 * other.lo);
        return r.hi + r.lo;
    }
};

// Indices 0 .. from.size() - 1 grouped by their level from[i] (0 .. levels), each group
// in ascending index: group k is order[start[k]] .. order[start[k + 1] - 1].
struct ByLevel {
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> order;
};

ByLevel by_level(const std::vector<std::size_t>& from, std::size_t levels) {
    ByLevel g{std::vector<std::uint32_t>(levels + 2, 0), std::vector<std::uint32_t>(from.size())};
    for (const std::size_t k : from) ++g.start[k + 1];
    for (std::size_t k = 0; k <= levels; ++k) g.start[k + 1] += g.start[k];
    std::vector<std::uint32_t> next(g.start.begin(), g.start.end() - 1);
    for (std::size_t i = 0; i < from.size(); ++i) g.order[next[from[i]]++] = static_cast<std::uint32_t>(i);
    return g;
}

// The pieces of `crossed` still crossed at level k, with those of `fresh` that the
// water line reaches there, in piece order (both lists already are).
void merge_crossed(std::vector<std::uint32_t>& crossed, std::span<const std::uint32_t> fresh,
                   const std::vector<std::size_t>& whole_from, std::size_t k, std::vector<std::uint32_t>& merged) {
    const auto still_crossed = [&](std::uint32_t i) { return whole_from[i] > k; };
    merged.clear();
    auto f = fresh.begin();
    for (const std::uint32_t i : crossed) {
        if (!still_crossed(i)) continue;
        for (; f != fresh.end() && *f < i; ++f) {
            if (still_crossed(*f)) merged.push_back(*f);
        }
        merged.push_back(i);
    }
    for (; f != fresh.end(); ++f) {
        if (still_crossed(*f)) merged.push_back(*f);
    }
    crossed.swap(merged);
}

}  // namespace

std::vector<PropertyRow> SectionLevels::rows(const std::vector<double>& levels) {
    std::vector<PropertyRow> out;
    out.reserve(levels.size());
    // Levels at or below the lowest ground are dry; the sweep starts above them.
    std::size_t first = 0;
    while (first < levels.size() && (section_.x.size() < 2 || levels[first] <= lowest_)) {
        out.push_back(PropertyRow{.wsel = levels[first]});
        ++first;
    }
    if (first == levels.size()) return out;
    if (!prepared_) prepare();
    const bool every_zone_held = section_.n_stations.size() <= zone_powers_.size();
    const bool ascending = std::adjacent_find(levels.begin() + static_cast<std::ptrdiff_t>(first), levels.end(),
                                              [](double a, double b) { return !(a < b); }) == levels.end();
    // Up to a few dozen pieces a row summed over every piece costs no more than the
    // sweep's bookkeeping.
    if (short_elevations_ || !every_zone_held || !ascending || pieces_.size() <= few_pieces) {
        for (std::size_t k = first; k < levels.size(); ++k) out.push_back(at(levels[k], nullptr));
        return out;
    }
    sweep(levels, first, out);
    return out;
}

// The level at which each piece first gets wet (the first above its lower end) and the
// one from which the water covers it whole (the first at or above its higher end; at
// once for a flat piece). A piece whose ends are not numbers is never either: the water
// line crosses it at every level, as at() finds.
void SectionLevels::sweep(const std::vector<double>& levels, std::size_t first, std::vector<PropertyRow>& out) const {
    const std::size_t n = levels.size();
    std::vector<std::size_t> wet_from(pieces_.size(), first);
    std::vector<std::size_t> whole_from(pieces_.size(), n);
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& c = pieces_[i];
        if (std::isnan(c.low)) continue;
        const auto above_low = std::upper_bound(levels.begin(), levels.end(), c.low) - levels.begin();
        wet_from[i] = std::max(first, static_cast<std::size_t>(above_low));
        const auto at_high = std::lower_bound(levels.begin(), levels.end(), c.high) - levels.begin();
        whole_from[i] = c.flat ? wet_from[i] : std::max(wet_from[i], static_cast<std::size_t>(at_high));
    }
    const ByLevel wet = by_level(wet_from, n);
    const ByLevel whole_at = by_level(whole_from, n);

    // Running sums of the pieces covered whole, by subsection. Their area at z,
    // sum of ((z - r) + (z - o)) / 2 W, is z ΣW - Σ(r W + o W) / 2: both sums are
    // compensated, so that the difference does not lose the depth to cancellation
    // however far the level stands above the ground, and comes out close to the sum
    // of the pieces' own areas, to about its last bits.
    Subsection whole[3];
    CompensatedSum widths[3], ends[3];
    std::vector<std::uint32_t> crossed, merged;  // pieces the water line crosses, in piece order
    for (std::size_t k = first; k < n; ++k) {
        const double z = levels[k];
        for (std::uint32_t j = whole_at.start[k]; j < whole_at.start[k + 1]; ++j) {
            const Piece& c = pieces_[whole_at.order[j]];
            Subsection& sub = whole[c.part];
            widths[c.part].add(c.width);
            ends[c.part].add_product(c.r, c.width);
            ends[c.part].add_product(c.o, c.width);
            sub.perimeter += c.length;
            sub.top_width += c.width;
            sub.weight += c.weight;
        }
        for (int part = 0; part < 3; ++part) {
            // A subsection without whole pieces has no area of them (a bankless section
            // has only the channel).
            if (widths[part].hi == 0.0 && ends[part].hi == 0.0) continue;
            whole[part].area = widths[part].times_less_half(z, ends[part]);
        }
        const std::span<const std::uint32_t> fresh(wet.order.data() + wet.start[k], wet.start[k + 1] - wet.start[k]);
        merge_crossed(crossed, fresh, whole_from, k, merged);

        Subsection subs[3] = {whole[0], whole[1], whole[2]};
        for (const std::uint32_t i : crossed) {
            const WetPart part = clipped(pieces_[i], z);
            Subsection& sub = subs[part.part];
            sub.area += part.area;
            sub.perimeter += part.length;
            sub.top_width += part.width;
            sub.weight += part.weight;
        }
        out.push_back(row_of<swept_conveyance>(z, subs, false));
    }
}

}  // namespace velmora::geometry
