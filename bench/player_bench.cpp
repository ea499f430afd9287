// Ticks a second of the headless player on the built movie, drawing off
// (and, separately, with the render tree a drawing adapter would take).
// The match is not built yet: these run the screens that exist, the title
// (root frame 2) and the opponent introduction (root frame 6).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.h"
#include "game/player/player.h"
#include "tests/built_movie.h"

namespace {

using namespace kestrimo;

// A player with the game bound, brought to the title screen.
std::unique_ptr<player::Player> onTitle(benchmark::State& state) {
    auto p = std::make_unique<player::Player>(builtMovie());
    static player::FixedRandom random(player::FixedRandom::Mode::Min);
    p->setRandom(&random);
    if (!game::bindGame(*p).empty()) {
        state.SkipWithError("the built movie lacks the game's characters");
        return nullptr;
    }
    for (int i = 0; i < 3; ++i) p->tick();
    return p;
}

void runTicks(benchmark::State& state, player::Player& p, bool render) {
    player::RenderNode tree;
    for (auto _ : state) {
        p.tick();
        if (render) {
            p.buildRenderTree(tree);
            benchmark::DoNotOptimize(tree.children.data());
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TitleTicks(benchmark::State& state) {
    auto p = onTitle(state);
    if (p) runTicks(state, *p, false);
}
BENCHMARK(BM_TitleTicks);

void BM_TitleTicksWithRenderTree(benchmark::State& state) {
    auto p = onTitle(state);
    if (p) runTicks(state, *p, true);
}
BENCHMARK(BM_TitleTicksWithRenderTree);

void BM_IntroductionTicks(benchmark::State& state) {
    auto p = onTitle(state);
    if (!p) return;
    p->root().gotoAndStop(6);  // as the start button does
    for (int i = 0; i < 20; ++i) p->tick();
    runTicks(state, *p, false);
}
BENCHMARK(BM_IntroductionTicks);

}  // namespace

BENCHMARK_MAIN();
