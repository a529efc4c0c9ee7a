// The JSON form of a bridge rating curve.
#include "structures/bridge/rating_curve_result.hpp"

namespace velmora::bridge {

void serialize_bridge_rating_result(const BridgeRatingCurveResult& result, json::Writer& out) {
    out.begin_object();
    out.field("q", result.q);
    out.field("wsel", result.wsel);
    out.field("wsel_down", result.wsel_down);
    out.key("flow_regimes");
    out.begin_array();
    for (const std::string& regime : result.flow_regimes) out.string(regime);
    out.end_array();
    out.field("head_losses", result.head_losses);
    out.end_object();
}

}  // namespace velmora::bridge
