// Fuzz target: solve_unsteady_json on arbitrary text.
#include <cstddef>
#include <cstdint>

#include "api.hpp"
#include "guarded_call.hpp"

// Sections, structures and steps each add work that sums over a section or the
// reach: tens of milliseconds per element in this instrumented build at most.
constexpr velmora::fuzzing::Budget budget{2000.0, 50.0};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzzing::guarded_call(data, size, budget, [](std::string_view text) {
        (void)velmora::solve_unsteady_json(text, [](std::string_view) {});
    });
}
