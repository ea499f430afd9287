// The drawing benchmark: replays scripted scenes (title, introduction, a
// match) and a recorded game on the built movie and paints every tick the
// way the browser box does, through the surface the launcher plays the movie
// with. Reports, per scene and window size, the median and 99th percentile
// of the CPU a frame costs (every thread of the process, so Qt's helper
// threads count too), allocations per frame (all of them, and the stage
// view's alone: the box's own painter is Qt's, made by every paint event),
// and the ticking cost beside it; then, a row each, the first frame of every
// screen the scene comes to (the root timeline moved to another frame) and
// the slowest of the few after it, which the warm-up leaves out of the
// figures.
//
//   draw_bench [--sizes 727x605,1920x1080] [--scene title|introduction|match|road|long-road|game] [--png DIR --every N]
//              [--direct 1] (every frame drawn whole, uncached) [--raster-threads N]
//              [--cache-mb N] (the raster cache's bound) [--trace 1] (what each frame drew)
//              [--ahead 0] (no next screens made ready in the spare time after each frame)
//   draw_bench --window SECONDS [--scene NAME]   (the real box at 30 ticks/s)
//   draw_bench --startup RUNS [--against PROGRAM] (the program, start to first frame; by turns with another)
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench_options.h"
#include "bench/scenes.h"
#include "game/player/player.h"
#include "game/player/render/stage_view.h"
#include "game/player/swf/swf.h"
#include "game/shell/root_frames.h"
#include "launcher/game_surface.h"
#include "launcher/memory_policy.h"
#include "playback/playback.h"

namespace kestrimo::bench {

namespace {

double processCpuMs() { return clockMs(CLOCK_PROCESS_CPUTIME_ID); }

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Where the box paints the stage: scaled uniformly to fit, centred.
QRectF stageRectIn(const QSize& box) {
    const double s = std::min(box.width() / 640.0, box.height() / 480.0);
    return QRectF((box.width() - 640 * s) / 2, (box.height() - 480 * s) / 2, 640 * s, 480 * s);
}

void applyInput(launcher::GameSurface& surface, const Scene& scene, int tick) {
    for (const ScriptedEvent& e : scene.input) {
        if (e.tick != tick) continue;
        switch (e.kind) {
        case ScriptedEvent::Kind::Down: surface.keyDown(e.key); break;
        case ScriptedEvent::Kind::Up: surface.keyUp(e.key); break;
        case ScriptedEvent::Kind::Click:
            surface.mouseMove({e.x, e.y});
            surface.mousePress({e.x, e.y});
            surface.mouseRelease({e.x, e.y});
            break;
        }
    }
}

// A screen's first frames: what a player sees as a hitch when it comes up.
constexpr int kScreenFrames = 10;
struct ScreenStart {
    int tick = 0;
    int rootFrame = 0;
    double cpu = 0, wall = 0;  // the first frame's drawing
    // The slowest of the frames after it, up to kScreenFrames (negative: none).
    double laterCpu = -1, laterWall = 0;
    int laterTick = 0;
};

struct Samples {
    std::vector<double> drawCpu, drawWall, tickCpu, allocs, viewAllocs, tickAllocs;
    std::vector<ScreenStart> screens;
    double aheadCpu = 0;  // the spare time's work, in all
    int ticks = 0;
};

const char* screenName(int rootFrame) {
    namespace rf = game::root_frames;
    switch (rootFrame) {
    case rf::kStart: return "start";
    case rf::kTitle: return "title";
    case rf::kTitleGone: return "title going";
    case rf::kToIntroduction: return "to introduction";
    case rf::kIntroduction: return "introduction";
    case rf::kMatch: return "match";
    default: return "root frame";
    }
}

// The frames of the first second fill caches; they are reported apart.
constexpr int kWarmFrames = 30;

Samples runScene(const swf::Movie& movie, const Scene& scene, const QSize& size, const Options& options) {
    std::optional<playback::Replay> replay;
    if (!scene.replay.empty()) {
        std::string error;
        replay = playback::readReplayFile(scene.replay, error);
        if (!replay) {
            std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
            return {};
        }
    }
    const bool replayed = replay.has_value();
    const int ticks = replay ? int(replay->end) : scene.ticks;
    launcher::GameSurface surface(launcher::GameSurfaceOptions{.replay = std::move(replay)});
    surface.load(movie);
    if (options.direct) surface.view()->setMode(player::render::StageView::Mode::Direct);
    if (options.cacheMb > 0) surface.view()->setCacheBudget(std::size_t(options.cacheMb) << 20);
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::white);  // the box's first paint covers it whole
    const QRectF stage = stageRectIn(size);
    Samples s;
    int lastRootFrame = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        applyInput(surface, scene, tick);
        const std::uint64_t madeBefore = surface.view()->art().cache().made().total();
        const std::uint64_t a0 = allocationCount();
        const double t0 = processCpuMs();
        // As the box's clock does: a replay's events go in first.
        surface.tickOnce();
        const double t1 = processCpuMs();
        if (replayed && surface.mode() != launcher::SurfaceMode::Replaying) break;  // played to its end
        ++s.ticks;
        const std::uint64_t a1 = allocationCount();
        const double w1 = wallMs();
        const std::uint64_t viewAllocs = paintFrame(surface, frame, stage);
        const double t2 = processCpuMs();
        const double w2 = wallMs();
        const std::uint64_t a2 = allocationCount();
        if (!s.screens.empty() && tick - s.screens.back().tick < kScreenFrames && t2 - t1 > s.screens.back().laterCpu) {
            s.screens.back().laterCpu = t2 - t1;
            s.screens.back().laterWall = w2 - w1;
            s.screens.back().laterTick = tick;
        }
        const int rootFrame = surface.player()->root().currentFrame();
        if (rootFrame != lastRootFrame) s.screens.push_back({tick, rootFrame, t2 - t1, w2 - w1});
        lastRootFrame = rootFrame;
        if (options.trace) {
            const auto& f = surface.view()->lastFrame();
            const auto made = surface.view()->art().cache().made().total();
            std::printf("  %4d %7.3f ms px %7lld copied %3d rasterised %3d drawn %3d cache %zu KB/%zu bitmaps %zu KB "
                        "art made %llu"
                        " ahead made %llu left %zu\n",
                        tick, t2 - t1, static_cast<long long>(f.redrawnPixels), f.copied, f.rasterised, f.drawn,
                        surface.view()->cache().bytes() / 1024, surface.view()->cache().size(),
                        surface.view()->art().heldBitmapBytes() / 1024,
                        static_cast<unsigned long long>(made - madeBefore),
                        static_cast<unsigned long long>(surface.view()->madeAhead()), surface.view()->workLeftAhead());
        }
        // The time a window has to spare after this frame, lent as the box
        // lends it (its last 10 ms before the next tick kept, at most 12 ms).
        if (options.ahead) {
            const double spare = std::min(12.0, 1000.0 / 30 - 10 - (w2 - w1) - (t1 - t0));
            if (spare > 0) {
                const double c0 = processCpuMs();
                surface.idle(std::chrono::steady_clock::now() +
                             std::chrono::microseconds(static_cast<long long>(spare * 1000)));
                s.aheadCpu += processCpuMs() - c0;
            }
        }
        if (tick > kWarmFrames) {
            s.tickCpu.push_back(t1 - t0);
            s.drawCpu.push_back(t2 - t1);
            s.drawWall.push_back(w2 - w1);
            s.tickAllocs.push_back(static_cast<double>(a1 - a0));
            s.allocs.push_back(static_cast<double>(a2 - a1));
            s.viewAllocs.push_back(static_cast<double>(viewAllocs));
        }
        if (!options.pngDir.isEmpty() && tick % options.pngEvery == 0) {
            const QString name = QStringLiteral("%1/%2_%3x%4_%5.png")
                                     .arg(options.pngDir, QString::fromStdString(scene.name))
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(tick, 4, 10, QLatin1Char('0'));
            frame.save(name);
        }
    }
    return s;
}

void report(const Scene& scene, const QSize& size, const Samples& s) {
    std::printf(
        "%-13s %4dx%-4d  draw cpu ms median %6.3f p99 %6.3f max %6.3f | wall median %6.3f p99 %6.3f"
        " | allocs/frame median %4.0f max %5.0f (view median %3.0f mean %5.1f) | tick us median %5.1f allocs %3.0f"
        " | ahead cpu %.2f ms/frame\n",
        scene.name.c_str(), size.width(), size.height(), percentile(s.drawCpu, 0.5), percentile(s.drawCpu, 0.99),
        percentile(s.drawCpu, 1.0), percentile(s.drawWall, 0.5), percentile(s.drawWall, 0.99),
        percentile(s.allocs, 0.5), percentile(s.allocs, 1.0), percentile(s.viewAllocs, 0.5), mean(s.viewAllocs),
        percentile(s.tickCpu, 0.5) * 1e3, percentile(s.tickAllocs, 0.5), s.ticks ? s.aheadCpu / s.ticks : 0.0);
    for (const ScreenStart& f : s.screens) {
        std::printf("  first frame  %-15s %4dx%-4d  tick %5d root frame %d: draw cpu ms %6.2f wall %6.2f",
                    screenName(f.rootFrame), size.width(), size.height(), f.tick, f.rootFrame, f.cpu, f.wall);
        if (f.laterCpu >= 0)
            std::printf(" | slowest of the next %d: cpu %6.2f wall %6.2f (tick %d)", kScreenFrames - 1, f.laterCpu,
                        f.laterWall, f.laterTick);
        std::printf("\n");
    }
}

}  // namespace

std::uint64_t paintFrame(launcher::GameSurface& surface, QImage& frame, const QRectF& stage) {
    // As the box: asks what changed, and repaints only that, if anything.
    const std::uint64_t a0 = allocationCount();
    const QRect changed = surface.changedArea(stage, 1.0);
    std::uint64_t view = allocationCount() - a0;
    if (changed.isEmpty()) return view;
    QPainter painter(&frame);
    painter.setClipRect(changed);
    painter.fillRect(frame.rect(), Qt::white);
    const std::uint64_t a1 = allocationCount();
    surface.paint(painter, stage);
    return view + allocationCount() - a1;
}

int runFrames(const Options& options) {
    auto movie = swf::readFile(KESTRIMO_MOVIE_FILE);
    if (!movie) {
        std::fprintf(stderr, "draw_bench: the built movie does not read: %s\n", movie.error().message().c_str());
        return 1;
    }
    if (!options.pngDir.isEmpty()) QDir().mkpath(options.pngDir);
    std::printf("%s drawing; frames after the first %d; cpu is the whole process's\n",
                options.direct ? "direct" : "cached", kWarmFrames);
    for (const Scene& scene : scenes()) {
        if (!options.scene.empty() && options.scene != scene.name) continue;
        for (const QSize& size : options.sizes) report(scene, size, runScene(*movie, scene, size, options));
    }
    return 0;
}

}  // namespace kestrimo::bench

int main(int argc, char** argv) {
    kestrimo::launcher::returnLargeBlocksToTheSystem();  // as the program does
    QApplication app(argc, argv);
    kestrimo::bench::Options options;
    std::string error;
    if (!kestrimo::bench::parseOptions(app.arguments(), options, error)) {
        std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
        return 2;
    }
    // As the program does, unless the benchmark is asked to try another count.
    if (options.rasterThreads != 0)
        kestrimo::player::render::limitDrawingThreads(
            options.rasterThreads > 0 ? options.rasterThreads : kestrimo::player::render::kDrawingThreads);
    if (options.startupRuns > 0) return kestrimo::bench::runStartup(options);
    return options.windowSeconds > 0 ? kestrimo::bench::runWindow(options) : kestrimo::bench::runFrames(options);
}
