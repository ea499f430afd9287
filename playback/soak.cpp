#include "playback/soak.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/shell/root_frames.h"

namespace kestrimo::playback {

double residentMb() {
#ifdef __EMSCRIPTEN__
    // In WebAssembly the process is Node's or the browser's, whose memory
    // comes and goes with its own collector: the player's is the heap in use.
    return double(mallinfo().uordblks) / (1024.0 * 1024.0);
#endif
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

SoakOptions gameSoakOptions(unsigned seed, long ticks) {
    SoakOptions o;
    o.seed = seed;
    o.ticks = ticks;
    // Frame 1 starts the movie, then the title, the introduction and the
    // match; the frames between are passed within a tick and never end one.
    // Random clicks leave the title and the introduction within seconds.
    namespace rf = game::root_frames;
    constexpr long kMinute = 60L * player::kTicksPerSecond;
    o.rootFrames = {{rf::kStart, 1}, {rf::kTitle, kMinute}, {rf::kIntroduction, kMinute}, {rf::kMatch, 0}};
    // A number not yet written reads as 0.
    o.ranges = {{"_root.lv", 0, 5}, {"_root.sco", 0, 1e9}, {"_root.rond", 0, 1e6}};
    return o;
}

SoakReport soak(player::Player& player, const SoakOptions& o) {
    SoakReport r;
    std::mt19937 rng(o.seed);
    const int keys[] = {32, 37, 39, 67, 88, 90};
    const auto fault = [&](long tick, const std::string& what) {
        if (r.faults.size() < 20) r.faults.push_back("tick " + std::to_string(tick) + ": " + what);
        ++r.faultCount;
    };
    // The screens' buttons (the title's start button, the introduction's
    // fight button); other clicks land anywhere.
    const auto [startX, startY] = assets::stagePlace(game::character::kStartButton);
    const auto [fightX, fightY] = assets::stagePlace(game::character::kFightButton);
    int lastFrame = 0;
    long stay = 0;
    for (long t = 1; t <= o.ticks; ++t) {
        const int frame = player.root().exists() ? player.root().currentFrame() : 0;
        const unsigned roll = rng() % 1000;
        if (frame == game::root_frames::kTitle && roll < 20) {
            player.click(startX, startY);
        } else if (frame == game::root_frames::kIntroduction && roll < 20) {
            player.click(fightX, fightY);
        } else if (roll < 30) {
            // Drawn one at a time: the order of a call's arguments is the
            // compiler's, and a GCC and a Clang build must play the same
            // game from a seed. The height first, the order GCC builds
            // always used, so their soak games stay as they were.
            const double y = rng() % 480;
            const double x = rng() % 640;
            player.click(x, y);
        } else if (roll < 350) {
            player.keyDown(keys[rng() % 6]);
        } else if (roll < 700) {
            player.keyUp(keys[rng() % 6]);
        }
        player.tick();

        const int now = player.root().currentFrame();
        ++r.ticksOnFrame[now];
        if (now == 2 && lastFrame != 2) ++r.titleVisits;
        stay = now == lastFrame ? stay + 1 : 1;
        lastFrame = now;
        r.longestStay[now] = std::max(r.longestStay[now], stay);
        const auto allowed = o.rootFrames.find(now);
        if (allowed == o.rootFrames.end()) {
            fault(t, "the root ended the tick on frame " + std::to_string(now));
        } else if (allowed->second > 0 && stay == allowed->second + 1) {
            fault(t, "the root held frame " + std::to_string(now) + " for more than " +
                         std::to_string(allowed->second) + " ticks");
        }
        for (const RangeCheck& c : o.ranges) {
            const player::Value v = player.read(c.path);
            const double* d = std::get_if<double>(&v);
            if (!d) continue;  // not defined (yet)
            if (!(*d >= c.min && *d <= c.max) || (c.whole && *d != std::floor(*d)))
                fault(t, c.path + " = " + player::formatValue(v) + " is outside " + std::to_string(c.min) + ".." +
                             std::to_string(c.max));
        }
        r.maxClips = std::max(r.maxClips, player.clipsAlive());
        r.maxListWork = std::max(r.maxListWork, player.listWork());
        if (player.clipsAlive() > o.maxClips) fault(t, std::to_string(player.clipsAlive()) + " clips alive");
        if (t == std::max(1L, o.ticks / 10)) r.startMb = residentMb();
    }
    r.ticks = o.ticks;
    r.endMb = residentMb();
    if (r.endMb - r.startMb > o.maxGrowthMb)
        fault(o.ticks, "memory grew from " + std::to_string(r.startMb) + " to " + std::to_string(r.endMb) + " MB");
    return r;
}

}  // namespace kestrimo::playback
