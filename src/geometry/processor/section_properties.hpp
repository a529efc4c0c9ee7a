// Hydraulic properties of one section at one water-surface elevation, in SI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"

namespace velmora::geometry {

// Eight numbers of a section at one water-surface elevation, all SI; the zero row
// of an elevation z is z followed by seven zeros.
struct PropertyRow {
    double wsel = 0.0;                    // m
    double area = 0.0;                    // m²
    double wetted_perimeter = 0.0;        // m
    double top_width = 0.0;               // m
    double conveyance = 0.0;              // m³/s, Manning constant 1
    double channel_area = 0.0;            // m², between the banks
    double effective_area = 0.0;          // m², without ineffective pieces
    double effective_channel_area = 0.0;  // m²
    bool operator==(const PropertyRow&) const = default;
};

// At least two stations, as many elevations as stations, stations strictly
// increasing; any other obstruction is ignored without a message.
bool is_valid_obstruction(const BlockedObstruction& obstruction);

// Ineffective areas count only when present with a block on either side; empty
// lists behave exactly as none.
bool has_blocks(const IneffectiveFlowAreas* areas);

// Lowest of the values, those that are not a number ignored; +infinity when none is.
double lowest_elevation(const std::vector<double>& y);

// Every value a number and none below the one before it: only then may a station be
// found among them by halving.
bool numbers_in_order(const std::vector<double>& v);

// y at station s on the line from (x0, y0) to (x1, y1); stations closer than 1e-9
// give y0, so that a vertical step never divides by a vanishing width.
double interpolate_elevation(double x0, double y0, double x1, double y1, double s);

// `section` in SI; `ineffective` and `obstructions` may be null (none).
PropertyRow section_properties_at(const CrossSection& section, double z,
                                  const IneffectiveFlowAreas* ineffective,
                                  const std::vector<BlockedObstruction>* obstructions);

// One section answered at many levels. Everything that does not depend on the level
// (the ground split at obstruction stations and raised over them, the banks, the
// roughness zones, and the width, length and midpoint of every piece the water
// covers whole) is worked out once, at the first level above the lowest ground;
// each level then clips only the pieces its water line crosses. at() gives the rows
// of section_properties_at, bit for bit, and its failures; rows() may differ from
// them in the last bits (see there).
class SectionLevels {
public:
    // `section` in SI, and `obstructions` (may be null), outlive this object.
    SectionLevels(const CrossSection& section, const std::vector<BlockedObstruction>* obstructions);

    PropertyRow at(double z, const IneffectiveFlowAreas* ineffective);

    // The rows at the levels without ineffective areas. A section of more than 24
    // pieces is swept upward once over ascending levels: each piece joins running sums
    // once the water covers it whole, so that a level clips only the pieces its water
    // line crosses. Its rows agree with at()'s to round-off, not bit for bit: the sums
    // run in another order, the area of the whole pieces comes from compensated sums,
    // and a subsection's conveyance is A (A/S)^(2/3), one power instead of two, where
    // its composite roughness is clear of the guard. Sections of up to 24 pieces, a
    // section whose ground or roughness list ends short, and levels that do not ascend
    // are answered by at() level by level, bit for bit, failures included.
    std::vector<PropertyRow> rows(const std::vector<double>& levels);

    // The levels at which a piece the water line crosses turns effective or
    // ineffective: its wet part's middle, by which a piece is taken as a whole,
    // crosses a block's station while the water stands below the block's elevation.
    // There the effective area jumps as the water rises by a hair.
    std::vector<double> block_crossing_levels(const IneffectiveFlowAreas& areas);

    // The levels at which a wet part's middle crosses a break between two roughness
    // values: the piece, taken as a whole by that middle, takes the other roughness
    // there, and the conveyance jumps as the water rises by a hair.
    std::vector<double> zone_crossing_levels();

private:
    enum Part : std::uint8_t { Left, Channel, Right };

    struct Banks {
        double left = 0.0;
        double right = 0.0;
    };

    struct Piece {
        double q, p;       // stations of the ends, left to right along the segment
        double o, r;       // ground at q and p, obstructions included
        double low, high;  // lower and higher end; below `low` the piece is dry
        bool flat;         // ends closer than the tolerance: never clipped
        // When the water covers the whole piece:
        double width, length, middle;
        double weight;     // n^1.5 length, Horton's term; valid only with `zone_held`
        std::size_t zone;  // roughness zone of `middle`
        bool zone_held;    // the roughness list holds `zone`
        bool one_zone;     // breaks in order and both ends in `zone`: so is every station between
        Part part;         // subsection of `middle`
    };

    void prepare();
    // Appends the levels, below `below`, at which the wet part of a piece the water
    // line crosses has its middle at `station`.
    void add_crossing_levels(double station, double below, std::vector<double>& out) const;
    std::size_t zone_of(double m) const;
    // Area, perimeter, width and Horton weight of the part of a piece below z, which
    // the water line crosses (neither dry nor wholly wet).
    struct WetPart {
        double area, width, length, middle, weight;
        Part part;
    };
    WetPart clipped(const Piece& c, double z) const;
    // rows() over the levels from `first` on, all above the lowest ground, ascending,
    // with every zone held and the whole ground.
    void sweep(const std::vector<double>& levels, std::size_t first, std::vector<PropertyRow>& out) const;
    Part part_of(double m) const;
    double power_of_zone(std::size_t zone) const;

    const CrossSection& section_;
    const std::vector<BlockedObstruction>* obstructions_;
    double lowest_;
    bool prepared_ = false;
    bool short_elevations_ = false;  // the ground ends before the stations do
    std::optional<Banks> banks_;
    std::vector<double> zone_powers_;  // n^1.5 of each zone the roughness list holds
    bool breaks_ascending_ = false;    // roughness breaks in order, none not a number
    std::vector<Piece> pieces_;
};

}  // namespace velmora::geometry
