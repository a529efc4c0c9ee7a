// The JSON form of a steady result.
#include "solvers/steady/steady_result.hpp"

namespace velmora::steady {
namespace {

void optional_field(json::Writer& out, std::string_view key, const std::optional<std::vector<double>>& list) {
    if (list) out.field(key, *list);
}

// The entries of every list, so that the output is allocated once: the seven section
// lists have one length, as have the lists of the tributary and of the culverts (the
// control texts take about the room of a number).
std::size_t entry_count(const SteadyResult& r) {
    std::size_t count = 7 * r.wsel.size();
    if (r.tributary_wsel) count += 3 * r.tributary_wsel->size();
    if (r.culvert_wsel_inlet) count += 8 * r.culvert_wsel_inlet->size();
    return count;
}

}  // namespace

void serialize_steady_result(const SteadyResult& r, json::Writer& out) {
    out.expect_numbers(entry_count(r));
    out.begin_object();
    out.field("wsel", r.wsel);
    out.field("critical_wsel", r.critical_wsel);
    out.field("velocity", r.velocity);
    out.field("area", r.area);
    out.field("froude", r.froude);
    out.field("top_width", r.top_width);
    out.field("eg_slope", r.eg_slope);
    optional_field(out, "tributary_wsel", r.tributary_wsel);
    optional_field(out, "tributary_velocity", r.tributary_velocity);
    optional_field(out, "tributary_froude", r.tributary_froude);
    if (r.culvert_control_types) {
        out.key("culvert_control_types");
        out.begin_array();
        for (const std::string& text : *r.culvert_control_types) out.string(text);
        out.end_array();
    }
    optional_field(out, "culvert_wsel_inlet", r.culvert_wsel_inlet);
    optional_field(out, "culvert_wsel_outlet", r.culvert_wsel_outlet);
    optional_field(out, "culvert_q_barrels", r.culvert_q_barrels);
    optional_field(out, "culvert_q_weirs", r.culvert_q_weirs);
    optional_field(out, "culvert_barrel_depths", r.culvert_barrel_depths);
    optional_field(out, "culvert_barrel_velocities", r.culvert_barrel_velocities);
    optional_field(out, "culvert_barrel_froude", r.culvert_barrel_froude);
    out.end_object();
}

}  // namespace velmora::steady
