// Property tables: the rows of a section at fixed levels, built once, then answered
// at any elevation by interpolation so that the solvers' bisections stay cheap.
#include "geometry/processor/property_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "geometry/processor/si.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/memory_plan.hpp"
#include "utils/nan_math.hpp"

namespace velmora::geometry {
namespace {

// Levels closer than this would make rows whose interpolation divides by round-off.
constexpr double level_tolerance = 1e-6;
// A table never answers for less than 5 cm of depth above its first level: the
// shallowest rows have areas and conveyances too small to divide by.
constexpr double lookup_floor = 0.05;  // m
// Brackets this narrow are one level, returned as it is.
constexpr double bracket_tolerance = 1e-9;
// A ground segment narrower than this is vertical: no slope to interpolate along.
constexpr double vertical_tolerance = 1e-9;  // m
// Above the top row the walls are taken as vertical: two walls wet one metre each
// per metre of depth.
constexpr double perimeter_growth = 2.0;

// Ground elevation at a roughness break s, obstructions ignored. At or beyond
// the ends the end points' elevations hold; a station on no segment (possible
// only with unsorted stations) has none.
std::optional<double> ground_elevation(const CrossSection& section, bool x_ascending, double s) {
    const std::vector<double>& x = section.x;
    const std::size_t last = x.size() - 1;
    if (s <= x[0]) return checked_at(section.y, 0);
    if (s >= x[last]) return checked_at(section.y, last);
    // Over stations in order the first segment that holds s is the one that ends at the
    // first station at or beyond it, found by halving.
    std::size_t i = 0;
    if (x_ascending && !std::isnan(s)) {
        i = static_cast<std::size_t>(std::lower_bound(x.begin() + 1, x.end(), s) - x.begin()) - 1;
    }
    for (; i < last; ++i) {
        if (x[i] <= s && s <= x[i + 1]) {
            // y[i] is read first, and alone on a segment too narrow to interpolate
            // over: a short `y` ends the call only where an elevation is needed.
            const double y0 = checked_at(section.y, i);
            if (std::abs(x[i + 1] - x[i]) < vertical_tolerance) return y0;
            return interpolate_elevation(x[i], y0, x[i + 1], checked_at(section.y, i + 1), s);
        }
    }
    return std::nullopt;
}

// What a level may cost before the levels merge: its elevation and its row.
constexpr std::uint64_t bytes_per_level = sizeof(double) + sizeof(PropertyRow);

// Levels gathered before they merge: `steps` equal steps, every point and the ground
// at every roughness break.
std::uint64_t gathered_levels(const CrossSection& section, std::uint64_t steps) {
    return saturating_sum(steps, section.y.size() + section.n_stations.size());
}

// The levels of a table, ascending and more than 1e-6 apart: equal steps from the
// lowest to the highest ground point, every ground point, and the ground at every
// roughness break, so that each kink of area or conveyance falls on a row.
std::vector<double> table_levels(const CrossSection& si, std::uint64_t num_slices) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (double v : si.y) {
        lo = min_ignoring_nan(lo, v);
        hi = max_ignoring_nan(hi, v);
    }

    // The equal steps, the points and the breaks. Every level may become a row of the
    // table, so both are planned before the count from the input sizes anything, and
    // reserved whole so that gathering never doubles the list.
    const bool sliced = num_slices >= 2 && hi > lo;
    std::vector<double> levels;
    reserve_planned(levels, gathered_levels(si, sliced ? num_slices : 2), bytes_per_level);
    if (sliced) {
        const double step = (hi - lo) / (static_cast<double>(num_slices) - 1.0);
        for (std::uint64_t k = 0; k < num_slices; ++k) levels.push_back(static_cast<double>(k) * step + lo);
    } else {
        levels.push_back(lo);
        if (hi > lo) levels.push_back(hi);
    }
    levels.insert(levels.end(), si.y.begin(), si.y.end());
    if (si.x.size() >= 2) {
        const bool x_ascending = numbers_in_order(si.x);
        for (double s : si.n_stations) {
            if (const std::optional<double> e = ground_elevation(si, x_ascending, s)) levels.push_back(*e);
        }
    }

    for (double v : levels) {
        if (std::isnan(v)) broken_invariant("a property table level is not a number and cannot be ordered");
    }
    // Stable, so that of 0.0 and -0.0 the one gathered first is the one kept.
    std::stable_sort(levels.begin(), levels.end());
    std::size_t kept = 1;
    for (std::size_t j = 1; j < levels.size(); ++j) {
        if (levels[j] - levels[kept - 1] > level_tolerance) levels[kept++] = levels[j];
    }
    levels.resize(kept);
    return levels;
}

const std::vector<BlockedObstruction>* obstructions_of(const CrossSection& section) {
    return section.blocked_obstructions ? &*section.blocked_obstructions : nullptr;
}

bool has_valid_obstruction(const CrossSection& section) {
    if (!section.blocked_obstructions) return false;
    return std::any_of(section.blocked_obstructions->begin(), section.blocked_obstructions->end(),
                       is_valid_obstruction);
}

}  // namespace

PropertyTable build_property_table(const CrossSection& section, std::uint64_t num_slices) {
    const CrossSection si = section_to_si(section);
    if (si.y.empty()) return {};
    const std::vector<double> levels = table_levels(si, num_slices);
    SectionLevels section_levels(si, obstructions_of(si));
    return section_levels.rows(levels);
}

std::uint64_t planned_table_levels(const CrossSection& section, std::uint64_t num_slices) {
    // At least two levels, the lowest and the highest ground, whatever the slices.
    return gathered_levels(section, std::max<std::uint64_t>(num_slices, 2));
}

std::vector<PropertyTable> build_property_tables(const std::vector<CrossSection>& sections,
                                                 std::uint64_t num_slices) {
    std::vector<PropertyTable> tables;
    tables.reserve(sections.size());
    for (const CrossSection& s : sections) tables.push_back(build_property_table(s, num_slices));
    return tables;
}

namespace {

// The level a lookup answers for, raised to the table's floor, and whether it lies
// at or above the top row.
struct Placed {
    double zc = 0.0;
    bool above_top = false;
};

Placed place_level(const PropertyTable& table, double z) {
    // A z that is not a number is ignored by the max and lands on the floor.
    const double zc = max_ignoring_nan(z, table.front().wsel + lookup_floor);
    return {zc, zc >= table.back().wsel};
}

PropertyRow extended_top_row(const PropertyTable& table, double zc) {
    const PropertyRow& top = table.back();
    const double dz = zc - top.wsel;
    const double grown = top.top_width * dz;
    return {zc,
            top.area + grown,
            top.wetted_perimeter + perimeter_growth * dz,
            top.top_width,
            top.conveyance,
            top.channel_area + grown,
            top.effective_area + grown,
            top.effective_channel_area + grown};
}

// The top width the lowest bracket reads at its first row: one that agrees with the
// bracket's area. A table's first row lies at the lowest ground, where a flat bed is
// still dry and has no top width, while the bracket's area grows by the whole bed's
// width; a width read up from nothing (6 m at 5 cm of depth over a bed 24 m wide)
// puts critical depth near the bed and stores a fraction of the water the area takes
// in. The first row's width that the trapezoidal rule needs for the bracket's area,
// 2 (A1 - A0) / (z1 - z0) - T1, is the flat bed's width in a trapezoid, nothing in a
// V; it only mends a first row that reads narrower, and never past the next row's
// width. Every bracket above the lowest keeps its rows as they are.
double lowest_top_width(const PropertyRow& bed, const PropertyRow& next) {
    const double agreeing = 2.0 * (next.area - bed.area) / (next.wsel - bed.wsel) - next.top_width;
    return max_ignoring_nan(bed.top_width, min_ignoring_nan(agreeing, next.top_width));
}

// Column `column` of the row at fraction f of bracket lo (row lo to row lo + 1).
double interpolated_column(const PropertyTable& table, std::size_t lo, double f, double PropertyRow::*column) {
    const PropertyRow& a = table[lo];
    const PropertyRow& b = table[lo + 1];
    const double from = lo == 0 && column == &PropertyRow::top_width ? lowest_top_width(a, b) : a.*column;
    return from + (b.*column - from) * f;
}

PropertyRow interpolated_row(const PropertyTable& table, std::size_t lo, double zc) {
    const PropertyRow& a = table[lo];
    const PropertyRow& b = table[lo + 1];
    if (std::abs(b.wsel - a.wsel) < bracket_tolerance) return a;
    const double f = (zc - a.wsel) / (b.wsel - a.wsel);
    return row_of_columns(zc, [&](double PropertyRow::*column) { return interpolated_column(table, lo, f, column); });
}

// The first row of the bracket that holds zc (first row <= zc < last row), walked to
// from `hint`: rows ascend strictly, so it is the bisection's bracket.
std::size_t bracket_near(const PropertyTable& table, double zc, std::size_t hint) {
    std::size_t lo = std::min(hint, table.size() - 2);
    while (zc >= table[lo + 1].wsel) ++lo;
    while (zc < table[lo].wsel) --lo;
    return lo;
}

}  // namespace

PropertyRow lookup_properties(const PropertyTable& table, double z) {
    if (table.empty()) return PropertyRow{.wsel = z};
    const Placed p = place_level(table, z);
    if (p.above_top) return extended_top_row(table, p.zc);
    // Rows ascend strictly, so one bracket holds zc: first row <= zc < last row.
    std::size_t lo = 0;
    std::size_t hi = table.size() - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (p.zc >= table[mid].wsel) lo = mid; else hi = mid;
    }
    return interpolated_row(table, lo, p.zc);
}

PropertyRow lookup_properties_near(const PropertyTable& table, double z, std::size_t& hint) {
    if (table.empty()) return PropertyRow{.wsel = z};
    const Placed p = place_level(table, z);
    if (p.above_top) return extended_top_row(table, p.zc);
    hint = bracket_near(table, p.zc, hint);
    return interpolated_row(table, hint, p.zc);
}

double lookup_column_near(const PropertyTable& table, double z, double PropertyRow::*column, std::size_t& hint) {
    if (table.empty()) return PropertyRow{.wsel = z}.*column;
    const Placed p = place_level(table, z);
    if (p.above_top) return extended_top_row(table, p.zc).*column;
    hint = bracket_near(table, p.zc, hint);
    const PropertyRow& a = table[hint];
    const PropertyRow& b = table[hint + 1];
    if (std::abs(b.wsel - a.wsel) < bracket_tolerance) return a.*column;
    const double f = (p.zc - a.wsel) / (b.wsel - a.wsel);
    return interpolated_column(table, hint, f, column);
}

// Ineffective areas never enter a table, and an obstructed section is answered
// exactly rather than interpolated: either sends z to the geometry, which has
// neither the lookup's floor nor its extrapolation.
PropertyRow properties_with_ineffective_areas(const PropertyTable& table, const CrossSection& section,
                                              double z, const IneffectiveFlowAreas* ineffective) {
    if (!has_blocks(ineffective) && !has_valid_obstruction(section)) return lookup_properties(table, z);
    // A metric section is its own working copy; the copy is skipped on this hot path.
    if (section.unit_system == UnitSystem::Metric) {
        return section_properties_at(section, z, ineffective, obstructions_of(section));
    }
    const CrossSection si = section_to_si(section);
    return section_properties_at(si, z, ineffective, obstructions_of(si));
}

}  // namespace velmora::geometry
