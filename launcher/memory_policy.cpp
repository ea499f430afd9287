#include "launcher/memory_policy.h"

#include <cstdlib>  // brings the C library's own macros, __GLIBC__ among them

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestrimo::launcher {

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold, even to its default, turns off its raising.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace kestrimo::launcher
