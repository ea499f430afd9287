/*
 * Works the folder out afresh from the environment on each call and creates it only when the full
 * file path is asked for.
 */
#include "launcher/movie_path.h"

#include <QDir>

namespace kestrimo::launcher {

QString movieDirectory() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) cache = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cache + QStringLiteral("/kestrimo"));
}

QString moviePath() {
    const QString dir = movieDirectory();
    // Makes missing parent folders too.
    QDir().mkpath(dir);
    return dir + QStringLiteral("/tavrun.swf");
}

}  // namespace kestrimo::launcher
