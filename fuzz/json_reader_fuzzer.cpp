// Fuzz target: the JSON reader alone, keeping a whole value and passing over one,
// each with the trailing-text check and the line and column of its message.
#include <cstddef>
#include <cstdint>

#include "guarded_call.hpp"
#include "json/reader.hpp"

// Reading is linear in the text: microseconds per element even in this build.
constexpr velmora::fuzzing::Budget budget{500.0, 1.0};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velmora::json::Reader;
    return velmora::fuzzing::guarded_call(data, size, budget, [](std::string_view text) {
        // Kept values nest to the reader's limit; skipping has none. Both must end in
        // a value or a positioned message, never a crash or a read past the text.
        try {
            (void)velmora::read_document(text, "Value", [](Reader& r) { return r.parse_value(); });
        } catch (const velmora::ValueError&) {
        }
        (void)velmora::read_document(text, "Value", [](Reader& r) {
            r.ignore_value();
            return 0;
        });
    });
}
