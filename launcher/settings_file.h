// The program's settings file, kestrimo.conf in the user's config folder,
// in the INI format QSettings reads and writes: read when opened, each
// change written at once.
//
// It is only read or written as a regular file, or through a symlink to one
// (followed, as is usual for a config file). Anything else at its place (a
// device, a FIFO, a folder, a dangling link) is left alone: that is said in
// one line on stderr, the settings are their defaults and nothing is
// written. A write that fails (a full disk) leaves the file as it was and
// says so in one line.
//
// Values are read strictly: a truth value is "true" or "false", a number is
// a plain whole number within its range; anything else reads as the
// setting's default.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace kestrimo::launcher {

// A setting's value read strictly (see above); nullopt when it is none.
std::optional<bool> settingTruth(const QVariant& value);
std::optional<int> settingNumber(const QVariant& value, int min, int max);

class SettingsFile {
public:
    // configFolder()/kestrimo/kestrimo.conf; empty when the user has no
    // folders (nothing is kept then).
    static QString defaultPath();

    // Opens `path` (empty: nothing is read or kept).
    explicit SettingsFile(QString path = defaultPath());
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The value as stored (invalid when none), for a setting that reads
    // its own kind strictly (a key's name, a list of buttons).
    QVariant value(const QString& key) const;
    bool truth(const QString& key, bool fallback) const;
    int number(const QString& key, int min, int max, int fallback) const;
    // Sets the value and writes the file; false when it was not written
    // (error() says why).
    bool set(const QString& key, const QVariant& value);

    const QString& path() const { return path_; }
    // Whether the file is read and written at all.
    bool usable() const { return store_ != nullptr; }
    // Why the file is not used, or why the last write failed; empty when
    // neither.
    const QString& error() const { return error_; }

private:
    // Why `path_` is no place to read or write settings; empty when it is.
    QString refusal() const;
    void say(const QString& what);

    QString path_;
    std::unique_ptr<QSettings> store_;
    QString error_;
};

}  // namespace kestrimo::launcher
