// Seeded random play through the game, with checks after every tick: the
// root stays on the road's frames, the root's numbers within their ranges,
// no screen holds the game past a bound, clips and memory do not grow. The
// soak benchmark runs it for a million ticks and more; a short run is in the
// suite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/player/player.h"

namespace kestrimo::playback {

// A value that must stay within [min, max] whenever it is defined; `whole`
// asks for a whole number as well.
struct RangeCheck {
    std::string path;
    double min = 0, max = 0;
    bool whole = true;
};

struct SoakOptions {
    unsigned seed = 1;
    long ticks = 10000;
    // Root frames a tick may end on, and how many ticks in a row each may
    // hold the game before it counts as stuck (0: no bound).
    std::map<int, long> rootFrames;
    std::vector<RangeCheck> ranges;
    // Clips alive past this, or memory grown past this many MB after the
    // first tenth of the run, are faults.
    std::size_t maxClips = 2000;
    double maxGrowthMb = 32;
};

struct SoakReport {
    long ticks = 0;
    std::vector<std::string> faults;  // the first few, each naming its tick
    std::size_t faultCount = 0;
    std::map<int, long> ticksOnFrame;  // root frame -> ticks ended there
    std::map<int, long> longestStay;   // root frame -> most ticks in a row
    long titleVisits = 0;              // times the title was entered
    std::size_t maxClips = 0, maxListWork = 0;
    double startMb = 0, endMb = 0;  // resident memory after the first tenth, at the end
    bool ok() const { return faultCount == 0; }
};

// The checks of the game's road: its root frames and root numbers.
SoakOptions gameSoakOptions(unsigned seed, long ticks);

// Plays `player` (the game bound, its random source set) with random input
// drawn from `seed`.
SoakReport soak(player::Player& player, const SoakOptions& options);

// Resident memory of this process, in MB.
double residentMb();

}  // namespace kestrimo::playback
