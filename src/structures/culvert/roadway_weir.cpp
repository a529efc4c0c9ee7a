// Roadway weir constants and discharge.
#include "structures/culvert/roadway_weir.hpp"

#include <cmath>

#include "structures/culvert/culvert_units.hpp"
#include "utils/bisection.hpp"
#include "utils/nan_math.hpp"
#include "utils/skew.hpp"
#include "utils/weir_submergence.hpp"

namespace velmora::culvert {

namespace {

// Broad-crested road weir coefficient in the feet form, ft^0.5/s.
constexpr double default_weir_coeff_ft = 2.6;
// 0.3048^2.5: a metric coefficient, m^0.5/s, times this over ft3_to_m3 is in ft^0.5/s.
constexpr double ft_to_m_pow_2_5 = 0.05129055596901286;
// Below this (ft) the weir has no length and a head drives nothing.
constexpr double tiny_ft = 1e-9;
// The road-only headwater lies within this height above the crest, ft.
constexpr double road_only_span_ft = 50.0;
constexpr int road_only_halvings = 50;

}  // namespace

RoadwayWeir roadway_weir(const CulvertSolveParams& p, double crest_elev) {
    RoadwayWeir w{0.0, default_weir_coeff_ft, length_to_ft(crest_elev, p.units), p.units,
                  length_to_ft(p.tw_wsel, p.units)};
    if (p.weir_length > 0.0) {
        // A given length is the road's own, not reduced by the skew.
        w.length_ft = length_to_ft(p.weir_length, p.units);
    } else {
        const double skew = skew_factor(p.skew_deg);
        const std::size_t m = p.active_barrels > 0 ? static_cast<std::size_t>(p.active_barrels) : 0;
        double sum = 0.0;
        for (std::size_t i = 0; i < m; ++i) {
            const bool listed = p.barrel_spans && i < p.barrel_spans->size();
            sum += skew * (listed ? (*p.barrel_spans)[i] : p.span);
        }
        w.length_ft = length_to_ft(sum, p.units);
    }
    if (p.weir_coeff > 0.0) {
        w.coeff_ft = is_metric(p.units) ? p.weir_coeff * ft_to_m_pow_2_5 / ft3_to_m3 : p.weir_coeff;
    }
    return w;
}

bool road_drowned(const RoadwayWeir& weir) { return weir.tailwater_ft > weir.crest_ft; }

double weir_flow_cfs(const RoadwayWeir& weir, double y_ft) {
    const double head = max_ignoring_nan(y_ft - weir.crest_ft, 0.0);
    if (weir.length_ft < tiny_ft || head < tiny_ft) return 0.0;
    const double free = weir.coeff_ft * weir.length_ft * std::pow(head, 1.5);
    if (!road_drowned(weir)) return free;
    const double s = (weir.tailwater_ft - weir.crest_ft) / head;
    return free * submergence_factor(road_submergence_rows, 100 * s);
}

double weir_flow(const RoadwayWeir& weir, double y_ft) {
    return discharge_from_cfs(weir_flow_cfs(weir, y_ft), weir.units);
}

double road_only_headwater_ft(const RoadwayWeir& weir, double q_cfs) {
    // A tailwater as high as the top of that span lifts it: the road passes nothing
    // below the tailwater.
    double top = weir.crest_ft + road_only_span_ft;
    if (weir.tailwater_ft >= top) top = weir.tailwater_ft + road_only_span_ft;
    return bisect(weir.crest_ft, top, road_only_halvings, [&](double u) {
               return q_cfs > weir_flow_cfs(weir, u) ? Step::Above : Step::Below;
           }).mid;
}

}  // namespace velmora::culvert
