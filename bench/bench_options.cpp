/*
 * Turns the benchmark's command line into an options record and reads system clocks as
 * milliseconds. Arguments are taken in name and value pairs, and each value is written straight
 * into the caller's record, so options not given keep their defaults. Parsing stops at the first
 * bad pair with a message in `error`, leaving earlier pairs applied.
 */
#include "bench/bench_options.h"

namespace kestrimo::bench {

double clockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    // 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

bool parseOptions(const QStringList& args, Options& options, std::string& error) {
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Checked before the name is looked up, so an unknown option in last place is also
        // reported as lacking a value.
        if (!hasValue) {
            error = "option " + a.toStdString() + " needs a value";
            return false;
        }
        const QString v = args[++i];
        bool ok = true;
        if (a == QLatin1String("--sizes")) {
            options.sizes.clear();
            for (const QString& s : v.split(QLatin1Char(','))) {
                const QStringList wh = s.split(QLatin1Char('x'));
                bool okW = false, okH = false;
                if (wh.size() == 2) options.sizes.emplace_back(wh[0].toInt(&okW), wh[1].toInt(&okH));
                // The order matters: a piece without exactly two parts leaves okW false, so back()
                // is not reached while the list may be empty.
                ok = ok && okW && okH && options.sizes.back().width() > 0 && options.sizes.back().height() > 0;
            }
        } else if (a == QLatin1String("--scene")) {
            options.scene = v.toStdString();
        } else if (a == QLatin1String("--png")) {
            options.pngDir = v;
        } else if (a == QLatin1String("--every")) {
            options.pngEvery = v.toInt(&ok);
            ok = ok && options.pngEvery > 0;
        } else if (a == QLatin1String("--window")) {
            options.windowSeconds = v.toDouble(&ok);
            ok = ok && options.windowSeconds > 0;
        } else if (a == QLatin1String("--direct")) {
            // 0 turns it off and any other integer on; text that is no integer clears `ok`.
            options.direct = v.toInt(&ok) != 0;
        } else if (a == QLatin1String("--startup")) {
            options.startupRuns = v.toInt(&ok);
            ok = ok && options.startupRuns > 0;
        } else if (a == QLatin1String("--ahead")) {
            options.ahead = v.toInt(&ok) != 0;
        } else if (a == QLatin1String("--against")) {
            options.against = v;
        } else if (a == QLatin1String("--trace")) {
            options.trace = v.toInt(&ok) != 0;
        } else if (a == QLatin1String("--cache-mb")) {
            options.cacheMb = v.toInt(&ok);
            ok = ok && options.cacheMb > 0;
        } else if (a == QLatin1String("--raster-threads")) {
            options.rasterThreads = v.toInt(&ok);
            // Zero passes here, unlike the counts above; the default -1 can't be given explicitly.
            ok = ok && options.rasterThreads >= 0;
        } else {
            error = "unknown option " + a.toStdString();
            return false;
        }
        if (!ok) {
            error = "bad value '" + v.toStdString() + "' for " + a.toStdString();
            return false;
        }
    }
    return true;
}

}  // namespace kestrimo::bench
