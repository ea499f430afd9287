// The drawing benchmark's options and its two modes.
#pragma once

#include <cstdint>

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ctime>
#include <string>
#include <vector>

namespace kestrimo::launcher {
class GameSurface;
}

namespace kestrimo::bench {

struct Options {
    std::vector<QSize> sizes{{727, 605}, {1920, 1080}};
    std::string scene;  // only this scene; empty: all
    QString pngDir;     // frames saved here when set
    int pngEvery = 30;
    double windowSeconds = 0;  // > 0: the real-time window mode
    int rasterThreads = -1;    // Qt's drawing helper threads; -1: the program's choice, 0: Qt's own
    bool direct = false;       // every frame drawn whole, without the view's caches
    int cacheMb = 0;           // the raster cache's bound; 0: the view's choice
    bool trace = false;        // a line per frame: what was redrawn, copied, made
    bool ahead = true;         // the spare time after each frame lent to the surface, as the box lends it
    int startupRuns = 0;       // > 0: the start-up mode, this many runs of the program
    QString against;           // the start-up mode: another program, started by turns with ours
};

bool parseOptions(const QStringList& args, Options& options, std::string& error);

// A clock's reading in milliseconds (CLOCK_MONOTONIC, CLOCK_PROCESS_CPUTIME_ID).
double clockMs(clockid_t clock);

// Paints one frame into `frame` as the browser box paints its widget: the
// page white, then the stage into `stage`. Returns the heap allocations the
// stage view made (asking what changed and painting it), apart from the
// box's own painter.
std::uint64_t paintFrame(launcher::GameSurface& surface, QImage& frame, const QRectF& stage);

// Every frame of every scene, timed one by one.
int runFrames(const Options& options);
// The real browser box in a window, its timer at 30 ticks a second, fed the
// scene's input: the process's share of a core and its resident memory.
int runWindow(const Options& options);
// The program started again and again: where the time to its first frame goes.
int runStartup(const Options& options);

}  // namespace kestrimo::bench
