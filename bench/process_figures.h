// What the benchmark's own process uses: its CPU time (every thread) and
// its resident memory, for the benchmarks that run a window in real time.
#pragma once

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

#include <utility>

namespace kestrimo::bench {

inline double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// VmRSS and VmHWM (its peak) from /proc/self/status, in MB.
inline std::pair<double, double> residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (!f.open(QIODevice::ReadOnly)) return {0, 0};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto kb = [&](const char* key) {
            return line.mid(int(qstrlen(key))).trimmed().split(' ')[0].toDouble() / 1024;
        };
        if (line.startsWith("VmRSS:")) rss = kb("VmRSS:");
        if (line.startsWith("VmHWM:")) peak = kb("VmHWM:");
    }
    return {rss, peak};
}

}  // namespace kestrimo::bench
