#include "launcher/movie_path.h"

#include <QDir>
#include <QTemporaryDir>

#include "launcher/kept_file.h"
#include "launcher/user_folders.h"

namespace kestrimo::launcher {

namespace {

const QString kMovieName = QStringLiteral("tavrun.swf");

}  // namespace

QString movieDirectory() {
    const QString cache = cacheFolder();
    if (!cache.isEmpty()) return cache + QStringLiteral("/kestrimo");
    // Removed when the program ends.
    static QTemporaryDir own(QDir::tempPath() + QStringLiteral("/kestrimo-XXXXXX"));
    return own.path();
}

QString moviePath() {
    const QString dir = movieDirectory();
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + kMovieName;
}

int removeStaleMovieTemporaries() {
    // The run time writes the movie through a temporary named after it
    // (runtime.cpp); one a minute old is no write still under way.
    return removeStaleTemporaries(movieDirectory(), kMovieName + QLatin1Char('.'), std::chrono::minutes(1));
}

}  // namespace kestrimo::launcher
