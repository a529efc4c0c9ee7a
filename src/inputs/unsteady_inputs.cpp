// The key tables of UnsteadyInputs and of its culvert and bridge groups.
#include "inputs/unsteady_inputs.hpp"

#include "json/record.hpp"

namespace velmora::inputs {

namespace {

using json::F64;
using json::I32;
using json::List;
using json::Opt;
using json::Presence;
using json::Usize;
using json::field;

// One row per entry of the culvert list macro; the array is sized by the header's field count,
// which the assertion below holds equal to the row count.
constexpr json::RecordSpec<UnsteadyCulvertInputs, unsteady_culvert_inputs_field_count> culvert_spec{
    "UnsteadyCulvertInputs", {{VELMORA_CULVERT_LISTS(VELMORA_LIST_ROW, CulvertLists)}}};
constexpr json::RecordSpec<UnsteadyBridgeInputs, unsteady_bridge_inputs_field_count> bridge_spec{
    "UnsteadyBridgeInputs", {{VELMORA_BRIDGE_LISTS(VELMORA_LIST_ROW, BridgeLists)}}};
// Fails the build when the culvert list macro's row count and the field count drift apart.
static_assert(0 VELMORA_CULVERT_LISTS(VELMORA_LIST_COUNT, _) == unsteady_culvert_inputs_field_count);
// The same check for the bridge group.
static_assert(0 VELMORA_BRIDGE_LISTS(VELMORA_LIST_COUNT, _) == unsteady_bridge_inputs_field_count);

// The culvert group reads first; the bridge group sees only what it left.
void read_groups(json::EntryBuffer& kept, UnsteadyInputs& rec) {
    // Runs after the record's closing brace, on the entries its own keys did not claim; swapping
    // these two lines would change which group's error surfaces first when both fail.
    rec.culverts = read_unsteady_culvert_inputs(kept);
    rec.bridges = read_unsteady_bridge_inputs(kept);
}

using Rec = UnsteadyInputs;
// Own keys are read from the text as they come, and every other key is kept in the entry buffer
// handed to read_groups. A Required key still missing at the closing brace fails. An Optional one
// that is left out stays nullopt, and so does one given as null, through Opt.
constexpr auto unsteady_inputs_spec = json::record_with_groups<Rec>(
    "UnsteadyInputs", &read_groups,
    field<&Rec::cross_sections, List<geometry::CrossSectionKind>>("cross_sections", Presence::Required),
    field<&Rec::initial_wsel, List<F64>>("initial_wsel", Presence::Required),
    field<&Rec::initial_q, List<F64>>("initial_q", Presence::Required),
    field<&Rec::dt, F64>("dt", Presence::Required),
    field<&Rec::num_steps, Usize>("num_steps", Presence::Required),
    field<&Rec::upstream_q_hydrograph, List<F64>>("upstream_q_hydrograph", Presence::Required),
    field<&Rec::downstream_wsel_hydrograph, List<F64>>("downstream_wsel_hydrograph",
                                                       Presence::Required),
    field<&Rec::theta, Opt<F64>>("theta", Presence::Optional),
    field<&Rec::num_slices, Opt<Usize>>("num_slices", Presence::Optional),
    field<&Rec::max_spacing, Opt<F64>>("max_spacing", Presence::Optional),
    field<&Rec::coeff_contraction, Opt<F64>>("coeff_contraction", Presence::Optional),
    field<&Rec::coeff_expansion, Opt<F64>>("coeff_expansion", Presence::Optional),
    field<&Rec::structure_coupling_order, Opt<I32>>("structure_coupling_order",
                                                     Presence::Optional));
// Thirteen rows; the same count is the not-found answer of unsteady_inputs_field_id.
static_assert(unsteady_inputs_spec.fields.size() == unsteady_inputs_field_count);

}  // namespace

// Case-sensitive, so "Theta" names no field and gives 13.
std::size_t unsteady_inputs_field_id(std::string_view key) { return unsteady_inputs_spec.field_id(key); }
std::size_t unsteady_culvert_inputs_field_id(std::string_view key) { return culvert_spec.field_id(key); }
std::size_t unsteady_bridge_inputs_field_id(std::string_view key) { return bridge_spec.field_id(key); }

UnsteadyInputs deserialize_unsteady_inputs(json::Reader& r) {
    // Reads the whole object and then runs read_groups on what is left; any fault throws
    // json::Error and no partial record comes back.
    return json::read_record(r, unsteady_inputs_spec);
}

UnsteadyCulvertInputs read_unsteady_culvert_inputs(json::EntryBuffer& buffer) {
    // Takes only the culvert keys from the buffer and leaves the rest for the bridge group.
    return json::read_group(buffer, culvert_spec);
}

UnsteadyBridgeInputs read_unsteady_bridge_inputs(json::EntryBuffer& buffer) {
    return json::read_group(buffer, bridge_spec);
}

}  // namespace velmora::inputs
