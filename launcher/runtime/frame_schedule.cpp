/*
 * Turns clock readings into counts of ticks. A run is held as its origin and the number of ticks
 * already accounted for, and only due() moves that count forward, so the owner calls due() on a
 * wake and then wait() to time the next one.
 */
#include "launcher/runtime/frame_schedule.h"

#include <algorithm>

#include "game/player/tick_rate.h"

namespace kestrimo::runtime {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

void FrameSchedule::start(Time now) {
    state_ = State::Running;
    origin_ = now;
    ran_ = 0;
    dropped_ = 0;
}

void FrameSchedule::stop() { state_ = State::Stopped; }

void FrameSchedule::pause(Time now) {
    if (state_ != State::Running) return;
    leftAtPause_ = std::max(next() - now, Time{0});
    state_ = State::Paused;
}

void FrameSchedule::resume(Time now) {
    if (state_ != State::Paused) return;
    // A new run whose first tick is as far off as the paused one was.
    state_ = State::Running;
    // The saved wait leads up to tick 0 of the new run. dropped_ is kept, so it still counts from
    // start().
    origin_ = now + leftAtPause_;
    ran_ = 0;
}

FrameSchedule::Time FrameSchedule::timeOf(std::int64_t j) const {
    return origin_ + Time(j * kNsPerSecond / player::kTicksPerSecond);
}

std::int64_t FrameSchedule::reachedBy(Time t) const {
    if (t < origin_) return 0;
    // The + 1 counts tick 0, due at the origin itself: at 30 ticks a second, 40 ms gives 1.2, cut
    // to 1, so 2 ticks are reached.
    return (t - origin_).count() * player::kTicksPerSecond / kNsPerSecond + 1;
}

int FrameSchedule::due(Time now) {
    if (state_ != State::Running) return 0;
    const std::int64_t reached = reachedBy(now + kEarlyWake);
    const std::int64_t behind = reached - ran_;
    if (behind <= 0) return 0;
    ran_ = reached;
    // Eight ticks behind runs 5 and drops 3; ran_ already covers all eight.
    if (behind <= kMaxTicks) return static_cast<int>(behind);
    dropped_ += behind - kMaxTicks;
    return kMaxTicks;
}

FrameSchedule::Time FrameSchedule::next() const { return timeOf(ran_); }

std::chrono::milliseconds FrameSchedule::wait(Time now) const {
    const Time left = next() - now;
    if (left <= Time{0}) return std::chrono::milliseconds{0};
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

FrameSchedule::Time FrameSchedule::period() { return Time(kNsPerSecond / player::kTicksPerSecond); }

}  // namespace kestrimo::runtime
