/*
 * Writes bytes to a hidden temporary, syncs it and only then gives it a free name, and later
 * clears away temporaries that never got one. Errors travel through the helpers as errno values
 * and become text where keepNewFile returns. Once the temporary exists, keepNewFile either names
 * it or unlinks it before returning.
 */
#include "launcher/kept_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kestrimo::launcher {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A write may take fewer bytes than asked, so the loop moves on by what was taken: 10 bytes with 4
// taken leaves 6. Empty input succeeds without a write.
bool writeAll(int fd, const QByteArray& bytes, int& error) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, std::size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so ENOSPC gives the caller a reason that isn't 0.
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// Keeps the first error: a failing close after a failed write doesn't hide the write's reason.
// `failure` must start at 0.
bool succeeded(int result, int& failure) {
    if (result == 0) return true;
    if (failure == 0) failure = errno;
    return false;
}

enum class Naming { Named, Taken, Failed };

// Gives the temporary `from` the name `to` if that is free. A hard link
// fails on any name already there and follows no link; where a file system
// has no hard links, a rename that refuses to replace does the same.
Naming giveName(const QByteArray& from, const QByteArray& to, int& error) {
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return Naming::Named;
    }
    if (errno == EEXIST) return Naming::Taken;
    // With these errors a rename may still work; anything else is final.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
        error = errno;
        return Naming::Failed;
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return Naming::Named;
    if (errno == EEXIST) return Naming::Taken;
    error = errno;
    return Naming::Failed;
}

}  // namespace

QString keepNewFile(const QString& folder, const QByteArray& bytes, const std::function<QString(int)>& nameFor,
                    QString& error, int attempts) {
    // Placed in the target folder, so that link and rename stay within one file system. mkostemp
    // overwrites the six X's in this buffer, which then holds the real name.
    QByteArray temporary = QFile::encodeName(QDir(folder).filePath(kKeptTemporaryPrefix + QStringLiteral("XXXXXX")));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason(errno);
        return {};
    }
    int failure = 0;
    // Synced before it is named: a named file is a whole one, even after the
    // machine goes down.
    const bool written =
        writeAll(fd, bytes, failure) && succeeded(::fchmod(fd, 0644), failure) && succeeded(::fsync(fd), failure);
    // Closes even after a failed write, so the descriptor never leaks; an error from close alone
    // also rejects the file.
    const bool closed = succeeded(::close(fd), failure);
    if (!written || !closed) {
        ::unlink(temporary.constData());
        error = reason(failure);
        return {};
    }
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QString path = QDir(folder).filePath(nameFor(attempt));
        switch (giveName(temporary, QFile::encodeName(path), failure)) {
        case Naming::Named: return path;
        // Moves the for loop on to the next name, with the same temporary.
        case Naming::Taken: continue;
        case Naming::Failed:
            ::unlink(temporary.constData());
            error = reason(failure);
            return {};
        }
    }
    ::unlink(temporary.constData());
    error = QStringLiteral("no free name after %1 tries").arg(attempts);
    return {};
}

int removeStaleTemporaries(const QString& folder, const QString& prefix, std::chrono::seconds age) {
    const QByteArray where = QFile::encodeName(folder);
    const int dirFd = ::open(where.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    // On success the stream owns dirFd, and closedir closes it; only the failure path closes it by
    // hand.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    const QByteArray start = QFile::encodeName(prefix);
    // With the time at 10000 and an age of 3600 this is 6400: a file changed at 6401 stays, one
    // changed at 6400 goes.
    const std::time_t before = std::time(nullptr) - std::time_t(age.count());
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        // The prefix ".kestrimo-" has 10 bytes, so only names of 16 bytes go on to the suffix
        // check.
        if (length != std::size_t(start.size()) + 6 ||
            std::strncmp(entry->d_name, start.constData(), start.size()) != 0)
            continue;
        bool temporaryName = true;
        for (std::size_t i = std::size_t(start.size()); i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(entry->d_name[i]);
            temporaryName =
                temporaryName && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        }
        struct stat st {};
        // A link is judged as itself, not by its target, and so fails the regular file test below.
        if (!temporaryName || ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_mtime > before) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace kestrimo::launcher
