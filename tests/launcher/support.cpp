/*
 * Backs the launcher tests with recorded message boxes, throwaway file systems, minimal movies and
 * edited window templates. templateText reads the built-in template through readBytes, and both
 * templateWith and idleHandlers start from that text. Most failures come back as return values or
 * through mounted() and why(). A terminate call and a template change that matches nothing throw
 * instead.
 */
#include "tests/launcher/support.h"

#include "launcher/runtime/window_template.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "launcher/launcher.h"

namespace kestrimo::test {

runtime::RuntimeHooks BoxRecorder::hooks() {
    // Both lambdas hold `this`, so the recorder must outlive the run time using them. The exit
    // code is stored before the throw, so it can still be read once Terminated has been caught.
    return {
        [this](runtime::BoxKind kind, const QString& title, const QString& text) {
            boxes.push_back({kind, title, text});
        },
        [this](int code) {
            terminatedWith = code;
            throw Terminated{code};
        },
    };
}

SmallFileSystem::SmallFileSystem(const QString& folder, const char* size)
    : where_(QFile::encodeName(folder)), size_(QByteArray("size=") + size) {
    QDir().mkpath(folder);
    mounted_ = ::mount("tmpfs", where_.constData(), "tmpfs", 0, size_.constData()) == 0;
    if (!mounted_)
        why_ = QStringLiteral("mounting a small tmpfs failed (%1); this needs a user allowed to mount")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
    if (mounted_) ::umount2(where_.constData(), MNT_DETACH);
}

bool SmallFileSystem::fill(qint64 freeBytes) {
    QFile filler(QFile::decodeName(where_) + QStringLiteral("/.filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // Rounding the kept size down to whole 4096-byte blocks frees at least what was asked: a
    // 61440-byte filler with freeBytes 5000 shrinks to 53248, which frees 8192. The max stops a
    // request larger than the filler from giving a negative size.
    return filler.resize(std::max<qint64>(0, (filler.size() - freeBytes) / 4096 * 4096));
}

bool SmallFileSystem::makeReadOnly() {
    return ::mount("tmpfs", where_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, size_.constData()) == 0;
}

swf::Bytes tinyMovie(int frames) {
    swf::Movie movie;
    movie.compressed = true;
    movie.version = 11;
    movie.frameSize = {0, 640 * swf::kTwipsPerPixel, 0, 480 * swf::kTwipsPerPixel};
    movie.frameCount = std::uint16_t(frames);
    for (int i = 0; i < frames; ++i) movie.tags.push_back(swf::ShowFrame{});
    movie.tags.push_back(swf::End{});
    return swf::write(movie);
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QByteArray toQByteArray(const swf::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QString templateText() { return QString::fromUtf8(readBytes(launcher::kTemplateResource)); }

QString templateWith(const QTemporaryDir& dir, const std::vector<std::pair<QString, QString>>& changes) {
    QString text = templateText();
    for (const auto& [from, to] : changes) {
        if (!text.contains(from)) throw std::logic_error("template change not found: " + from.toStdString());
        // Replaces the first occurrence alone, and later changes search the text as earlier ones
        // left it, so their order matters.
        text.replace(text.indexOf(from), from.size(), to);
    }
    const QString path = dir.filePath(QStringLiteral("window.tpl"));
    writeBytes(path, text.toUtf8());
    return path;
}

runtime::HandlerTable idleHandlers() {
    runtime::HandlerTable table;
    const runtime::ParsedTemplate parsed = runtime::parseWindowTemplate(templateText());
    // A template that does not parse gives an empty table, not an error.
    if (!parsed.ok()) return table;
    for (const runtime::ControlEntry& c : parsed.value->controls)
        for (const runtime::Binding& b : c.bindings) table[b.handler] = [] {};
    return table;
}

}  // namespace kestrimo::test
