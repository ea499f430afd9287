// The real-time mode of the drawing benchmark: the browser box in a window,
// its own frame timer driving the movie at 30 ticks a second, scripted input
// fed as ticks go by. What it measures is what a player's machine pays: the
// process's CPU over wall time (every thread), and its resident memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "bench/bench_options.h"
#include "bench/process_figures.h"
#include "bench/scenes.h"
#include "game/player/player.h"
#include "game/player/render/stage_view.h"
#include "launcher/game_surface.h"
#include "launcher/memory_policy.h"
#include "launcher/runtime/browser_box.h"

namespace kestrimo::bench {

int runWindow(const Options& options) {
    const Scene* chosen = nullptr;
    const std::vector<Scene> all = scenes();
    for (const Scene& s : all)
        if (options.scene.empty() ? s.name == "match" : s.name == options.scene) chosen = &s;
    if (!chosen) {
        std::fprintf(stderr, "draw_bench: no scene '%s'\n", options.scene.c_str());
        return 2;
    }
    const QSize size = options.sizes.front();
    launcher::FreedMemoryTimer freedMemory;  // as the program does
    runtime::BrowserBox box;
    auto owned = std::make_unique<launcher::GameSurface>();
    launcher::GameSurface* surface = owned.get();
    box.setSurface(std::move(owned));
    // Each load makes a new view; a bound asked for goes to every one.
    const auto bound = [&] {
        if (options.cacheMb > 0 && surface->view()) surface->view()->setCacheBudget(std::size_t(options.cacheMb) << 20);
    };
    box.resize(size);
    box.show();
    box.navigate(QStringLiteral(KESTRIMO_MOVIE_FILE));
    bound();
    if (box.state() != runtime::BoxState::Playing || !surface->player()) {
        std::fprintf(stderr, "draw_bench: the box does not play the built movie\n");
        return 1;
    }

    // Input goes in just before the tick it is meant for; a scene that ends
    // starts its input over, so the window keeps playing.
    std::size_t next = 0;
    std::uint64_t base = 0;       // the player's tick count when the scene last started
    std::uint64_t restarted = 0;  // ticks played by the players before this one
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        const auto done = static_cast<long long>(surface->player()->tickCount() - base);
        while (next < chosen->input.size() && chosen->input[next].tick <= done + 1) {
            const ScriptedEvent& e = chosen->input[next++];
            switch (e.kind) {
            case ScriptedEvent::Kind::Down: surface->keyDown(e.key); break;
            case ScriptedEvent::Kind::Up: surface->keyUp(e.key); break;
            case ScriptedEvent::Kind::Click:
                surface->mousePress({e.x, e.y});
                surface->mouseRelease({e.x, e.y});
                break;
            }
        }
        if (done >= chosen->ticks && chosen->name != "title") {
            restarted += surface->player()->tickCount();
            box.navigate(QStringLiteral(KESTRIMO_MOVIE_FILE));
            bound();
            base = surface->player()->tickCount();
            next = 0;
        }
    });
    feed.start(5);

    // A second to settle (caches, first frames), then the measured span.
    QElapsedTimer wall;
    double cpu0 = 0;
    std::uint64_t ticks0 = 0;
    QTimer::singleShot(1000, [&] {
        wall.start();
        cpu0 = cpuSeconds();
        ticks0 = restarted + surface->player()->tickCount();
    });
    QTimer::singleShot(1000 + static_cast<int>(options.windowSeconds * 1000), [&] { QApplication::quit(); });
    QApplication::exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const auto [rss, peak] = residentMb();
    std::printf(
        "window %s %dx%d on %s: %.1f s, %.1f ticks/s, cpu %.1f%% of one core, resident %.1f MB (peak %.1f MB)\n",
        chosen->name.c_str(), size.width(), size.height(), qPrintable(QApplication::platformName()), seconds,
        (restarted + surface->player()->tickCount() - ticks0) / seconds, 100 * cpu / seconds, rss, peak);
    return 0;
}

}  // namespace kestrimo::bench
