// Deck profiles and their validity.
#include "structures/bridge/deck.hpp"

#include <cstddef>

#include "geometry/processor/si.hpp"

namespace velmora::bridge {
namespace {

// A station that is not a number is not greater than its neighbour either.
bool strictly_increasing(const std::vector<double>& stations) {
    // With fewer than two stations the loop never runs and the list counts as increasing, so
    // callers check the size themselves; a repeated station such as 0, 5, 5 fails at the second 5.
    for (std::size_t i = 1; i < stations.size(); ++i) {
        if (!(stations[i] > stations[i - 1])) return false;
    }
    return true;
}

}  // namespace

bool is_valid_deck(const DeckProfile& deck) {
    // The cheap size checks come first, so the station scan only runs on lists of equal length
    // with at least two entries.
    return deck.stations.size() >= 2 && deck.low_elevations.size() == deck.stations.size() &&
           deck.high_elevations.size() == deck.stations.size() && strictly_increasing(deck.stations);
}

const DeckProfile* valid_deck(const DeckProfile* deck) {
    return deck != nullptr && is_valid_deck(*deck) ? deck : nullptr;
}

std::optional<DeckProfile> deck_geometry(const std::optional<std::vector<double>>& stations,
                                         const std::optional<std::vector<double>>& low_elevations,
                                         const std::optional<std::vector<double>>& high_elevations,
                                         geometry::UnitSystem units) {
    if (!stations || !low_elevations || !high_elevations) return std::nullopt;
    const std::size_t n = stations->size();
    if (low_elevations->size() != n || high_elevations->size() != n || n < 2) return std::nullopt;
    DeckProfile deck{*stations, *low_elevations, *high_elevations};
    // Converts the copied lists in place, one value at a time, leaving the caller's lists
    // untouched.
    for (auto* list : {&deck.stations, &deck.low_elevations, &deck.high_elevations}) {
        for (double& v : *list) v = length_to_si(v, units);
    }
    // Checked on the converted values, the same metres the returned deck holds.
    if (!strictly_increasing(deck.stations)) return std::nullopt;
    return deck;
}

}  // namespace velmora::bridge
