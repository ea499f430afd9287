// The real-time mode of the drawing benchmark: the browser box in a window,
// its own frame clock driving the movie at 30 ticks a second, scripted input
// fed as ticks go by (or a recorded game played). What it measures is what a
// player's machine pays: the process's CPU over wall time (every thread),
// and its resident memory; and what the player sees: whether every tick was
// presented once, and the intervals between the frames presented.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "bench/bench_options.h"
#include "bench/process_figures.h"
#include "bench/scenes.h"
#include "game/player/player.h"
#include "game/player/render/stage_view.h"
#include "launcher/game_surface.h"
#include "launcher/memory_policy.h"
#include "launcher/runtime/browser_box.h"
#include "playback/playback.h"

namespace kestrimo::bench {

namespace {

double ms(runtime::TickRecord::Time t) { return std::chrono::duration<double, std::milli>(t).count(); }

double at(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5))];
}

// What the frame clock did with each tick: a tick is presented once when it
// had a frame of its own; the interval to the tick before counts from when
// its frame was presented (or, for a tick that changed nothing, when it ran:
// the picture on screen was already right).
void reportFrames(const std::vector<runtime::TickRecord>& records, std::uint64_t emptyFires) {
    std::size_t shared = 0;
    std::vector<double> intervals, late, work;
    double last = -1;
    for (const runtime::TickRecord& r : records) {
        if (r.ticksInFrame > 1) ++shared;
        const double shown = ms(r.changed() ? r.presented : r.ran);
        if (last >= 0) intervals.push_back(shown - last);
        last = shown;
        late.push_back(ms(r.ran - r.due));
        if (r.changed()) work.push_back(ms(r.presented - r.ran));
    }
    const auto over = std::count_if(intervals.begin(), intervals.end(), [](double v) { return v > 45; });
    std::printf("frames: %zu ticks, %zu presented once, %zu sharing a frame; %llu timer fires with no tick due\n",
                records.size(), records.size() - shared, shared, static_cast<unsigned long long>(emptyFires));
    std::printf("  interval between frames ms median %.1f p99 %.1f max %.1f, %lld over 45 ms | tick late ms median "
                "%.2f p99 %.2f | tick to presented ms median %.2f p99 %.2f max %.2f\n",
                at(intervals, 0.5), at(intervals, 0.99), at(intervals, 1), static_cast<long long>(over), at(late, 0.5),
                at(late, 0.99), at(work, 0.5), at(work, 0.99), at(work, 1));
}

}  // namespace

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
    std::optional<playback::Replay> replay;
    if (!chosen->replay.empty()) {
        std::string error;
        replay = playback::readReplayFile(chosen->replay, error);
        if (!replay) {
            std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
            return 1;
        }
    }
    auto owned = std::make_unique<launcher::GameSurface>(launcher::GameSurfaceOptions{.replay = std::move(replay)});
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
        if (chosen->replay.empty() && done >= chosen->ticks && chosen->name != "title") {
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
    bool measuring = false;
    std::vector<runtime::TickRecord> records;
    box.setTickObserver([&](const runtime::TickRecord& r) {
        if (measuring) records.push_back(r);
    });
    QTimer::singleShot(1000, [&] {
        measuring = true;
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
    reportFrames(records, box.emptyFires());
    return 0;
}

}  // namespace kestrimo::bench
