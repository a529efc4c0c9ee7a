// Fuzz target: compute_culvert_rating_curve_json on arbitrary text.
#include <cstddef>
#include <cstdint>

#include "api.hpp"
#include "guarded_call.hpp"

// A rating-curve point of a few barrels under a road nests bisections about 10^5
// barrel solutions deep, up to a second in this instrumented build; a point costs
// one element. Ten thousand barrels in one point are far beyond this.
constexpr velmora::fuzzing::Budget budget{2000.0, 1000.0};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzzing::guarded_call(data, size, budget, [](std::string_view text) {
        (void)velmora::compute_culvert_rating_curve_json(text);
    });
}
