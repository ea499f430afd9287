// What the browser box's frame clock did with each tick: when it was due,
// when it ran, when its frame was presented and how long that took. Written
// to the file KESTRIMO_TICK_TRACE names, if set, a line a tick; benchmarks
// take the records as they come.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kestrimo::runtime {

struct TickRecord {
    using Time = std::chrono::nanoseconds;  // the monotonic clock (steady_clock)
    std::uint64_t tick = 0;                 // of the box's movie, from 1
    Time due{0};                            // when the frame clock meant it to run
    Time ran{0};                            // when the ticks of its frame began
    // When its frame was on its way to the screen (painted and handed to
    // the window system); for a tick that changed nothing, nothing was
    // presented and this is negative.
    Time presented{-1};
    // Ticks run in the same frame (more than one after a late wake).
    int ticksInFrame = 1;
    bool changed() const { return presented.count() >= 0; }
};

using TickObserver = std::function<void(const TickRecord&)>;

// The file writer behind KESTRIMO_TICK_TRACE; an empty observer when the
// variable is not set or the file does not open (said once on stderr).
TickObserver tickTraceFromEnvironment();

// One record as a line of the file: tick, due, ran, presented ("-" when
// nothing changed) and how long the frame took, in milliseconds.
std::string formatTickRecord(const TickRecord& record);

}  // namespace kestrimo::runtime
