// The soak: seeded random play through the built movie for a million ticks
// (or as many as asked), every tick checked (playback/soak.h).
// Usage: soak_run [TICKS] [SEED]   exit status 1 on any fault
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "game/player/player.h"
#include "playback/soak.h"
#include "tests/built_movie.h"

// Loads the built movie, binds the game to a player, runs the soak on that player and prints its
// report. A movie that fails to load or a binding problem ends the run with status 2 before the
// soak starts, which keeps status 1 for faults found in play.
int main(int argc, char** argv) {
    using namespace kestrimo;
    const long ticks = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const unsigned seed = argc > 2 ? unsigned(std::atoi(argv[2])) : 1;
    std::shared_ptr<const player::MovieDef> movie;
    try {
        movie = builtMovie();
    } catch (const std::exception& e) {
        // The comma operator prints first and then makes 2 the value returned, whatever fprintf
        // gives.
        return std::fprintf(stderr, "%s\n", e.what()), 2;
    }
    player::Player p(movie);
    player::SeededRandom random(seed);
    // The same seed also goes into the soak's options below, so one argument sets both.
    p.setRandom(&random);
    if (const auto problems = game::bindGame(p, game::GameSettings{}); !problems.empty())
        return std::fprintf(stderr, "%s\n", problems.front().c_str()), 2;
    const auto report = playback::soak(p, playback::gameSoakOptions(seed, ticks));
    std::printf("%ld ticks, seed %u: %zu faults; title entered %ld times\n", report.ticks, seed, report.faultCount,
                report.titleVisits);
    // Each frame in ticksOnFrame needs an entry in longestStay, since at() throws on a missing
    // key.
    for (const auto& [frame, n] : report.ticksOnFrame)
        std::printf("  root frame %d: %ld ticks, at most %ld in a row\n", frame, n, report.longestStay.at(frame));
    std::printf("  clips alive at most %zu; display-list steps in a tick at most %zu\n", report.maxClips,
                report.maxListWork);
    std::printf("  resident memory %.1f MB after the first tenth, %.1f MB at the end\n", report.startMb, report.endMb);
    for (const auto& f : report.faults) std::printf("  fault: %s\n", f.c_str());
    return report.ok() ? 0 : 1;
}
