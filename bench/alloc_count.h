// Counts heap allocations made by the whole process (every thread), so a
// benchmark can report allocations per frame. The counting wraps the C
// library's allocator; it costs one relaxed atomic add per call.
#pragma once

#include <cstdint>

namespace kestrimo::bench {

// Allocation calls (malloc, calloc, realloc, and so operator new) since the
// process started.
std::uint64_t allocationCount();

}  // namespace kestrimo::bench
