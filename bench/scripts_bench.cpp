// The cost of the scripting ground on tiny fixture movies: a typed reference
// used while the display list stands still and right after it changed, and
// ticks of thirty clips whose enter-frame handlers each read through two
// references and write a field, about what the match asks of the core.
#include <benchmark/benchmark.h>

#include "tests/player/core/fixture.h"

namespace {

using namespace kestrimo::player;
using namespace kestrimo::player::test;
namespace swf = kestrimo::swf;

class Counter;

// The root: holds `count`, reached by every counter.
class Board : public TimelineScript<Board> {
public:
    int count = 0;
};

class Counter : public TimelineScript<Counter> {
public:
    int v = 0;
    Ref<Board> board{this, "_parent"};
    Ref<Counter> first{this, "_parent.c0"};
    void enterFrame() {
        v += first->v + 1;
        board->count += 1;
    }
};

swf::Movie countersMovie(int count) {
    std::vector<swf::Tag> root;
    for (int i = 0; i < count; ++i) {
        root.push_back(place(static_cast<std::uint16_t>(i + 1), 10, "c" + std::to_string(i)));
    }
    return movie({sprite(10, Frames(4))}, {root});
}

std::unique_ptr<Player> countersPlayer(int count) {
    auto p = std::make_unique<Player>(MovieDef::load(countersMovie(count)));
    p->bindings().bindRoot<Board>();
    p->bindings().bindSymbol<Counter>(10);
    p->tick();
    return p;
}

void BM_ReferenceUse(benchmark::State& state) {
    auto p = countersPlayer(2);
    Counter& c = p->clipAt("c1").vars<Counter>();
    int sum = 0;
    for (auto _ : state) {
        sum += c.first->v;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReferenceUse);

// Every use after a renaming elsewhere: the reference resolves again.
void BM_ReferenceUseAfterADisplayListChange(benchmark::State& state) {
    auto p = countersPlayer(16);
    Counter& c = p->clipAt("c15").vars<Counter>();
    Clip& renamed = p->clipAt("c7");
    int sum = 0;
    for (auto _ : state) {
        renamed.setName("c7");  // same name, new display-list version
        sum += c.first->v;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReferenceUseAfterADisplayListChange);

void BM_ThirtyScriptedClipsTick(benchmark::State& state) {
    auto p = countersPlayer(30);
    for (auto _ : state) p->tick();
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThirtyScriptedClipsTick);

}  // namespace

BENCHMARK_MAIN();
