// The deck of a bridge: its underside (low chord) and top (high chord) along the
// section.
#pragma once

#include <optional>
#include <vector>

#include "geometry/unit_system.hpp"

namespace velmora::bridge {

// Three equally long lists in metres, stations strictly increasing.
struct DeckProfile {
    std::vector<double> stations;
    std::vector<double> low_elevations;   // deck underside at each station
    std::vector<double> high_elevations;  // deck top at each station
};

// At least 2 stations, equal lengths, stations strictly increasing; a deck that is
// not valid counts as no deck everywhere.
bool is_valid_deck(const DeckProfile& deck);

// The deck pointer when it points at a valid deck, else null.
const DeckProfile* valid_deck(const DeckProfile* deck);

// Lists in input units; none when any list is absent, the lengths differ, fewer than
// 2 values are given or the converted stations do not strictly increase.
std::optional<DeckProfile> deck_geometry(const std::optional<std::vector<double>>& stations,
                                         const std::optional<std::vector<double>>& low_elevations,
                                         const std::optional<std::vector<double>>& high_elevations,
                                         geometry::UnitSystem units);

}  // namespace velmora::bridge
