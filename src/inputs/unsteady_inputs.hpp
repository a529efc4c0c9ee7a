// The input record of an unsteady run with its merged culvert and bridge groups,
// whose keys stand in the same JSON object as the record's own, and their readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/cross_section.hpp"
#include "inputs/structure_lists.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"

namespace velmora::inputs {

// The merged groups of an unsteady document are the steady record's culvert and
// bridge groups: the same lists, keys and kinds.
using UnsteadyCulvertInputs = CulvertLists;
using UnsteadyBridgeInputs = BridgeLists;

// Values as the document gave them; the unsteady solver applies every default.
struct UnsteadyInputs {
    std::vector<geometry::CrossSection> cross_sections;  // the run's units: the first one's
    std::vector<double> initial_wsel;                     // one per section, same order
    std::vector<double> initial_q;                        // one per section, same order
    double dt = 0.0;                                      // s
    std::uint64_t num_steps = 0;
    std::vector<double> upstream_q_hydrograph;            // one per time step
    std::vector<double> downstream_wsel_hydrograph;       // one per time step
    std::optional<double> theta;                          // box-scheme weight
    std::optional<std::uint64_t> num_slices;
    std::optional<double> max_spacing;
    std::optional<double> coeff_contraction;
    std::optional<double> coeff_expansion;
    std::optional<std::int32_t> structure_coupling_order;  // StructureCouplingOrder code

    UnsteadyCulvertInputs culverts;
    UnsteadyBridgeInputs bridges;

    bool operator==(const UnsteadyInputs&) const = default;
};

inline constexpr std::size_t unsteady_inputs_field_count = 13;
inline constexpr std::size_t unsteady_culvert_inputs_field_count = culvert_lists_field_count;
inline constexpr std::size_t unsteady_bridge_inputs_field_count = bridge_lists_field_count;

// Exact, case-sensitive key matches; a key that names no field gives the count.
std::size_t unsteady_inputs_field_id(std::string_view key);
std::size_t unsteady_culvert_inputs_field_id(std::string_view key);
std::size_t unsteady_bridge_inputs_field_id(std::string_view key);

// The whole object: its own keys straight from the text, every other entry kept;
// after the closing brace the first missing own key, then the culvert group, then
// the bridge group. No positional form. Throws json::Error.
UnsteadyInputs deserialize_unsteady_inputs(json::Reader& r);

// The groups from the kept entries: each claims (empties) the slots whose keys it
// names, in document order. Messages carry no position of their own.
UnsteadyCulvertInputs read_unsteady_culvert_inputs(json::EntryBuffer& buffer);
UnsteadyBridgeInputs read_unsteady_bridge_inputs(json::EntryBuffer& buffer);

}  // namespace velmora::inputs
