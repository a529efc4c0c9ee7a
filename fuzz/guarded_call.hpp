// The fuzzing harness shared by every target: one call on the fuzzer's bytes, the
// failures the module turns into Python exceptions accepted, anything else and any
// run time out of proportion to the input's size stopped as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <stdexcept>
#include <string_view>

#include "json/error.hpp"
#include "pipeline.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::fuzzing {

// How long a call may take: a fixed allowance plus a share per element of the input.
// Elements are counted as the bytes that open a container or separate two of its
// members, a bound on the values a JSON document holds. Work that grows with the
// document's lists stays inside; work driven by a count written in a few digits, or
// by nested searches over one list, does not.
struct Budget {
    double base_ms;
    double ms_per_element;
};

inline std::size_t element_count(std::string_view text) {
    std::size_t n = 1;
    for (const char c : text) n += c == ',' || c == '[' || c == '{';
    return n;
}

inline double budget_ms(const Budget& budget, std::string_view text) {
    return budget.base_ms + budget.ms_per_element * static_cast<double>(element_count(text));
}

// Processor time of this thread, ms: a machine busy with other work stretches the
// wall clock, not this.
inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Runs `call` on the input as text. ValueError, the panic path and MemoryError are
// outcomes the caller sees as Python exceptions; they pass. Any other exception is a
// fault of the engine, and a call over its budget is one too.
template <class Call>
int guarded_call(const std::uint8_t* data, std::size_t size, const Budget& budget, Call&& call) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double start = thread_cpu_ms();
    try {
        call(text);
    } catch (const ValueError&) {
    } catch (const json::Error&) {
    } catch (const BrokenInvariant&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        std::abort();
    }
    const double elapsed = thread_cpu_ms() - start;
    const double allowed = budget_ms(budget, text);
    if (elapsed > allowed) {
        std::fprintf(stderr, "slow input: %zu bytes, %zu elements took %.0f ms of processor time (budget %.0f ms)\n", size,
                     element_count(text), elapsed, allowed);
        std::abort();
    }
    return 0;
}

}  // namespace velmora::fuzzing
