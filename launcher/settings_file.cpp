/*
 * Keeps settings in an INI file through QSettings and gives a fallback for whatever does not
 * parse. The constructor vets the path with refusal() and only then creates store_. While store_
 * is null, value() gives an invalid QVariant, so truth() and number() return their fallbacks and
 * set() returns false. set() vets the path again before each write, and say() keeps its message in
 * error_ as well as printing it.
 */
#include "launcher/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cstdio>

#include "launcher/user_folders.h"

namespace kestrimo::launcher {

std::optional<bool> settingTruth(const QVariant& value) {
    // A value set during this run may still carry its own type, while one parsed from INI text is
    // a string, so both are accepted. The text "True" or "1" gives nullopt.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<int> settingNumber(const QVariant& value, int min, int max) {
    qlonglong n = 0;
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        n = value.toLongLong();
    } else if (value.typeId() == QMetaType::QString) {
        // Nine digits at most keep the text inside int: "999999999" passes here, while "+5", "1.5"
        // and a ten-digit number give nullopt.
        static const QRegularExpression kPlain(QStringLiteral("^-?[0-9]{1,9}$"));
        const QString text = value.toString();
        if (!kPlain.match(text).hasMatch()) return std::nullopt;
        n = text.toLongLong();
    } else {
        return std::nullopt;
    }
    // Compared while still 64 bits wide, so a LongLong too large for int is refused before the
    // narrowing below.
    if (n < min || n > max) return std::nullopt;
    return int(n);
}

QString SettingsFile::defaultPath() {
    const QString config = configFolder();
    return config.isEmpty() ? QString() : config + QStringLiteral("/kestrimo/kestrimo.conf");
}

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    if (path_.isEmpty()) {
        error_ = QStringLiteral("the user has no config folder");
        return;
    }
    // Looked at before anything opens it: reading a FIFO would hold the
    // start-up, and writing would replace a device with a file.
    if (const QString why = refusal(); !why.isEmpty()) {
        say(QStringLiteral("the settings file %1 %2: the settings are not read or kept").arg(path_, why));
        return;
    }
    store_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the whole
// type to delete it.
SettingsFile::~SettingsFile() = default;

QString SettingsFile::refusal() const {
    const QFileInfo link(path_);
    if (!link.exists() && !link.isSymLink()) return {};  // made at the first write
    if (link.isSymLink() && !link.exists()) return QStringLiteral("is a link to nothing");
    const QFileInfo target(link.canonicalFilePath());
    if (!target.isFile())
        return link.isSymLink() ? QStringLiteral("links to no regular file") : QStringLiteral("is no regular file");
    return {};
}

void SettingsFile::say(const QString& what) {
    error_ = what;
    std::fprintf(stderr, "kestrimo: %s\n", what.toLocal8Bit().constData());
}

QVariant SettingsFile::value(const QString& key) const { return store_ ? store_->value(key) : QVariant(); }

bool SettingsFile::truth(const QString& key, bool fallback) const {
    return settingTruth(value(key)).value_or(fallback);
}

int SettingsFile::number(const QString& key, int min, int max, int fallback) const {
    return settingNumber(value(key), min, max).value_or(fallback);
}

bool SettingsFile::set(const QString& key, const QVariant& value) {
    if (!store_) return false;
    // Whatever took the file's place since it was opened is left alone too.
    if (const QString why = refusal(); !why.isEmpty()) {
        say(QStringLiteral("the settings file %1 %2: the change is not kept").arg(path_, why));
        return false;
    }
    store_->setValue(key, value);
    // setValue() alone changes only memory; sync() writes the file now, so that status() can tell
    // of a failure.
    store_->sync();
    if (store_->status() != QSettings::NoError) {
        say(QStringLiteral("the settings could not be written to %1").arg(path_));
        return false;
    }
    error_.clear();
    return true;
}

}  // namespace kestrimo::launcher
