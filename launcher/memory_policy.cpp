#include "launcher/memory_policy.h"

#include <chrono>
#include <cstdlib>  // brings the C library's own macros, __GLIBC__ among them

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kestrimo::launcher {

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold, even to its default, turns off its raising.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

FreedMemoryTimer::FreedMemoryTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [] { returnFreedMemory(); });
    timer_.start(std::chrono::seconds(10));
}

void returnPagesOf(std::span<const std::uint8_t> bytes) {
#if defined(__linux__) && defined(MADV_PAGEOUT)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes.size()) / page * page;
    if (bytes.empty() || last <= first) return;
    // Reclaiming, not discarding: MADV_DONTNEED would zero a private page
    // that was ever written, where this only ever drops clean copies.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_PAGEOUT);
#else
    (void)bytes;
#endif
}

}  // namespace kestrimo::launcher
