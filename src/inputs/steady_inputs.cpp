// The key table of SteadyInputs; it drives the object form, the positional form
// and the field identifier.
#include "inputs/steady_inputs.hpp"

#include "json/record.hpp"

namespace velmora::inputs {

namespace {

using json::F64;
using json::I32;
using json::List;
using json::Opt;
using json::Presence;
using json::U8;
using json::Usize;
using json::field;
using Rec = SteadyInputs;
using CrossSections = List<geometry::CrossSectionKind>;

// The first nine positions must be given in the array form (Required or Optional);
// the rest may be left off at its end.
constexpr auto steady_inputs_spec = json::record<Rec>(
    "SteadyInputs",
    field<&Rec::cross_sections, CrossSections>("cross_sections", Presence::Required),
    field<&Rec::flow_rate, F64>("flow_rate", Presence::Required),
    field<&Rec::num_slices, Opt<Usize>>("num_slices", Presence::Optional),
    field<&Rec::coeff_contraction, Opt<F64>>("coeff_contraction", Presence::Optional),
    field<&Rec::coeff_expansion, Opt<F64>>("coeff_expansion", Presence::Optional),
    field<&Rec::regime, U8>("regime", Presence::Required),
    field<&Rec::downstream_wsel, Opt<F64>>("downstream_wsel", Presence::Optional),
    field<&Rec::upstream_wsel, Opt<F64>>("upstream_wsel", Presence::Optional),
    field<&Rec::max_spacing, Opt<F64>>("max_spacing", Presence::Optional),
    VELMORA_CULVERT_LISTS(VELMORA_GROUP_LIST_ROW, &Rec::culverts)
    VELMORA_BRIDGE_LISTS(VELMORA_GROUP_LIST_ROW, &Rec::bridges)
    field<&Rec::downstream_bc_type, Opt<I32>>("downstream_bc_type", Presence::Trailing),
    field<&Rec::downstream_bc_slope, Opt<F64>>("downstream_bc_slope", Presence::Trailing),
    field<&Rec::downstream_bc_rating_q, Reals>("downstream_bc_rating_q", Presence::Trailing),
    field<&Rec::downstream_bc_rating_wsel, Reals>("downstream_bc_rating_wsel", Presence::Trailing),
    field<&Rec::upstream_bc_type, Opt<I32>>("upstream_bc_type", Presence::Trailing),
    field<&Rec::upstream_bc_slope, Opt<F64>>("upstream_bc_slope", Presence::Trailing),
    field<&Rec::upstream_bc_rating_q, Reals>("upstream_bc_rating_q", Presence::Trailing),
    field<&Rec::upstream_bc_rating_wsel, Reals>("upstream_bc_rating_wsel", Presence::Trailing),
    field<&Rec::tributary_cross_sections, Sections>("tributary_cross_sections", Presence::Trailing),
    field<&Rec::tributary_flow_rate, Opt<F64>>("tributary_flow_rate", Presence::Trailing),
    field<&Rec::junction_main_station, Opt<F64>>("junction_main_station", Presence::Trailing));

// Guards the table against the constant: 9 own leading rows, 22 culvert rows, 46 bridge rows and
// 11 trailing rows give 9 + 22 + 46 + 11 = 88, so adding or dropping a row without updating
// steady_inputs_field_count fails to compile.
static_assert(steady_inputs_spec.fields.size() == steady_inputs_field_count);

}  // namespace

// Because the group rows sit inside this table, a culvert or bridge key gets its index among all
// fields. For example, "culvert_stations" is 9, so "culvert_spans" is 11.
std::size_t steady_inputs_field_id(std::string_view key) { return steady_inputs_spec.field_id(key); }

// Both the object form and the positional form come from this one spec, so the order of its rows
// is the order of array positions. Moving a row changes which array element fills which member.
SteadyInputs deserialize_steady_inputs(json::Reader& r) { return json::read_record(r, steady_inputs_spec); }

}  // namespace velmora::inputs
