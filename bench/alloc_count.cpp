#include "bench/alloc_count.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}

// glibc's own entry points, which the wrappers below forward to. Defining
// malloc in the executable replaces it for every library the process loads.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

namespace kestrimo::bench {

std::uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }

}  // namespace kestrimo::bench
