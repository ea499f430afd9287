// The files the program keeps of its own, outside the replays: the user's
// folders they go to, the settings file (read strictly, written whole, and
// only as a regular file) and the movie's stale temporaries.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "launcher/movie_path.h"
#include "launcher/play_settings.h"
#include "launcher/settings_file.h"
#include "launcher/user_folders.h"
#include "tests/launcher/support.h"

namespace kestrimo::launcher {
namespace {

// Sets environment variables for a test's length.
class Environment {
public:
    // Puts back each changed variable, and unsets those that were not set before, so one case's
    // environment does not leak into the next.
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const std::optional<QByteArray>& value) {
        // The value is saved on the first set() of a name only. A second set() would otherwise
        // record the test's own value and the destructor would restore that. An unset variable is
        // saved as nullopt, which keeps it apart from one set to an empty string.
        if (!saved_.count(name))
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

private:
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// Asks the account database and not HOME, so the answer holds while a test has HOME unset or
// relative. Empty if the user has no entry.
QString accountHome() {
    const passwd* entry = getpwuid(getuid());
    return entry ? QFile::decodeName(entry->pw_dir) : QString();
}

TEST(UserFolders, FollowTheBaseDirectoryRulesAndNeverLandOutsideTheHome) {
    QTemporaryDir home;
    const QString h = home.path();
    // `xdg` is given to all three XDG variables at once, which is why the absolute case expects
    // the same folder three times.
    struct Case {
        const char* what;
        std::optional<QByteArray> home, xdg;  // nullopt: unset
        QString cache, config, data;          // "~" is the account's own home
    } const cases[] = {
        {"defaults", h.toUtf8(), std::nullopt, h + "/.cache", h + "/.config", h + "/.local/share"},
        {"absolute variables", h.toUtf8(), (h + "/x").toUtf8(), h + "/x", h + "/x", h + "/x"},
        {"relative variables are ignored", h.toUtf8(), QByteArray("rel/x"), h + "/.cache", h + "/.config",
         h + "/.local/share"},
        {"empty variables are ignored", h.toUtf8(), QByteArray(""), h + "/.cache", h + "/.config", h + "/.local/share"},
        {"no HOME: the account's home", std::nullopt, std::nullopt, "~/.cache", "~/.config", "~/.local/share"},
        {"a relative HOME: the account's home", QByteArray("rel"), std::nullopt, "~/.cache", "~/.config",
         "~/.local/share"},
    };
    // With an empty account home, "~/.cache" would expand to "/.cache" and the expected paths
    // would lie at the root.
    ASSERT_FALSE(accountHome().isEmpty());
    const auto expand = [](QString path) { return path.startsWith('~') ? accountHome() + path.mid(1) : path; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so the real environment is back before the next case
        // sets its own.
        Environment env;
        env.set("HOME", c.home);
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.set(name, c.xdg);
        EXPECT_EQ(cacheFolder(), expand(c.cache));
        EXPECT_EQ(configFolder(), expand(c.config));
        EXPECT_EQ(dataFolder(), expand(c.data));
        EXPECT_EQ(SettingsFile::defaultPath(), expand(c.config) + "/kestrimo/kestrimo.conf");
        // A path starting with "/." is what joining an empty home with "/.cache" would give.
        EXPECT_FALSE(cacheFolder().startsWith(QStringLiteral("/.")));
    }
    // The movie's folder is made where the cache folder says.
    Environment env;
    env.set("HOME", h.toUtf8());
    // The test entry points XDG_CACHE_HOME at its own temporary folder, so it has to be unset for
    // HOME to decide the path.
    env.set("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(moviePath(), h + "/.cache/kestrimo/tavrun.swf");
    // Nothing in this test makes the folder, so its being there shows that calling moviePath()
    // did.
    EXPECT_TRUE(QFileInfo(h + "/.cache/kestrimo").isDir());
}

TEST(SettingValues, AreReadStrictlyAndAnythingElseIsTheDefault) {
    // An empty `truth` means the value counts as neither true nor false and the caller's default
    // applies. A real bool passes as well as the two exact lower-case words; "TRUE" and "1" do
    // not.
    const struct {
        QVariant value;
        std::optional<bool> truth;
    } truths[] = {
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {true, true},
        {QStringLiteral("off"), {}},
        {QStringLiteral("no"), {}},
        {QStringLiteral("yes"), {}},
        {QStringLiteral("1"), {}},
        {QStringLiteral("TRUE"), {}},
        {QStringLiteral(""), {}},
        {QVariant(), {}},
    };
    for (const auto& t : truths) EXPECT_EQ(settingTruth(t.value), t.truth) << t.value.toString().toStdString();
    // Checked against the range 0 to 100 with both ends allowed. A number outside it is refused,
    // not clamped: "101" gives no value rather than 100. Signs, spaces, exponents and hex are
    // refused too, even where the number meant would fit.
    const struct {
        QVariant value;
        std::optional<int> number;
    } numbers[] = {
        {QStringLiteral("0"), 0},     {QStringLiteral("100"), 100},        {50, 50},
        {QStringLiteral("-1"), {}},   {QStringLiteral("101"), {}},         {QStringLiteral("5x"), {}},
        {QStringLiteral(" 5"), {}},   {QStringLiteral("+5"), {}},          {QStringLiteral("1e2"), {}},
        {QStringLiteral("0x10"), {}}, {QStringLiteral("99999999999"), {}}, {QStringLiteral("true"), {}},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(settingNumber(n.value, 0, 100), n.number) << n.value.toString().toStdString();

    // A hand-edited file: a setting that is not plainly "true" is off.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kestrimo.conf"));
    // Each pass overwrites the file and opens it through a new SettingsFile, so no value read
    // earlier can carry over.
    for (const char* written : {"off", "no", "1", "on"}) {
        ASSERT_TRUE(test::writeBytes(file, QByteArray("[play]\nhold_to_rise=") + written + "\n"));
        EXPECT_FALSE(PlaySettings(std::make_shared<SettingsFile>(file)).holdToRise()) << written;
    }
    ASSERT_TRUE(test::writeBytes(file, "[play]\nhold_to_rise=true\n"));
    EXPECT_TRUE(PlaySettings(std::make_shared<SettingsFile>(file)).holdToRise());
}

// What may be at the settings file's place, and what must become of it.
TEST(SettingsFile, IsWrittenOnlyAsARegularFileOrThroughALinkToOne) {
    QTemporaryDir dir;
    // The target sits outside the config folder, which is emptied for each case, so links can
    // point to it and its content can be checked afterwards.
    const QString target = dir.filePath(QStringLiteral("dotfiles/kestrimo.conf"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("dotfiles"))));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("null"));
    // Making a device node usually needs privileges. A failure here drops the device case instead
    // of failing the test.
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    enum class Place { Absent, Regular, LinkToRegular, Fifo, Folder, Dangling, LinkToFifo, LinkToFolder, Device };
    struct Case {
        const char* what;
        Place place;
        // True when the setting must be stored. False when opening must be refused and whatever is
        // at the path must stay as it was.
        bool kept;
    } const cases[] = {
        {"no file yet", Place::Absent, true},
        {"a regular file", Place::Regular, true},
        {"a link to a regular file, followed", Place::LinkToRegular, true},
        {"a FIFO", Place::Fifo, false},
        {"a folder", Place::Folder, false},
        {"a link to nothing", Place::Dangling, false},
        {"a link to a FIFO", Place::LinkToFifo, false},
        {"a link to a folder", Place::LinkToFolder, false},
        {"a link to a device", Place::Device, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.place == Place::Device && !haveDevice) {
            std::printf("(no device node could be made here; that case is left out)\n");
            continue;
        }
        const QString path = dir.filePath(QStringLiteral("config/kestrimo.conf"));
        QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
        QFile::remove(target);
        // The link case leaves volume=70 in the target, so it is reset to 30 each time. The
        // refused cases compare it with exactly these bytes at the end.
        ASSERT_TRUE(test::writeBytes(target, "[sound]\nvolume=30\n"));
        const auto link = [&](const QString& to) { ASSERT_TRUE(QFile::link(to, path)); };
        switch (c.place) {
        case Place::Absent: break;
        case Place::Regular: ASSERT_TRUE(test::writeBytes(path, "[sound]\nvolume=30\n")); break;
        case Place::LinkToRegular: link(target); break;
        case Place::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
        case Place::Folder: ASSERT_TRUE(QDir().mkdir(path)); break;
        case Place::Dangling: link(dir.filePath(QStringLiteral("nowhere/kestrimo.conf"))); break;
        case Place::LinkToFifo: link(fifo); break;
        case Place::LinkToFolder: link(dir.filePath(QStringLiteral("dotfiles"))); break;
        case Place::Device: link(device); break;
        }
        // lstat describes the entry at the path itself, not what a link leads to, so a link
        // swapped for a regular file would show as a changed mode or inode. With no file yet the
        // struct stays zeroed, and that case does not use it.
        struct stat before {};
        ::lstat(QFile::encodeName(path).constData(), &before);

        // A reader held at a FIFO would hang here: the guard lets it go
        // (as a writer opening the other end) and says it had to.
        std::atomic<bool> opened = false, heldUp = false;
        std::thread guard([&] {
            // Waits until the settings are open or three seconds have passed, then probes in
            // either case.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!opened && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Opening a FIFO's writing end without waiting works only while
            // someone has it open for reading.
            for (const QString& f : {path, fifo}) {
                struct stat st {};
                // stat follows links, so a path that is a link to the FIFO is probed as well as a
                // FIFO placed there directly.
                if (::stat(QFile::encodeName(f).constData(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
                // With O_NONBLOCK this open fails at once when the FIFO has no reader. When it
                // succeeds, a reader is there: its blocked open returns, and the close that
                // follows gives it end of file, so the test can go on and fail instead of hanging.
                const int fd = ::open(QFile::encodeName(f).constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) continue;
                heldUp = true;
                ::close(fd);
            }
        });
        {
            SettingsFile settings(path);
            // Set before the join, so the guard leaves its wait at the next 10 ms poll. heldUp is
            // read after the join, when the guard can no longer change it.
            opened = true;
            guard.join();
            EXPECT_FALSE(heldUp) << "opening the settings waited on a FIFO";
            EXPECT_EQ(settings.usable(), c.kept);
            EXPECT_EQ(settings.set(QStringLiteral("sound/volume"), 70), c.kept);
            if (!c.kept) {
                EXPECT_TRUE(settings.error().contains(path)) << settings.error().toStdString();
                // The last argument is the default. Getting 100 shows that neither the target's 30
                // nor the 70 just refused is reported as the setting.
                EXPECT_EQ(settings.number(QStringLiteral("sound/volume"), 0, 100, 100), 100);
            }
        }
        struct stat after {};
        ::lstat(QFile::encodeName(path).constData(), &after);
        if (c.kept) {
            // A new object has to read the file again, so 70 here proves the value reached the
            // disk and not just memory.
            EXPECT_EQ(SettingsFile(path).number(QStringLiteral("sound/volume"), 0, 100, 100), 70);
            // The link stays a link, and the file it names is what changed.
            if (c.place == Place::LinkToRegular) {
                EXPECT_TRUE(S_ISLNK(after.st_mode));
                EXPECT_TRUE(test::readBytes(target).contains("volume=70"));
            }
        } else {
            EXPECT_EQ(after.st_mode, before.st_mode) << "the thing at the settings' place was replaced";
            EXPECT_EQ(after.st_ino, before.st_ino);
            // Following the dangling link to write would have created this file.
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere/kestrimo.conf"))));
            EXPECT_EQ(test::readBytes(target), QByteArray("[sound]\nvolume=30\n"));
        }
    }
    if (haveDevice) {
        // Looks at the node itself after all cases: writing through the link must not have turned
        // it into a regular file.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST(SettingsFile, AFullDiskKeepsTheOldFileAndTheFailureIsSaid) {
    QTemporaryDir dir;
    // Declared after `dir` and so destroyed first: the file system is unmounted before the
    // temporary folder is deleted.
    test::SmallFileSystem disk(dir.filePath(QStringLiteral("small")));
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString path = dir.filePath(QStringLiteral("small/kestrimo.conf"));
    ASSERT_TRUE(test::writeBytes(path, "[sound]\nmuted=true\nvolume=30\n"));
    // The old settings have to be written before this, because filling leaves no free block for
    // them.
    ASSERT_TRUE(disk.fill());
    SettingsFile settings(path);
    // 8192 characters need at least two 4096-byte blocks, more than the old file's one block can
    // hold, so the new content cannot fit on the full disk.
    EXPECT_FALSE(settings.set(QStringLiteral("sound/volume"), QString(8192, QLatin1Char('9'))));
    EXPECT_TRUE(settings.error().contains(path)) << settings.error().toStdString();
    EXPECT_EQ(test::readBytes(path), QByteArray("[sound]\nmuted=true\nvolume=30\n"));
    // The filler's name starts with a dot and the listing leaves hidden files out, so a visible
    // temporary left by the failed write would appear here as an extra name.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("small"))).entryList(QDir::Files),
              QStringList{QStringLiteral("kestrimo.conf")});
}

TEST(MovieTemporaries, OnlyStaleOnesOfOursGo) {
    QTemporaryDir home;
    Environment env;
    env.set("HOME", home.path().toUtf8());
    // Without the variable the movie's folder falls under the temporary HOME, so the clean-up
    // works on the files made here.
    env.set("XDG_CACHE_HOME", std::nullopt);
    const QString folder = movieDirectory();
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto make = [&](const QString& name, bool old) {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(test::writeBytes(path, "bytes"));
        if (old) {
            // Sets access and modification time two minutes back, which makes the file look
            // abandoned. Files made without `old` keep the current time, as a write in progress
            // would have.
            const timeval times[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
            EXPECT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
        }
    };
    make(QStringLiteral("tavrun.swf"), true);          // the movie itself
    make(QStringLiteral("tavrun.swf.Ab3dE9"), true);   // a killed run's temporary: goes
    make(QStringLiteral("tavrun.swf.Zz0Yy1"), false);  // a write under way now
    // Seven characters follow the last dot here and three in "bak", where the names treated as
    // temporaries have six. Age alone must not get a file removed.
    make(QStringLiteral("tavrun.swf.notours"), true);  // not a temporary's name
    make(QStringLiteral("tavrun.swf.bak"), true);
    const QString outside = home.filePath(QStringLiteral("precious"));
    ASSERT_TRUE(test::writeBytes(outside, "mine"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/tavrun.swf.Lnk123")));
    // The result is the number of files removed: of those made above, just the old "Ab3dE9" one.
    EXPECT_EQ(removeStaleMovieTemporaries(), 1);
    // QDir::System also lists links whose target is gone, so the link's entry does not depend on
    // the outside file. The expected order has capitals before small letters because sorting by
    // name is case sensitive.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left, (QStringList{"tavrun.swf", "tavrun.swf.Lnk123", "tavrun.swf.Zz0Yy1", "tavrun.swf.bak",
                                 "tavrun.swf.notours"}));
    EXPECT_EQ(test::readBytes(outside), QByteArray("mine"));
}

}  // namespace
}  // namespace kestrimo::launcher
