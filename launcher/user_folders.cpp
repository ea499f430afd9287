/*
 * Finds the user's folders from the environment, with the password database as the last resort for
 * the home folder. The three XDG functions go through folder(), which tries the variable first and
 * asks homeFolder() only when that gives no absolute path. An empty string means there is no
 * folder and is passed up as it is.
 */
#include "launcher/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>

#include <vector>

namespace kestrimo::launcher {

namespace {

QString absoluteOrEmpty(const QString& path) {
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

QString folder(const char* variable, const QString& underHome) {
    const QString set = absoluteOrEmpty(qEnvironmentVariable(variable));
    if (!set.isEmpty()) return set;
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QLatin1Char('/') + underHome);
}

}  // namespace

QString homeFolder() {
    const QString home = absoluteOrEmpty(qEnvironmentVariable("HOME"));
    if (!home.isEmpty()) return home;
    // Without $HOME (a service, `env -i`), the account's own: Qt would give
    // the root folder, and the files would land in /.cache and /.local.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() returns -1 when the system names no limit, so a fixed size stands in.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r() returns 0 with a null `found` when the user has no entry. pw_dir points into
    // `buffer`, so it is decoded into a QString before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    return absoluteOrEmpty(QFile::decodeName(found->pw_dir));
}

QString cacheFolder() { return folder("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QString configFolder() { return folder("XDG_CONFIG_HOME", QStringLiteral(".config")); }

QString dataFolder() { return folder("XDG_DATA_HOME", QStringLiteral(".local/share")); }

}  // namespace kestrimo::launcher
