// Structure coupling of the unsteady grid.
#include "solvers/unsteady/coupling.hpp"

#include <algorithm>
#include <cmath>

#include "solvers/reach/critical_depth.hpp"
#include "solvers/reach/structure_builders.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

using geometry::UnitSystem;

// A pass that moves no headwater by more than this ends the coupling.
constexpr double pass_tolerance_ft = 0.01;
constexpr double pass_tolerance_m = 0.003;
// A culvert's headwater iteration stops when its estimate moves no more than this.
constexpr double headwater_tolerance_ft = 0.001;
constexpr double headwater_tolerance_m = 0.0003;
constexpr int max_passes = 5;
constexpr int max_culvert_calls = 12;
// Floor of the channel area under an approach or exit velocity, ft² or m².
constexpr double min_channel_area = 1e-9;

// Finite-difference steps of a structure's headwater slopes, run units. A thousandth
// of the discharge (at least 0.01 of a discharge unit) and a hundredth of a foot
// (3 mm) of tailwater: far above the noise of the structures' inner searches (their
// bisections end within 1e-6 and below, the culvert's road split within 1e-4 of a
// discharge unit), which a smaller step would magnify into the slope; yet small
// against the discharge and the depth, so that the secant is the slope of the
// structure's rating where it is taken. A kink of the rating inside a step (the onset
// of overtopping, of outlet control) only blends the slopes on its two sides there.
constexpr double discharge_step_share = 1e-3;
constexpr double min_discharge_step = 0.01;
constexpr double tailwater_step_ft = 0.01;
constexpr double tailwater_step_m = 0.003;

// --- Visits. ---

// Channel velocity of `node` at `wsel_m` for discharge q (run units).
double channel_velocity(const reach::ReachNode& node, double wsel_m, double q, UnitSystem units) {
    const double area = area_from_si(geometry::lookup_properties(node.table, wsel_m).channel_area, units);
    return q / max_ignoring_nan(area, min_channel_area);
}

// One structure between grid nodes `node` and `node + 1` at the current state, seen
// from the side the water comes from. A structure's relations know only a headwater
// over a tailwater for a discharge that is not negative: where the flow at the
// structure runs upstream (the discharge of its upstream node below zero), the
// downstream node is the headwater side and the upstream node the tailwater side, for
// the discharge's magnitude, and the structure is met from its downstream end (a
// culvert's inverts, a bridge's faces swapped). So backflow pays the losses a flow
// pays, instead of rising against itself, and a culvert under a road never sends
// water over the road at zero head.
struct Visit {
    const reach::ReachNode& hw_node;
    const reach::ReachNode& tw_node;
    std::size_t hw_index;  // grid node of the headwater side
    double q;              // the upstream node's discharge, m³/s, its magnitude when reverse
    double hw_wsel;        // the headwater side's water surface, m
    double tw_wsel;        // the tailwater side's water surface, m
    bool reverse;          // the discharge runs upstream
};

Visit visit_at(const StructureEvent& ev, const reach::NodeList& nodes, const GridState& state) {
    const reach::ReachNode& up = checked_at(nodes, ev.node);
    const reach::ReachNode& down = checked_at(nodes, ev.node + 1);
    const double q = checked_at(state.q, ev.node);
    const double up_wsel = checked_at(state.wsel, ev.node);
    const double down_wsel = checked_at(state.wsel, ev.node + 1);
    if (q < 0.0) return {down, up, ev.node + 1, -q, down_wsel, up_wsel, true};  // a NaN discharge runs downstream
    return {up, down, ev.node, q, up_wsel, down_wsel, false};
}

// The critical water surface (SI) of the headwater side for the visit's discharge. A
// culvert's headwater below it (a road overtopped at a crest below the culvert's
// invert, at a small head) cannot stand at that section: the water passes critical
// depth there, the section controls and the culvert does not. Held at such a
// headwater, the section above the culvert was drawn below its critical depth, the
// water behind it piled up metres deep, and the reach ran away. A bridge's answers
// keep their own relation.
double approach_critical(const Visit& v) {
    return v.hw_node.bed + reach::critical_depth_of_table(v.hw_node.table, v.q);
}

// The headwater (run units) where the structure controls, the approach's critical
// water surface where it does not.
double controlling_headwater(double headwater, const Visit& v, UnitSystem units) {
    const double critical = length_from_si(approach_critical(v), units);
    return headwater < critical ? critical : headwater;  // NaN stays NaN
}

// The structure's linearised relation where it controls; where its headwater lies
// below the approach's critical water surface, that surface with its slope by a
// difference of 1 % of the discharge (at least 0.001 m³/s), and no tailwater slope.
LinearisedHeadwater at_least_critical(const LinearisedHeadwater& l, const Visit& v) {
    const double critical = approach_critical(v);
    if (!(l.headwater < critical)) return l;
    const double dq = std::fmax(0.01 * v.q, 0.001);
    const double above = v.hw_node.bed + reach::critical_depth_of_table(v.hw_node.table, v.q + dq);
    return {critical, (above - critical) / dq, 0.0, l.reverse};
}

// A culvert visit begun at the state `v`: the record of its calls, before the first.
CulvertVisit begin_culvert_visit(const PreparedCulvert& c, const Visit& v, UnitSystem units) {
    CulvertVisit out;
    culvert::CulvertSolveParams& p = out.params;
    p = v.reverse ? c.reverse_params : c.params;
    p.q = discharge_from_si(v.q, units);
    p.tw_wsel = length_from_si(v.tw_wsel, units);
    p.ds_velocity = channel_velocity(v.tw_node, v.tw_wsel, p.q, units);
    out.estimate = length_from_si(v.hw_wsel, units);
    return out;
}

// The visit's headwater iteration carried on until it settles or has made `calls`
// calls in all.
void continue_culvert_visit(const Visit& v, UnitSystem units, culvert::BarrelWork& barrels, CulvertVisit& out,
                            int calls) {
    const double tolerance = headwater_tolerance(units);
    culvert::CulvertSolveParams& p = out.params;
    while (!out.settled && out.calls < calls) {
        // The calls differ in the approach velocity alone.
        p.us_velocity = channel_velocity(v.hw_node, length_to_si(out.estimate, units), p.q, units);
        out.result = culvert::solve_culvert(p, barrels);
        ++out.calls;
        // A NaN difference has not converged.
        out.settled = std::abs(out.result.wsel - out.estimate) <= tolerance || out.calls == max_culvert_calls;
        out.estimate = out.result.wsel;
    }
}

// The bridge as the water meets it: from its upstream face, or from its downstream
// face for flow running upstream.
const BridgeSide& bridge_side(const CoupledBridge& b, bool reverse) { return reverse ? b.reverse : b.forward; }

bridge::BridgeSolveResult visit_bridge(const CoupledBridge& b, const Visit& v, UnitSystem units) {
    const BridgeSide& side = bridge_side(b, v.reverse);
    const PreparedBridge& p = side.prepared;
    return bridge::solve_bridge(discharge_from_si(v.q, units), length_from_si(v.tw_wsel, units),
                                bridge_interior::bridge_options(p, units), p.params, side.contexts,
                                {p.interior.upstream_table, p.interior.downstream_table});
}

// The bridge's headwater (run units) at discharge q over tailwater tw (run units):
// the elevation solve_bridge reports, without its label.
double bridge_headwater(const CoupledBridge& b, bool reverse, double q, double tw, UnitSystem units) {
    const BridgeSide& side = bridge_side(b, reverse);
    const PreparedBridge& p = side.prepared;
    return length_from_si(bridge::bridge_upstream_wsel(discharge_to_si(q, units), length_to_si(tw, units),
                                                       side.contexts.placed, p.interior.upstream_table,
                                                       p.interior.downstream_table),
                          units);
}

// The bridge seen from its downstream face: faces, their tables, inverts and
// ineffective areas swapped, the interior sections in the order the water meets them.
PreparedBridge seen_from_downstream(PreparedBridge p) {
    bridge::BridgeInterior& i = p.interior;
    std::swap(i.upstream_ineffective, i.downstream_ineffective);
    std::swap(i.upstream_section, i.downstream_section);
    std::swap(i.upstream_table, i.downstream_table);
    std::swap(i.upstream_invert, i.downstream_invert);
    std::reverse(i.internal_sections.begin(), i.internal_sections.end());
    return p;
}

BridgeSide bridge_side_of(PreparedBridge p, UnitSystem units) {
    BridgeSide side{std::move(p), {}};
    side.contexts = bridge::build_bridge_contexts(bridge_interior::bridge_options(side.prepared, units),
                                                  side.prepared.params);
    return side;
}

// A culvert's result as the rows report it: for flow running upstream, its
// discharges and barrel velocity take the sign of the flow.
culvert::CulvertSolveResult reported(culvert::CulvertSolveResult r, bool reverse) {
    if (reverse) {
        r.q_barrel = -r.q_barrel;
        r.q_weir = -r.q_weir;
        r.barrel_velocity = -r.barrel_velocity;
    }
    return r;
}

// A bridge's result as the rows report it: the upstream water surface is that of the
// upstream face, the downstream one that of the downstream face, whichever side the
// water comes from; the head loss is the loss along the flow.
bridge::BridgeSolveResult reported(bridge::BridgeSolveResult r, bool reverse) {
    if (reverse) std::swap(r.wsel, r.wsel_down);
    return r;
}

// Slopes taken this near serve the first solve of a step again.
constexpr double slopes_discharge_share = 0.05;
constexpr double slopes_min_discharge = 0.01;  // m³/s
constexpr double slopes_tailwater = 0.03;      // m

bool near_slopes(const HeadwaterSlopes& s, const Visit& v) {
    return s.reverse == v.reverse &&
           std::abs(v.q - s.q) <= max_ignoring_nan(slopes_discharge_share * s.q, slopes_min_discharge) &&
           std::abs(v.tw_wsel - s.tw) <= slopes_tailwater;  // NaN is never near
}

template <class T>
const T& prepared(const std::vector<std::optional<T>>& list, std::size_t index) {
    const std::optional<T>& p = checked_at(list, index);
    if (!p) broken_invariant("structure " + std::to_string(index) + " is visited but was never linked");
    return *p;
}

// The latest visit of culvert `index` to this state, carried as far as `need` asks:
// begun anew only when the state differs from the one it last read (for
// `VisitNeed::AnyEstimate`, its discharge or tailwater), and otherwise carried on from
// the calls it already made.
const CulvertVisit& culvert_visit(const CouplingPlan& plan, std::size_t index, const Visit& v, CouplingWork& work,
                                  VisitNeed need) {
    CulvertMemory& m = checked_at(work.culverts, index);
    // The signed discharge: a reverse visit never stands for a forward one.
    const std::array<double, 3> state{v.reverse ? -v.q : v.q, v.hw_wsel, v.tw_wsel};
    const bool kept = m.state && (need == VisitNeed::AnyEstimate
                                      ? same_bits((*m.state)[0], state[0]) && same_bits((*m.state)[2], state[2])
                                      : same_bits(*m.state, state));
    if (!kept) {
        m.visit = begin_culvert_visit(prepared(plan.culverts, index), v, plan.units);
        m.state = state;
    }
    const int calls = need == VisitNeed::FirstCall || (kept && need == VisitNeed::AnyEstimate) ? 1 : max_culvert_calls;
    continue_culvert_visit(v, plan.units, work.barrels, m.visit, calls);
    return m.visit;
}

const bridge::BridgeSolveResult& bridge_visit(const CouplingPlan& plan, std::size_t index, const Visit& v,
                                              CouplingWork& work) {
    BridgeMemory& m = checked_at(work.bridges, index);
    const std::array<double, 2> state{v.reverse ? -v.q : v.q, v.tw_wsel};
    if (!m.state || !same_bits(*m.state, state)) {
        m.result = visit_bridge(prepared(plan.bridges, index), v, plan.units);
        m.state = state;
    }
    return m.result;
}

}  // namespace

StructureCouplingOrder coupling_order_from_code(std::optional<std::int32_t> code) {
    if (code == 1) return StructureCouplingOrder::CulvertsFirst;
    if (code == 2) return StructureCouplingOrder::BridgesFirst;
    return StructureCouplingOrder::ByPosition;
}

std::vector<StructureEvent> visiting_order(const std::vector<StructureLink>& culvert_links,
                                           const std::vector<StructureLink>& bridge_links,
                                           StructureCouplingOrder order) {
    std::vector<StructureEvent> culverts;
    std::vector<StructureEvent> bridges;
    for (const StructureLink& l : culvert_links) culverts.push_back({l.node, l.index, StructureKind::Culvert});
    for (const StructureLink& l : bridge_links) bridges.push_back({l.node, l.index, StructureKind::Bridge});
    const auto downstream_first = [](const StructureEvent& a, const StructureEvent& b) { return a.node > b.node; };
    std::vector<StructureEvent> events;
    if (order == StructureCouplingOrder::ByPosition) {
        // Culverts enter first, so the stable sort keeps them ahead of a bridge at their node.
        events = culverts;
        events.insert(events.end(), bridges.begin(), bridges.end());
        std::stable_sort(events.begin(), events.end(), downstream_first);
        return events;
    }
    std::stable_sort(culverts.begin(), culverts.end(), downstream_first);
    std::stable_sort(bridges.begin(), bridges.end(), downstream_first);
    const bool culverts_first = order == StructureCouplingOrder::CulvertsFirst;
    events = culverts_first ? culverts : bridges;
    const std::vector<StructureEvent>& rest = culverts_first ? bridges : culverts;
    events.insert(events.end(), rest.begin(), rest.end());
    return events;
}

CouplingPlan plan_coupling(const inputs::StructureGroups& structures, StructureCouplingOrder order, const RunSettings& run,
                           const ReachGrid& grid) {
    CouplingPlan plan;
    plan.units = run.units;
    plan.events = visiting_order(grid.culvert_links, grid.bridge_links, order);
    const auto& culvert_stations = structures.culverts.culvert_stations;
    plan.culverts.resize(culvert_stations ? culvert_stations->size() : 0);
    plan.bridges.resize(inputs::bridge_count(structures.bridges));
    plan.culvert_results = !grid.culvert_links.empty() && !plan.culverts.empty();
    plan.bridge_results = !grid.bridge_links.empty() && !plan.bridges.empty();
    for (const StructureLink& l : grid.culvert_links) {
        const reach::ReachNode& up = checked_at(grid.nodes, l.node);
        const reach::ReachNode& down = checked_at(grid.nodes, l.node + 1);
        // The discharge is set at each visit.
        const reach::CulvertSite site{0.0, length_from_si(up.bed, run.units), length_from_si(down.bed, run.units),
                                      run.units};
        PreparedCulvert c{reach::culvert_params_at(structures.culverts, l.index, site), {}};
        c.reverse_params = c.params;
        std::swap(c.reverse_params.z_up, c.reverse_params.z_down);
        checked_at(plan.culverts, l.index) = std::move(c);
    }
    for (const StructureLink& l : grid.bridge_links) {
        PreparedBridge p = bridge_interior::prepare_bridge(structures.bridges, l.index, checked_at(grid.nodes, l.node),
                                                           checked_at(grid.nodes, l.node + 1), {run.units, run.scheme});
        BridgeSide reverse = bridge_side_of(seen_from_downstream(p), run.units);
        checked_at(plan.bridges, l.index) = CoupledBridge{bridge_side_of(std::move(p), run.units), std::move(reverse)};
    }
    plan.governing = governing_events(plan.events);
    return plan;
}

std::vector<StructureEvent> governing_events(const std::vector<StructureEvent>& events) {
    std::vector<StructureEvent> last;
    for (const StructureEvent& ev : events) {
        bool seen = false;
        for (StructureEvent& g : last) {
            if (g.node == ev.node) {
                g = ev;
                seen = true;
            }
        }
        if (!seen) last.push_back(ev);
    }
    return last;
}

double headwater_tolerance(UnitSystem units) { return is_us(units) ? headwater_tolerance_ft : headwater_tolerance_m; }

CouplingWork coupling_work(const CouplingPlan& plan) {
    CouplingWork work;
    work.culverts.resize(plan.culverts.size());
    work.bridges.resize(plan.bridges.size());
    return work;
}

HeadwaterSide structure_headwater(const CouplingPlan& plan, const StructureEvent& ev, const reach::NodeList& nodes,
                                  const GridState& state, CouplingWork& work) {
    const Visit v = visit_at(ev, nodes, state);
    if (ev.kind == StructureKind::Culvert) {
        const double h = culvert_visit(plan, ev.index, v, work, VisitNeed::FirstCall).result.wsel;
        return {controlling_headwater(h, v, plan.units), v.hw_index};
    }
    return {bridge_visit(plan, ev.index, v, work).wsel, v.hw_index};
}

LinearisedHeadwater linearised_headwater(const CouplingPlan& plan, const StructureEvent& ev,
                                         const reach::NodeList& nodes, const GridState& state, CouplingWork& work,
                                         bool fresh) {
    const UnitSystem units = plan.units;
    const Visit v = visit_at(ev, nodes, state);
    std::optional<HeadwaterSlopes>& kept = ev.kind == StructureKind::Culvert ? checked_at(work.culverts, ev.index).slopes
                                                                             : checked_at(work.bridges, ev.index).slopes;
    if (!fresh && kept && near_slopes(*kept, v)) {
        const double h = ev.kind == StructureKind::Culvert ? culvert_visit(plan, ev.index, v, work, VisitNeed::AnyEstimate).result.wsel
                                                           : bridge_visit(plan, ev.index, v, work).wsel;
        const LinearisedHeadwater l{length_to_si(h, units), kept->dh_dq, kept->dh_dtw, v.reverse};
        return ev.kind == StructureKind::Culvert ? at_least_critical(l, v) : l;
    }
    const double q = discharge_from_si(v.q, units);
    const double tw = length_from_si(v.tw_wsel, units);
    const double q_step = q + max_ignoring_nan(discharge_step_share * std::abs(q), min_discharge_step);
    const double tw_step = tw + (is_us(units) ? tailwater_step_ft : tailwater_step_m);
    double h = 0.0;
    double h_q = 0.0;
    double h_tw = 0.0;
    if (ev.kind == StructureKind::Culvert) {
        // Each difference is one culvert solution beside the visit's last call, whose
        // result is the headwater itself. The discharge step keeps that call's
        // velocities: the barrels it prepared then serve again, with the headwater of
        // every barrel discharge they already met.
        const CulvertVisit& visit = culvert_visit(plan, ev.index, v, work, VisitNeed::AnyEstimate);
        h = visit.result.wsel;
        culvert::CulvertSolveParams p = visit.params;
        p.q = q_step;
        h_q = culvert::solve_culvert(p, work.barrels).wsel;
        p = visit.params;
        p.tw_wsel = tw_step;
        p.ds_velocity = channel_velocity(v.tw_node, length_to_si(tw_step, units), q, units);
        h_tw = culvert::solve_culvert(p, work.barrels).wsel;
    } else {
        const CoupledBridge& b = prepared(plan.bridges, ev.index);
        h = bridge_visit(plan, ev.index, v, work).wsel;
        h_q = bridge_headwater(b, v.reverse, q_step, tw, units);
        h_tw = bridge_headwater(b, v.reverse, q, tw_step, units);
    }
    const double h_si = length_to_si(h, units);
    const LinearisedHeadwater l{h_si, (length_to_si(h_q, units) - h_si) / (discharge_to_si(q_step, units) - v.q),
                                (length_to_si(h_tw, units) - h_si) / (length_to_si(tw_step, units) - v.tw_wsel),
                                v.reverse};
    kept = HeadwaterSlopes{v.q, v.tw_wsel, v.reverse, l.dh_dq, l.dh_dtw};
    return ev.kind == StructureKind::Culvert ? at_least_critical(l, v) : l;
}

namespace {

// One visit of `ev` at the grid state: its result entry stored in `out`; the
// headwater (run units) and the node it stands for returned.
HeadwaterSide visit_event(const CouplingPlan& plan, const StructureEvent& ev, const reach::NodeList& nodes,
                          const GridState& state, CouplingWork& work, CouplingResults& out) {
    const Visit visit = visit_at(ev, nodes, state);
    if (ev.kind == StructureKind::Culvert) {
        const culvert::CulvertSolveResult& r = culvert_visit(plan, ev.index, visit, work, VisitNeed::Settled).result;
        if (out.culverts) checked_at(*out.culverts, ev.index) = reported(r, visit.reverse);
        return {controlling_headwater(r.wsel, visit, plan.units), visit.hw_index};
    }
    const bridge::BridgeSolveResult& r = bridge_visit(plan, ev.index, visit, work);
    if (out.bridges) checked_at(*out.bridges, ev.index) = reported(r, visit.reverse);
    return {r.wsel, visit.hw_index};
}

CouplingResults empty_results(const CouplingPlan& plan) {
    CouplingResults out;
    if (plan.culvert_results) out.culverts.emplace(plan.culverts.size());
    if (plan.bridge_results) out.bridges.emplace(plan.bridges.size());
    return out;
}

}  // namespace

CouplingResults couple_structures(const CouplingPlan& plan, const reach::NodeList& nodes, GridState& state,
                                  CouplingWork& work) {
    if (plan.events.empty()) return {};
    CouplingResults out = empty_results(plan);
    const UnitSystem units = plan.units;
    const double tolerance = is_us(units) ? pass_tolerance_ft : pass_tolerance_m;
    for (int pass = 0; pass < max_passes; ++pass) {
        double largest = 0.0;
        for (const StructureEvent& ev : plan.events) {
            const HeadwaterSide h = visit_event(plan, ev, nodes, state, work, out);
            double& above = checked_at(state.wsel, h.node);
            const double hw0 = length_from_si(above, units);
            above = length_to_si(h.headwater, units);
            largest = max_ignoring_nan(largest, std::abs(h.headwater - hw0));  // a NaN change is ignored
        }
        if (!(largest > tolerance)) break;
    }
    return out;
}

CouplingResults structure_results(const CouplingPlan& plan, const reach::NodeList& nodes, const GridState& state,
                                  CouplingWork& work) {
    if (plan.events.empty()) return {};
    CouplingResults out = empty_results(plan);
    for (const StructureEvent& ev : plan.events) visit_event(plan, ev, nodes, state, work, out);
    return out;
}

}  // namespace velmora::unsteady
