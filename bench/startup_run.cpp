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

// One start of `program` to its first frame: each mark's wall time and CPU.
struct Marks {
    double start = 0;
    std::map<std::string, double> at, cpuAt;
};

bool startOnce(const QString& program, const QProcessEnvironment& env, Marks& marks) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    marks.start = monotonicMs();
    process.start(program, {});
    QByteArray pending;
    while (!marks.at.count("first-frame") && process.waitForReadyRead(10000)) {
        pending += process.readAll();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(nl).split(' ');
            pending.remove(0, nl + 1);
            if (words.size() == 4 && words[0] == "kestrimo-startup") {
                marks.at[words[1].toStdString()] = words[2].toDouble();
                marks.cpuAt[words[1].toStdString()] = words[3].toDouble();
            }
        }
    }
    process.kill();
    process.waitForFinished();
    return marks.at.count("first-frame") > 0;
}

struct Figures {
    std::map<std::string, std::vector<double>> stretches, cpuStretches;
    std::vector<double> totals, cpuTotals;
    void add(const Marks& m) {
        double last = m.start, lastCpu = 0;
        for (const auto& [mark, what] : kStretches) {
            if (!m.at.count(mark)) continue;
            stretches[mark].push_back(m.at.at(mark) - last);
            cpuStretches[mark].push_back(m.cpuAt.at(mark) - lastCpu);
            last = m.at.at(mark);
            lastCpu = m.cpuAt.at(mark);
        }
        totals.push_back(m.at.at("first-frame") - m.start);
        cpuTotals.push_back(m.cpuAt.at("first-frame"));
    }
    void print(const QString& program, int runs) const {
        std::printf("%s: start to first frame, median of %d runs: %.1f ms wall, %.1f ms CPU\n", qPrintable(program),
                    runs, median(totals), median(cpuTotals));
        std::printf("  %-13s %7s %7s\n", "stretch", "wall ms", "CPU ms");
        for (const auto& [mark, what] : kStretches) {
            if (!stretches.count(mark)) continue;
            std::printf("  %-13s %7.1f %7.1f  %s\n", mark.c_str(), median(stretches.at(mark)),
                        median(cpuStretches.at(mark)), what.c_str());
        }
    }
};

}  // namespace

int runStartup(const Options& options) {
    QTemporaryDir cache;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTRIMO_STARTUP_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    // With a second program the two start by turns, so both meet the same load.
    QStringList programs{QStringLiteral(KESTRIMO_PROGRAM)};
    if (!options.against.isEmpty()) programs.append(options.against);
    std::vector<Figures> figures(programs.size());
    for (int run = 0; run < options.startupRuns; ++run) {
        for (qsizetype i = 0; i < programs.size(); ++i) {
            Marks marks;
            if (!startOnce(programs[i], env, marks)) {
                std::fprintf(stderr, "draw_bench: %s showed no first frame (is a display set?)\n",
                             qPrintable(programs[i]));
                return 1;
            }
            figures[i].add(marks);
        }
    }
    for (qsizetype i = 0; i < programs.size(); ++i) figures[i].print(programs[i], options.startupRuns);
    return 0;
}

}  // namespace kestrimo::bench
