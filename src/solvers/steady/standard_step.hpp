// The standard step: the water-surface elevation of one section from the known
// elevation of its neighbour, by the energy equation with friction and eddy losses.
#pragma once

#include <optional>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"

namespace velmora::steady {

// One section of a step, borrowed for the step; all SI.
struct StepSection {
    const geometry::PropertyTable& table;
    const geometry::CrossSection* section = nullptr;              // none for an interpolated node
    const geometry::IneffectiveFlowAreas* ineffective = nullptr;  // a bridge face's blocks
};

// The section whose elevation is sought, with the two levels its bracket starts from.
struct StepTarget {
    StepSection section;
    double bed = 0.0;             // m
    double critical_depth = 0.0;  // m above the bed
};

// Upstream: the target lies upstream of the known section (subcritical sweep);
// downstream: it lies downstream (supercritical sweep).
enum class StepDirection : unsigned char { Upstream, Downstream };

// The run's discharge and loss coefficients with what differs between steps.
struct StepSettings {
    double q = 0.0;       // m³/s
    double length = 0.0;  // m between the two sections
    double coeff_contraction = 0.0;
    double coeff_expansion = 0.0;
    StepDirection direction = StepDirection::Upstream;
};

// Flow area (m²) that enters the velocity head of a section's row: the whole flow
// area, the effective one where the section carries extra ineffective blocks.
double velocity_area(const geometry::PropertyRow& row, const StepSection& s);

// The row of a section at z: computed from the section itself when it carries
// extra ineffective blocks, else looked up in its table.
geometry::PropertyRow step_properties(const StepSection& s, double z);

// The target's elevation, m; none when the known section has no flow area at
// `known_wsel` or the energy balance is undefined at an end of the first bracket.
// Without a sign change on the bracket the target's critical elevation is returned.
std::optional<double> standard_step(const StepSection& known, double known_wsel, const StepTarget& target,
                                    const StepSettings& settings);

}  // namespace velmora::steady
