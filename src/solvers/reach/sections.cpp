// SI copies of the input sections in station order, and the row of each.
#include "solvers/reach/sections.hpp"

#include <numeric>
#include <utility>

#include "geometry/processor/si.hpp"
#include "utils/stations.hpp"

namespace velmora::reach {

SortedSections sort_sections(const std::vector<geometry::CrossSection>& cross_sections) {
    std::vector<geometry::CrossSection> si = geometry::sections_to_si(cross_sections);
    std::vector<std::size_t> order(si.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    sort_upstream_first(order, [&si](std::size_t i) { return si[i].station; },
                        "cross-section station is not a number and cannot be ordered");
    SortedSections out;
    out.sections.reserve(si.size());
    out.position.resize(si.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        out.position[order[p]] = p;
        out.sections.push_back(std::move(si[order[p]]));
    }
    return out;
}

std::vector<std::size_t> section_order(const SortedSections& sorted) {
    std::vector<std::size_t> order;
    order.reserve(sorted.position.size());
    for (const std::size_t own : sorted.position) {
        // The sections within 1e-4 of this one's station are its neighbours in the
        // sorted list: the first of them lies at or above its own place.
        const double station = checked_at(sorted.sections, own).station;
        std::size_t p = own;
        while (p > 0 && same_row_station(sorted.sections[p - 1].station, station)) --p;
        order.push_back(same_row_station(sorted.sections[p].station, station) ? p : 0);
    }
    return order;
}

}  // namespace velmora::reach
