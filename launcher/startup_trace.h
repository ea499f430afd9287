// Marks on the way from the program's start to the first frame of the movie
// on screen, printed to standard error when KESTRIMO_STARTUP_TRACE is set,
// for the drawing benchmark's start-up timing: "kestrimo-startup WHAT MS CPU",
// MS on the system's monotonic clock, which the benchmark reads too, and CPU
// the process's CPU time so far (all its threads), which a busy machine
// disturbs less than the wall clock. "title" marks each arrival at the
// title screen, which the package's check waits for.
#pragma once

namespace kestrimo::launcher {

void startupMark(const char* what);

}  // namespace kestrimo::launcher
