// The browser box's frame clock over simulated time: a host that sleeps on
// a timer of whole milliseconds, as Qt's precise timer does (it never fires
// before its time, and may fire late), runs for ten seconds with frames of
// varying cost; every fire must find exactly one tick due.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "launcher/runtime/frame_schedule.h"

namespace kestrimo::runtime {
namespace {

using namespace std::chrono_literals;
using Time = FrameSchedule::Time;

// A simulated host: the frame takes `work` after each fire, the timer fires
// `lateness` after its deadline, and at `stallAt` one frame takes `stall`.
struct Host {
    Time maxWork{0};
    Time maxLateness{0};
    Time stallAt{-1};
    Time stall{0};
};

struct Fires {
    std::vector<int> ticksPerFire;
    std::vector<Time> fireTimes;
    int ticks = 0;
    int emptyFires = 0;
    std::int64_t dropped = 0;
};

Fires simulate(const Host& host, Time length, unsigned seed) {
    std::mt19937 random(seed);
    auto upTo = [&](Time most) {
        return most.count() ? Time(std::uniform_int_distribution<std::int64_t>(0, most.count())(random)) : Time{0};
    };
    FrameSchedule schedule;
    const Time begin = 5'000'000'123ns;  // a clock that is not at zero
    Time now = begin;
    schedule.start(now);
    Fires run;
    bool stalled = false;
    while (now - begin < length) {
        const int due = schedule.due(now);
        run.ticksPerFire.push_back(due);
        run.fireTimes.push_back(now - begin);
        run.ticks += due;
        if (due == 0) ++run.emptyFires;
        now += upTo(host.maxWork);
        if (!stalled && host.stallAt.count() >= 0 && now - begin >= host.stallAt) {
            now += host.stall;
            stalled = true;
        }
        // The timer is started with whole milliseconds and fires no sooner.
        now += schedule.wait(now) + upTo(host.maxLateness);
    }
    run.dropped = schedule.dropped();
    return run;
}

TEST(FrameSchedule, EveryFireOfTenSecondsRunsExactlyOneTick) {
    struct Case {
        const char* host;
        Host h;
    } const cases[] = {
        {"frames that cost nothing, a timer on time", {}},
        {"frames of up to 12 ms", {.maxWork = 12ms}},
        {"a timer up to 2 ms late", {.maxLateness = 2ms}},
        {"frames of up to 30 ms and a timer up to 3 ms late", {.maxWork = 30ms, .maxLateness = 3ms}},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            const Fires run = simulate(c.h, 10s, seed);
            SCOPED_TRACE(std::string(c.host) + ", seed " + std::to_string(seed));
            EXPECT_EQ(run.emptyFires, 0);
            EXPECT_EQ(run.dropped, 0);
            // Ten seconds at 30 a second: the ticks of 0 s to 9.967 s.
            EXPECT_EQ(run.ticks, 300);
            for (std::size_t i = 0; i < run.ticksPerFire.size(); ++i)
                ASSERT_EQ(run.ticksPerFire[i], 1) << "fire " << i << " at " << run.fireTimes[i].count() << " ns";
        }
    }
}

TEST(FrameSchedule, ATickRunsOnItsOwnTimeNotTheLastFiresSoLatenessDoesNotAddUp) {
    const Fires run = simulate({.maxWork = 10ms, .maxLateness = 2ms}, 10s, 7);
    ASSERT_EQ(run.fireTimes.size(), 300u);
    for (std::size_t j = 0; j < run.fireTimes.size(); ++j) {
        const Time due = Time(std::int64_t(j) * 1'000'000'000 / 30);
        // Never early by more than the early-wake allowance; late by no more
        // than the timer's lateness and the rounding up to a millisecond.
        EXPECT_GE(run.fireTimes[j], due - FrameSchedule::kEarlyWake) << j;
        EXPECT_LE(run.fireTimes[j], due + 3ms) << j;
    }
}

TEST(FrameSchedule, AStallCatchesUpByTheCapAndNoMore) {
    // 200 ms with no fire: six ticks came due meanwhile, and the one before.
    const Fires run = simulate({.maxWork = 2ms, .stallAt = 3s, .stall = 200ms}, 10s, 3);
    EXPECT_EQ(run.emptyFires, 0);
    std::size_t burst = 0;
    for (std::size_t i = 0; i < run.ticksPerFire.size(); ++i)
        if (run.ticksPerFire[i] != 1) {
            ASSERT_EQ(burst, 0u) << "a second fire of more than one tick, at fire " << i;
            burst = i;
        }
    ASSERT_NE(burst, 0u);
    EXPECT_EQ(run.ticksPerFire[burst], FrameSchedule::kMaxTicks);
    EXPECT_EQ(run.dropped, 1);
    EXPECT_EQ(run.ticks, 300 - 1);
    // The clock goes on from where it was, on its own grid: the fires after
    // the burst run one tick each, a tick apart.
    const Time gap = run.fireTimes[burst + 2] - run.fireTimes[burst + 1];
    EXPECT_GE(gap, FrameSchedule::period() - 3ms);
    EXPECT_LE(gap, FrameSchedule::period() + 3ms);
}

TEST(FrameSchedule, PausedNoTickIsDueAndTheNextComesAsFarOffAsItWas) {
    FrameSchedule clock;
    clock.start(0ms);
    EXPECT_EQ(clock.due(0ms), 1);
    EXPECT_EQ(clock.due(40ms), 1);  // the tick of 33.3 ms
    clock.pause(50ms);              // the next, at 66.7 ms, was 16.7 ms off
    EXPECT_TRUE(clock.paused());
    EXPECT_EQ(clock.due(5s), 0);
    clock.resume(10s);
    EXPECT_FALSE(clock.paused());
    EXPECT_EQ(clock.wait(10s), 17ms);
    EXPECT_EQ(clock.due(10s + 15ms), 0) << "early: nothing due";
    EXPECT_EQ(clock.due(10s + 17ms), 1);
    EXPECT_EQ(clock.due(10s + 17ms + 31ms), 0);
    EXPECT_EQ(clock.due(10s + 17ms + 34ms), 1);
    EXPECT_EQ(clock.dropped(), 0) << "a pause is no stall";
    clock.stop();
    EXPECT_EQ(clock.due(20s), 0);
    EXPECT_FALSE(clock.running());
}

}  // namespace
}  // namespace kestrimo::runtime
