/*
 * Prints a named mark with wall and CPU clock readings in milliseconds, if tracing is on.
 */
#include "launcher/startup_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kestrimo::launcher {

void startupMark(const char* what) {
    // Looked up once, at the first call; later changes to the environment have no effect.
    static const bool enabled = std::getenv("KESTRIMO_STARTUP_TRACE") != nullptr;
    if (!enabled) return;
    timespec now{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "kestrimo-startup %s %.3f %.3f\n", what, now.tv_sec * 1e3 + now.tv_nsec / 1e6,
                 cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
    std::fflush(stderr);
}

}  // namespace kestrimo::launcher
