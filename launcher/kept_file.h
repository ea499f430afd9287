// Files the program keeps, written whole or not at all. The bytes go first
// to a temporary of the folder's own, created exclusively (never through a
// link), written and synced; only then does the file get its name, and only
// a free one: a name already taken, by a file or a link, dangling or not, is
// never written through or over, so two programs saving at once each keep
// their own file.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace kestrimo::launcher {

// Keeps `bytes` in `folder` under the first free name of nameFor(0),
// nameFor(1), ... (at most `attempts` of them). Returns the file's path, or
// an empty string with `error` set (the system's reason: "No space left on
// device") when the bytes could not be kept whole; nothing is left behind
// then.
QString keepNewFile(const QString& folder, const QByteArray& bytes, const std::function<QString(int)>& nameFor,
                    QString& error, int attempts = 1000);

// The prefix of keepNewFile's temporaries.
inline const QString kKeptTemporaryPrefix = QStringLiteral(".kestrimo-");

// Removes what a killed run left behind: regular files of this user in
// `folder` named `prefix` and six letters or digits (a temporary's name),
// last changed longer than `age` ago. Nothing else is touched. Returns how
// many went.
int removeStaleTemporaries(const QString& folder, const QString& prefix, std::chrono::seconds age);

}  // namespace kestrimo::launcher
