// The JSON form of a bridge rating curve.
#include "structures/bridge/rating_curve_result.hpp"

namespace velmora::bridge {

void serialize_bridge_rating_result(const BridgeRatingCurveResult& result, json::Writer& out) {
    json::write_record(out, result, bridge_rating_columns);
}

}  // namespace velmora::bridge
