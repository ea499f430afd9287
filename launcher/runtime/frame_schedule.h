// When the browser box's frame timer runs its ticks. Plain C++ over a time
// the caller reads, so a fake clock can drive it.
//
// Tick j of a run (j from 0) is due exactly j thirtieths of a second after
// the run began, reckoned in whole nanoseconds from that start, so rounding
// never adds up. The box sleeps until the next tick is due, for the whole
// milliseconds a timer takes, rounded up so that it never wakes early; when
// it wakes it runs the ticks due. A timer that wakes on time thus runs one
// tick a fire, every fire. (A timer repeating every 1000 / 30 = 33 ms in
// whole milliseconds instead drifts a third of a millisecond a tick, and one
// fire in a hundred finds no tick due: that tick's picture is held twice.)
//
// Two ticks in one fire happen only when the box woke a whole tick late.
// Past kMaxTicks the box stalled (a debugger, a suspended machine): it runs
// the cap, drops the rest, and the run goes on from there rather than race.
#pragma once

#include <chrono>
#include <cstdint>

namespace kestrimo::runtime {

class FrameSchedule {
public:
    using Time = std::chrono::nanoseconds;  // a monotonic clock's reading
    static constexpr int kMaxTicks = 5;
    // A wake this much before a tick's time still runs it: timers on some
    // platforms round their deadline to their own coarser clock.
    static constexpr Time kEarlyWake = std::chrono::milliseconds(1);

    // Starts a run, not paused, whose first tick is due at `now`.
    void start(Time now);
    void stop();
    bool running() const { return state_ != State::Stopped; }

    // Paused, no tick is due. Resumed, the next tick is due as long after
    // the resume as it was still to wait when the pause began.
    void pause(Time now);
    void resume(Time now);
    bool paused() const { return state_ == State::Paused; }

    // How many ticks to run now: those whose time has come, at most
    // kMaxTicks. Zero when stopped or paused, or when woken early.
    int due(Time now);
    // When the next tick is due.
    Time next() const;
    // How long a timer started now waits for it, in whole milliseconds,
    // rounded up; zero when it is due already.
    std::chrono::milliseconds wait(Time now) const;
    // The length of one tick, which is not a whole number of nanoseconds:
    // for spacing figures, not for scheduling.
    static Time period();

    // Ticks dropped after stalls since the run started.
    std::int64_t dropped() const { return dropped_; }

private:
    enum class State { Stopped, Running, Paused };
    // Ticks from the run's start due by `t` (the count of j whose time <= t).
    std::int64_t reachedBy(Time t) const;
    Time timeOf(std::int64_t j) const;

    State state_ = State::Stopped;
    Time origin_{0};        // when tick 0 of the run is due
    std::int64_t ran_ = 0;  // ticks of the run run or dropped
    Time leftAtPause_{0};
    std::int64_t dropped_ = 0;
};

}  // namespace kestrimo::runtime
