// The start-up mode of the drawing benchmark: starts the real program again
// and again with its start-up marks on (see launcher/startup_trace.h) and
// reports, as medians, how long each stretch from starting the process to
// the movie's first frame on screen takes: on the wall clock, and in the
// process's CPU time (all threads), which other work on a shared machine
// disturbs less.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_options.h"

namespace kestrimo::bench {

namespace {

// The clock the program's start-up marks are read on.
double monotonicMs() { return clockMs(CLOCK_MONOTONIC); }

// The marks in the order the program passes them, and what each stretch is.
const std::vector<std::pair<std::string, std::string>> kStretches = {
    {"main", "process start to main (loading libraries)"},
    {"qt-ready", "Qt's application object and platform"},
    {"sound-ready", "the sound device opened"},
    {"window-built", "the window built from its template, not shown yet"},
    {"movie-written", "writing the movie file"},
    {"movie-parsed", "reading and parsing it"},
    {"player-ready", "drawing side, player and the game's scripts"},
    {"first-frame", "the window shown, a tick run, the first paint done"},
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int runStartup(const Options& options) {
    QTemporaryDir cache;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTRIMO_STARTUP_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    std::map<std::string, std::vector<double>> stretches, cpuStretches;
    std::vector<double> totals, cpuTotals;
    for (int run = 0; run < options.startupRuns; ++run) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        const double start = monotonicMs();
        program.start(QStringLiteral(KESTRIMO_PROGRAM), {});
        std::map<std::string, double> at, cpuAt;
        QByteArray pending;
        while (!at.count("first-frame") && program.waitForReadyRead(10000)) {
            pending += program.readAll();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> words = pending.left(nl).split(' ');
                pending.remove(0, nl + 1);
                if (words.size() == 4 && words[0] == "kestrimo-startup") {
                    at[words[1].toStdString()] = words[2].toDouble();
                    cpuAt[words[1].toStdString()] = words[3].toDouble();
                }
            }
        }
        program.kill();
        program.waitForFinished();
        if (!at.count("first-frame")) {
            std::fprintf(stderr, "draw_bench: the program showed no first frame (is a display set?)\n");
            return 1;
        }
        double last = start, lastCpu = 0;
        for (const auto& [mark, what] : kStretches) {
            if (!at.count(mark)) continue;
            stretches[mark].push_back(at[mark] - last);
            cpuStretches[mark].push_back(cpuAt[mark] - lastCpu);
            last = at[mark];
            lastCpu = cpuAt[mark];
        }
        totals.push_back(at["first-frame"] - start);
        cpuTotals.push_back(cpuAt["first-frame"]);
    }
    std::printf("start to first frame, median of %d runs: %.1f ms wall, %.1f ms CPU\n", options.startupRuns,
                median(totals), median(cpuTotals));
    std::printf("  %-13s %7s %7s\n", "stretch", "wall ms", "CPU ms");
    for (const auto& [mark, what] : kStretches)
        std::printf("  %-13s %7.1f %7.1f  %s\n", mark.c_str(), median(stretches[mark]), median(cpuStretches[mark]),
                    what.c_str());
    return 0;
}

}  // namespace kestrimo::bench
