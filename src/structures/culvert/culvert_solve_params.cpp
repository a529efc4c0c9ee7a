// The key table of CulvertSolveParams and the normalisation of its barrel counts.
#include "structures/culvert/culvert_solve_params.hpp"

#include "json/kinds.hpp"
#include "json/record.hpp"

namespace velmora::culvert {

namespace {

using json::F64;
using json::I32;
using json::List;
using json::Opt;
using json::Presence;
using P = CulvertSolveParams;

// Keys with a default are Defaulted: the record's member initialisers hold the
// defaults, and null is a type error except for the three optional values.
inline constexpr auto culvert_solve_params_spec = json::record<P>(
    "CulvertSolveParams",
    json::field<&P::q, F64>("q", Presence::Defaulted),
    json::field<&P::shape_type, I32>("shape_type", Presence::Required),
    json::field<&P::inlet_type, I32>("inlet_type", Presence::Defaulted),
    json::field<&P::span, F64>("span", Presence::Required),
    json::field<&P::rise, F64>("rise", Presence::Required),
    json::field<&P::roughness_n, F64>("roughness_n", Presence::Required),
    json::field<&P::length, F64>("length", Presence::Required),
    json::field<&P::entrance_loss_coeff, F64>("entrance_loss_coeff", Presence::Required),
    json::field<&P::exit_loss_coeff, F64>("exit_loss_coeff", Presence::Required),
    json::field<&P::z_down, F64>("z_down", Presence::Required),
    json::field<&P::z_up, F64>("z_up", Presence::Required),
    json::field<&P::tw_wsel, F64>("tw_wsel", Presence::Required),
    json::field<&P::units, geometry::UnitSystemKind>("units", Presence::Required),
    json::field<&P::manning_n_bottom, F64>("manning_n_bottom", Presence::Defaulted),
    json::field<&P::depth_bottom_n, F64>("depth_bottom_n", Presence::Defaulted),
    json::field<&P::depth_blocked, F64>("depth_blocked", Presence::Defaulted),
    json::field<&P::ds_velocity, F64>("ds_velocity", Presence::Defaulted),
    json::field<&P::us_velocity, F64>("us_velocity", Presence::Defaulted),
    json::field<&P::crest_elev, Opt<F64>>("crest_elev", Presence::Optional),
    json::field<&P::weir_coeff, F64>("weir_coeff", Presence::Defaulted),
    json::field<&P::weir_length, F64>("weir_length", Presence::Defaulted),
    json::field<&P::num_barrels, I32>("num_barrels", Presence::Defaulted),
    json::field<&P::active_barrels, I32>("active_barrels", Presence::Defaulted),
    json::field<&P::skew_deg, F64>("skew_deg", Presence::Defaulted),
    json::field<&P::barrel_spans, Opt<List<F64>>>("barrel_spans", Presence::Optional),
    json::field<&P::barrel_rises, Opt<List<F64>>>("barrel_rises", Presence::Optional));

// The spec must hold exactly as many fields as not_a_culvert_parameter counts, so the number that
// field_id gives for an unknown key (26, one past the last field's 25) can never name a real
// field; a field added without raising the constant stops the build here.
static_assert(culvert_solve_params_spec.fields.size() == not_a_culvert_parameter);

}  // namespace

// The number is the key's position in the spec above: "q" gives 0, "shape_type" 1, and
// "barrel_rises" 25.
std::size_t culvert_solve_params_field_id(std::string_view key) {
    return culvert_solve_params_spec.field_id(key);
}

CulvertSolveParams read_culvert_solve_params(json::EntryBuffer& entries) {
    return json::read_group(entries, culvert_solve_params_spec);
}

// The record is taken by const reference and copied, so the caller's record keeps its raw values.
// Order matters for the counts: active_barrels is checked against num_barrels only after
// num_barrels has been raised to at least 1.
CulvertSolveParams working_copy(const CulvertSolveParams& params) {
    CulvertSolveParams copy = params;
    // A negative or NaN bottom n fails this test and is kept as given.
    if (copy.manning_n_bottom == 0.0) copy.manning_n_bottom = copy.roughness_n;
    if (copy.num_barrels < 1) copy.num_barrels = 1;
    // Example: with num_barrels 3, an active count of 0 or 5 becomes 3. With num_barrels -2, the
    // count first becomes 1, so an active count of 4 then becomes 1.
    if (copy.active_barrels < 1 || copy.active_barrels > copy.num_barrels) {
        copy.active_barrels = copy.num_barrels;
    }
    return copy;
}

}  // namespace velmora::culvert
