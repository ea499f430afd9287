// Ticks a second of a match on the built movie, drawing off: a seeded random
// source and a scripted player who keeps pressing the match's keys, so that
// moves, the opponent's decisions and its actions all run. Every few
// thousand ticks the match is built anew on the next level, so that a match
// that ends does not leave the benchmark timing an idle result panel.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "game/game.h"
#include "game/player/player.h"
#include "game/player/services/random.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "tests/built_movie.h"

namespace {

using namespace kestrimo;

void startMatch(player::Player& p, int level) {
    p.root().vars<game::RootTimeline>().lv = level;
    p.root().gotoAndStop(game::root_frames::kIntroduction);
    p.root().gotoAndStop(game::root_frames::kMatch);
}

void BM_MatchTicks(benchmark::State& state) {
    player::Player p(builtMovie());
    player::SeededRandom random(20261216);
    p.setRandom(&random);
    if (!game::bindGame(p).empty()) {
        state.SkipWithError("the built movie lacks the game's characters");
        return;
    }
    for (int i = 0; i < 3; ++i) p.tick();
    int level = 1;
    startMatch(p, level);

    // A key every 7 ticks, held for 3, cycling through the match's keys.
    using player::KeyCode;
    constexpr std::array kKeys = {KeyCode::Z,    KeyCode::X, KeyCode::C,     KeyCode::Z,
                                  KeyCode::Left, KeyCode::X, KeyCode::Right, KeyCode::Space};
    constexpr long kRebuildEvery = 6000;
    long tick = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const long phase = tick % 7;
        if (phase == 0) p.keyDown(kKeys[next]);
        if (phase == 3) {
            p.keyUp(kKeys[next]);
            next = (next + 1) % kKeys.size();
        }
        p.tick();
        if (++tick % kRebuildEvery == 0) {
            level = level % 4 + 1;
            startMatch(p, level);
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchTicks)->MinTime(2.0);
// The same for a fixed number of ticks, so that runs under an instruction
// counter (valgrind --tool=callgrind) compare like with like.
BENCHMARK(BM_MatchTicks)->Name("BM_MatchTicksFixed")->Iterations(100'000);

}  // namespace

BENCHMARK_MAIN();
