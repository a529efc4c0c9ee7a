// Fuzz target: compute_bridge_rating_curve_json on arbitrary text.
#include <cstddef>
#include <cstdint>

#include "api.hpp"
#include "guarded_call.hpp"

// A rating-curve point is a few bisections over the face tables, and a section point
// adds a table row whose area sums over the section: a few milliseconds per element
// in this instrumented build at most.
constexpr velmora::fuzzing::Budget budget{1000.0, 20.0};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzzing::guarded_call(data, size, budget, [](std::string_view text) {
        (void)velmora::compute_bridge_rating_curve_json(text);
    });
}
