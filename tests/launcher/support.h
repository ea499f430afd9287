// Shared pieces of the launcher tests: a run time whose boxes are recorded
// instead of shown and whose fatal end throws instead of ending the process,
// small real movies, and copies of the window template with changes.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <vector>

#include "game/player/swf/swf.h"
#include "launcher/runtime/runtime.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kestrimo::test {

// Thrown by the recording terminate hook so a fatal error leaves the test.
struct Terminated {
    int exitCode;
};

struct RecordedBox {
    runtime::BoxKind kind;
    QString title;
    QString text;
};

struct BoxRecorder {
    std::vector<RecordedBox> boxes;
    std::optional<int> terminatedWith;
    runtime::RuntimeHooks hooks();
};

// A real movie file: 640 x 480 stage, `frames` empty frames.
swf::Bytes tinyMovie(int frames = 1);

bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
QByteArray toQByteArray(const swf::Bytes& bytes);

// A small file system of its own (a tmpfs) mounted on `folder` while this
// lives, to fill up or make read-only. Mounting needs a user allowed to
// (root, as CI runs); without one, mounted() is false and why() says so.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder, const char* size = "64k");
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }
    // Fills it, then frees `freeBytes` again (a multiple of the page size).
    bool fill(qint64 freeBytes = 0);
    bool makeReadOnly();

private:
    QByteArray where_;
    QByteArray size_;
    bool mounted_ = false;
    QString why_;
};

// The program's window template with each `from` replaced by its `to`
// (each must occur), written into `dir`; returns the file's path.
QString templateWith(const QTemporaryDir& dir, const std::vector<std::pair<QString, QString>>& changes = {});
QString templateText();
// A handler doing nothing for every handler the program's template names.
runtime::HandlerTable idleHandlers();

}  // namespace kestrimo::test
