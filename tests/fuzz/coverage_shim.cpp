// Feeds GCC's edge coverage into libFuzzer.
//
// GCC's -fsanitize-coverage=trace-pc calls __sanitizer_cov_trace_pc() at the start of every
// basic block; the libFuzzer runtime shipped with clang reads only inline 8-bit counters (and
// the comparison hooks, which GCC's trace-cmp calls by the names libFuzzer defines). This file
// gives libFuzzer one table of counters and turns every call into a counter: the caller's
// address mixed with the previous one, so that the pair of blocks, an edge, picks the counter.
//
// Built without coverage instrumentation (it would call itself).
#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* begin, uint8_t* end);

namespace {

constexpr size_t counter_count = size_t{1} << 16;
alignas(64) uint8_t counters[counter_count];
thread_local uintptr_t previous_block = 0;

// Before libFuzzer's main runs: the counters must be known when it starts reading inputs.
__attribute__((constructor)) void register_counters() {
  __sanitizer_cov_8bit_counters_init(counters, counters + counter_count);
}

}  // namespace

extern "C" {

void __sanitizer_cov_trace_pc() {
  const auto block = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  uint8_t& counter = counters[(block ^ previous_block) % counter_count];
  // Never back to zero: a counter that wrapped would hide an edge that ran 256 times.
  counter = static_cast<uint8_t>(counter + 1 == 0 ? 1 : counter + 1);
  previous_block = block >> 1;
}

// GCC's trace-cmp also reports floating-point comparisons, which libFuzzer has no hook for.
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}

}  // extern "C"
