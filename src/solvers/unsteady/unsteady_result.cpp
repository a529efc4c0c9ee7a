// Structure rows of an unsteady run and the JSON form of its result.
#include "solvers/unsteady/unsteady_result.hpp"

#include <string_view>

namespace velmora::unsteady {
namespace {

template <class Row, class Write>
void rows(json::Writer& out, std::string_view key, const std::vector<Row>& list, Write write) {
    out.key(key);
    out.begin_array();
    for (const Row& row : list) {
        out.begin_array();
        for (const auto& v : row) write(v);
        out.end_array();
    }
    out.end_array();
}

void number_rows(json::Writer& out, std::string_view key, const Rows& list) {
    out.key(key);
    out.begin_array();
    for (const std::vector<double>& row : list) out.numbers(row);
    out.end_array();
}

void text_rows(json::Writer& out, std::string_view key, const TextRows& list) {
    rows(out, key, list, [&out](const std::string& s) { out.string(s); });
}

template <class Row>
std::size_t cells(const std::vector<Row>& list) {
    std::size_t count = 0;
    for (const Row& row : list) count += row.size();
    return count;
}

// The entries of every series, so that the output is allocated once: the three node
// series have one shape, as have the series of each structure kind (the texts take
// about the room of a number; the buffer grows if they take more).
std::size_t entry_count(const UnsteadyResult& result) {
    std::size_t count = 3 * cells(result.wsel);
    if (result.culverts) count += 8 * cells(result.culverts->wsel_inlet);
    if (result.bridges) count += 4 * cells(result.bridges->wsel_upstream);
    return count;
}

// Appends one row to `series` holding `field` of every result.
template <class Row, class Result, class Field>
void append_row(std::vector<Row>& series, const std::vector<Result>& results, Field field) {
    Row row;
    row.reserve(results.size());
    for (const Result& r : results) row.push_back(field(r));
    series.push_back(std::move(row));
}

}  // namespace

void append_culvert_row(CulvertSeries& s, const std::vector<culvert::CulvertSolveResult>& results) {
    using R = culvert::CulvertSolveResult;
    append_row(s.control_types, results,
               [](const R& r) { return std::string(culvert::culvert_control_text(r.control_type)); });
    append_row(s.wsel_inlet, results, [](const R& r) { return r.wsel_inlet; });
    append_row(s.wsel_outlet, results, [](const R& r) { return r.wsel_outlet; });
    append_row(s.q_barrels, results, [](const R& r) { return r.q_barrel; });
    append_row(s.q_weirs, results, [](const R& r) { return r.q_weir; });
    append_row(s.barrel_depths, results, [](const R& r) { return r.barrel_depth; });
    append_row(s.barrel_velocities, results, [](const R& r) { return r.barrel_velocity; });
    append_row(s.barrel_froude, results, [](const R& r) { return r.barrel_froude; });
}

void append_bridge_row(BridgeSeries& s, const std::vector<bridge::BridgeSolveResult>& results) {
    using R = bridge::BridgeSolveResult;
    append_row(s.flow_regimes, results, [](const R& r) { return r.flow_regime; });
    append_row(s.wsel_upstream, results, [](const R& r) { return r.wsel; });
    append_row(s.wsel_downstream, results, [](const R& r) { return r.wsel_down; });
    append_row(s.head_losses, results, [](const R& r) { return r.head_loss; });
}

void serialize_unsteady_result(const UnsteadyResult& result, json::Writer& out) {
    out.expect_numbers(entry_count(result));
    out.begin_object();
    number_rows(out, "wsel", result.wsel);
    number_rows(out, "q", result.q);
    number_rows(out, "velocity", result.velocity);
    out.field("max_courant", result.max_courant);
    out.field("recommended_dt", result.recommended_dt);
    if (const CulvertSeries* c = result.culverts ? &*result.culverts : nullptr) {
        text_rows(out, "culvert_control_types", c->control_types);
        number_rows(out, "culvert_wsel_inlet", c->wsel_inlet);
        number_rows(out, "culvert_wsel_outlet", c->wsel_outlet);
        number_rows(out, "culvert_q_barrels", c->q_barrels);
        number_rows(out, "culvert_q_weirs", c->q_weirs);
        number_rows(out, "culvert_barrel_depths", c->barrel_depths);
        number_rows(out, "culvert_barrel_velocities", c->barrel_velocities);
        number_rows(out, "culvert_barrel_froude", c->barrel_froude);
    }
    if (const BridgeSeries* b = result.bridges ? &*result.bridges : nullptr) {
        text_rows(out, "bridge_flow_regimes", b->flow_regimes);
        number_rows(out, "bridge_wsel_upstream", b->wsel_upstream);
        number_rows(out, "bridge_wsel_downstream", b->wsel_downstream);
        number_rows(out, "bridge_head_losses", b->head_losses);
    }
    out.end_object();
}

}  // namespace velmora::unsteady
