// The input sections of a run as both solvers take them: SI copies in station order,
// and where each input section's result row is found among them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/cross_section.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::reach {

// Highest station first; equal stations keep their given order (the sort compares
// stations exactly). Two or more items with a station that is not a number cannot be
// ordered: the call ends with a broken invariant carrying `unordered_message`.
template <class T, class Station>
void sort_upstream_first(std::vector<T>& items, Station station, const char* unordered_message) {
    if (items.size() < 2) return;
    for (const T& item : items) {
        if (std::isnan(station(item))) broken_invariant(unordered_message);
    }
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return station(a) > station(b); });
}

// The SI copies of the input sections, highest station (upstream) first.
struct SortedSections {
    std::vector<geometry::CrossSection> sections;  // SI
    std::vector<std::size_t> position;             // per input section: its own place in `sections`
};

// Two or more sections with a station that is not a number end the call with a
// broken invariant: they cannot be ordered.
SortedSections sort_sections(const std::vector<geometry::CrossSection>& cross_sections);

// Per input section, in input order: the first sorted position strictly within 1e-4
// of the station of its own SI copy, so that equal stations share one row. Every
// section is found, whatever its unit system; one whose station matches nothing
// (not a number, infinite) takes position 0.
std::vector<std::size_t> section_order(const SortedSections& sorted);

}  // namespace velmora::reach
