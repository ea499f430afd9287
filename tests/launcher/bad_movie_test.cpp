// The window's box with the real game surface on movies it cannot play: every
// kind of bad file and hostile movie ends in the error page naming the path
// and the reason, and the box plays the real movie again afterwards.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/game_surface.h"
#include "launcher/runtime/browser_box.h"
#include "tests/hostile/hostile_movies.h"
#include "tests/launcher/support.h"

namespace kestrimo::launcher {
namespace {

TEST(BadMovieBox, EveryBadOrHostileMovieGivesTheErrorPage) {
    QTemporaryDir dir;
    const auto put = [&](const QString& name, const swf::Bytes& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeBytes(path, test::toQByteArray(bytes)));
        return path;
    };
    const QString fifo = dir.filePath(QStringLiteral("pipe.swf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString oversized = dir.filePath(QStringLiteral("huge.swf"));
    {
        QFile f(oversized);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(runtime::kMaxMovieFileBytes + 1));  // sparse: costs no disk
    }
    struct Case {
        QString path;
        const char* reason;  // part of the page's reason
    };
    std::vector<std::pair<std::string, Case>> cases = {
        {"missing", {dir.filePath(QStringLiteral("none.swf")), "does not exist"}},
        {"folder", {dir.path(), "folder"}},
        {"pipe", {fifo, "not a regular file"}},
        {"endless device", {QStringLiteral("/dev/zero"), "not a regular file"}},
        {"over the size limit", {oversized, "16 MiB"}},
    };
    // The hostile movies: refused by the reader, or read and then refused
    // because the game's scripts find none of their characters.
    const std::map<std::string, const char*> reasons = {
        {"empty", "truncated"},
        {"three-bytes", "truncated"},
        {"wrong-signature", "bad signature"},
        {"version-0", "bad version"},
        {"declared-longer", "length mismatch"},
        {"declared-shorter", "length mismatch"},
        {"corrupt-zlib", "corrupt zlib"},
        {"declared-4gib", "bad length"},
        {"zlib-bomb", "length mismatch"},
        {"tag-flood", "too large"},
    };
    for (const auto& m : hostile::allHostileMovies()) {
        const auto it = reasons.find(m.name);
        cases.push_back({m.name,
                         {put(QString::fromStdString(m.name) + QStringLiteral(".swf"), m.bytes),
                          it != reasons.end() ? it->second : "scripts do not fit"}});
    }

    QWidget window;
    auto* box = new runtime::BrowserBox(&window);
    box->setSurface(std::make_unique<GameSurface>());
    box->resize(640, 480);
    for (const auto& [name, c] : cases) {
        box->navigate(c.path);
        EXPECT_EQ(box->state(), runtime::BoxState::Failed) << name;
        const QString page = box->errorPage().join(QLatin1Char('\n'));
        EXPECT_TRUE(page.contains(c.path)) << name << ": " << page.toStdString();
        EXPECT_TRUE(box->errorReason().contains(QLatin1String(c.reason))) << name << ": " << page.toStdString();
        EXPECT_FALSE(box->grab().isNull()) << name;
    }
    // After all that, the real movie plays.
    box->navigate(QStringLiteral(KESTRIMO_MOVIE_FILE));
    EXPECT_EQ(box->state(), runtime::BoxState::Playing) << box->errorReason().toStdString();
}

}  // namespace
}  // namespace kestrimo::launcher
