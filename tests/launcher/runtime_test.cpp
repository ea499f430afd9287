// The run time on its own: geometry rules, property clamps, the safe file
// write, fatal errors and the orderly end.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/launcher.h"
#include "launcher/runtime/browser_box.h"
#include "launcher/runtime/runtime.h"
#include "tests/launcher/support.h"

namespace kestrimo::runtime {
namespace {

using launcher::kBrowserBox;
using launcher::kMainWindow;
using launcher::kMainWindowSelf;

TEST(RuntimeGeometry, CentredPositionHalvesTowardZero) {
    // The expected points come from (screen - window) / 2 on each axis: 1920 - 727 is 1193, halved
    // to 596, and 1080 - 629 is 451, halved to 225. Negative differences separate C++ division
    // from a shift or a floor: 640 - 727 is -87, which must give -43 and not -44.
    struct Case {
        QSize screen;
        QPoint expected;
    } const cases[] = {
        {{1920, 1080}, {596, 225}}, {{1024, 768}, {148, 69}},  // odd differences: 297 / 2, 139 / 2
        {{727, 629}, {0, 0}},       {{800, 600}, {36, -14}},   // -29 / 2 is -14, not -15
        {{640, 480}, {-43, -74}},                              // smaller than the window both ways
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredPosition(c.screen, {727, 629}), c.expected) << c.screen.width() << "x" << c.screen.height();
}

// A run time with the program's template and the main window loaded, its
// handlers doing nothing, so single operations can be tried on it.
class LoadedRuntime : public ::testing::Test {
protected:
    // The window is loaded once here, so tests start with kMainWindow present, and a second load
    // of it is one of the fatal cases below. The counter lets a test tell whether the exit
    // notification ran.
    void SetUp() override {
        rt.initialise(launcher::kTemplateResource);
        rt.setHandlers(test::idleHandlers());
        rt.registerExitNotification([this] { ++notified; });
        rt.loadWindow(kMainWindow);
    }

    // Must stay declared before rt: members are built in this order and destroyed in reverse, so
    // the recorder exists when its hooks are handed over and outlives the run time holding them.
    test::BoxRecorder recorder;
    Runtime rt{recorder.hooks()};
    int notified = 0;
};

// Positions are held to -32627..32627 and sizes to 0..32627, so a width of -1 is stored as 0 while
// a top of -7 stays. Nothing is reset between cases; each starts from what the previous one
// stored.
TEST_F(LoadedRuntime, WrittenPropertiesAreClampedAndMoveOrResizeOnly) {
    struct Case {
        PropertyIndex index;
        std::int32_t written, stored;
    } const cases[] = {
        {PropertyIndex::Left, -40000, -32627}, {PropertyIndex::Left, 12, 12},        {PropertyIndex::Top, 40000, 32627},
        {PropertyIndex::Top, -7, -7},          {PropertyIndex::Width, 40000, 32627}, {PropertyIndex::Width, -1, 0},
        {PropertyIndex::Height, -5, 0},        {PropertyIndex::Height, 300, 300},
    };
    for (const Case& c : cases) {
        const int index = int(c.index);
        std::int32_t before[4];
        // A snapshot of the four properties before the write, so that a write which also disturbs
        // a neighbour is caught. Both loops use 0 to 3 as property indexes and compare them with
        // the enum's value.
        for (int i = 0; i < 4; ++i) before[i] = rt.readProperty(kMainWindow, kBrowserBox, i);
        rt.writeProperty(kMainWindow, kBrowserBox, index, kWholeProperty, c.written);
        for (int i = 0; i < 4; ++i) {
            const std::int32_t expected = i == index ? c.stored : before[i];
            EXPECT_EQ(rt.readProperty(kMainWindow, kBrowserBox, i), expected)
                << "wrote " << c.written << " to " << index << ", read " << i;
        }
    }
}

TEST_F(LoadedRuntime, WindowSizeIsItsOuterRectangle) {
    rt.writeProperty(kMainWindow, kMainWindowSelf, int(PropertyIndex::Width), kWholeProperty, 500);
    rt.writeProperty(kMainWindow, kMainWindowSelf, int(PropertyIndex::Height), kWholeProperty, 400);
    const QWidget* w = rt.window(kMainWindow);
    ASSERT_NE(w, nullptr);
    // frameGeometry includes the window frame, while geometry would give the client area alone.
    // The final check pins the written 500 by 400 to that outer size, so the two reads cannot
    // merely agree on a wrong one.
    EXPECT_EQ(rt.readProperty(kMainWindow, kMainWindowSelf, int(PropertyIndex::Width)), w->frameGeometry().width());
    EXPECT_EQ(rt.readProperty(kMainWindow, kMainWindowSelf, int(PropertyIndex::Height)), w->frameGeometry().height());
    EXPECT_EQ(w->frameGeometry().size(), QSize(500, 400));
}

// With the recorder's hooks, termination arrives as a thrown test::Terminated, which lets one
// process go through all the cases. "One element" passes index 0 where the other reads leave that
// argument out.
TEST_F(LoadedRuntime, BadAccessesAreFatalWithTheErrorBox) {
    struct Case {
        const char* name;
        std::function<void()> access;
    } const cases[] = {
        {"unloaded window", [this] { rt.readProperty(0x52010002, kBrowserBox, 0); }},
        {"unknown control", [this] { rt.writeProperty(kMainWindow, 0x16010099, 0, kWholeProperty, 1); }},
        {"no such property", [this] { rt.readProperty(kMainWindow, kBrowserBox, 7); }},
        {"one element", [this] { rt.readProperty(kMainWindow, kBrowserBox, 0, 0); }},
        {"navigate a menu entry", [this] { rt.navigate(kMainWindow, 0x26010017, QStringLiteral("x.swf")); }},
        {"load an unknown window", [this] { rt.loadWindow(0x52010009); }},
        {"load twice", [this] { rt.loadWindow(kMainWindow); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the box and exit code of the previous one would satisfy the
        // checks.
        recorder.boxes.clear();
        recorder.terminatedWith.reset();
        EXPECT_THROW(c.access(), test::Terminated) << c.name;
        EXPECT_EQ(recorder.terminatedWith, kFatalExitCode) << c.name;
        // An assertion, since the lines after it index boxes[0].
        ASSERT_EQ(recorder.boxes.size(), 1u) << c.name;
        EXPECT_EQ(recorder.boxes[0].kind, BoxKind::Error);
        EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("错误"));
        EXPECT_TRUE(recorder.boxes[0].text.startsWith(QStringLiteral("运行时出错!"))) << c.name;
    }
    // The fatal path ends without the exit notification; that belongs to the orderly end.
    EXPECT_EQ(notified, 0);
}

TEST_F(LoadedRuntime, EndReleasesWindowsThenNotifiesAndReturnsTheCode) {
    // A non-null marker that is only compared, not dereferenced. Finding nullptr at the end
    // therefore proves both that the handler ran and that the window was already gone by then.
    QWidget* seenAtNotification = reinterpret_cast<QWidget*>(1);
    // Takes the place of the handler registered in SetUp. Both increment the same counter, so if
    // both ran, the count below would be 2.
    rt.registerExitNotification([&] {
        ++notified;
        seenAtNotification = rt.window(kMainWindow);
    });
    // A zero timer fires only once events are processed, so end(7) is called from inside
    // messageLoop. The function given to run returns 0, yet the result must be 7: the code passed
    // to end wins.
    QTimer::singleShot(0, [this] { rt.end(7); });
    const int code = rt.run([this] {
        rt.messageLoop();
        return 0;
    });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(seenAtNotification, nullptr);
}

TEST(RuntimeFatal, EndsTheProcessWithStatus255) {
    // The real termination, in a child process; the box goes to stderr.
    EXPECT_EXIT(
        {
            Runtime rt({[](BoxKind, const QString& title, const QString& text) {
                            // EXPECT_EXIT matches its pattern against the child's stderr, hence
                            // the print. The bar is escaped in the pattern because it would
                            // otherwise mean alternation.
                            std::fprintf(stderr, "%s|%s\n", qPrintable(title), qPrintable(text));
                        },
                        {}});
            rt.readProperty(kMainWindow, kBrowserBox, 0);
        },
        ::testing::ExitedWithCode(255), "错误\\|运行时出错!");
}

// The run time is neither initialised nor given a window here: writeFile has to work without
// either. Each test gets its own temporary folder.
class SafeWrite : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::BoxRecorder recorder;
    Runtime rt{recorder.hooks()};
    const swf::Bytes movie = test::tinyMovie(3);
    QString path() const { return dir.filePath(QStringLiteral("tavrun.swf")); }
};

TEST_F(SafeWrite, ReplacesAnyExistingFileWhole) {
    const QByteArray expected = test::toQByteArray(movie);
    const QByteArray before[] = {
        QByteArray(),                          // no file at all
        QByteArray(),                          // an empty file
        QByteArray(3 * expected.size(), 'x'),  // longer than the movie
        expected.left(expected.size() / 2),    // a truncated movie
    };
    for (int i = 0; i < int(std::size(before)); ++i) {
        // Case 0 needs the file absent, while case 1 writes the same empty bytes as a real file.
        // The case three times too long would show a leftover tail if the old file were
        // overwritten in place.
        QFile::remove(path());
        if (i > 0) {
            ASSERT_TRUE(test::writeBytes(path(), before[i]));
        }
        EXPECT_TRUE(rt.writeFile(path(), movie)) << i;
        EXPECT_EQ(test::readBytes(path()), expected) << i;
    }
    // Nothing but the movie is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tavrun.swf")});
}

TEST_F(SafeWrite, FailuresReturnFalseAndLeaveTheOldFile) {
    EXPECT_FALSE(rt.writeFile(QString(), movie));
    // A folder that cannot exist: its parent is a file.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(test::writeBytes(blocker, "file"));
    EXPECT_FALSE(rt.writeFile(blocker + QStringLiteral("/tavrun.swf"), movie));
    EXPECT_EQ(test::readBytes(blocker), QByteArray("file"));
}

TEST_F(SafeWrite, AFolderAtThePathStaysAndTheWriteSaysWhy) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tavrun.swf")));
    EXPECT_FALSE(rt.writeFile(path(), movie));
    EXPECT_FALSE(rt.lastWriteError().isEmpty());
    EXPECT_TRUE(QFileInfo(path()).isDir());
    // QDir::Files leaves the folder itself out of the list, so an empty list means that no partial
    // file, hidden or not, remains beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(SafeWrite, AFullDiskKeepsTheOldFileWholeAndSaysWhy) {
    // A small file system of its own: 64 KB, which an older small movie fits
    // and the new, larger one does not.
    const QString small = dir.filePath(QStringLiteral("small"));
    // A local, so it is destroyed before the fixture's dir, which contains its mount point.
    test::SmallFileSystem disk(small);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.why().toStdString();
    const QString target = small + QStringLiteral("/tavrun.swf");
    const QByteArray old = test::toQByteArray(test::tinyMovie(2));
    ASSERT_TRUE(test::writeBytes(target, old));
    swf::Bytes large = movie;
    // 256 KB is four times what the disk holds, so the write must fail even if the old file's
    // space were freed first.
    large.resize(256 * 1024, 0x5A);
    EXPECT_FALSE(rt.writeFile(target, large));
    EXPECT_TRUE(rt.lastWriteError().contains(QStringLiteral("No space left"))) << rt.lastWriteError().toStdString();
    EXPECT_EQ(test::readBytes(target), old);
    EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tavrun.swf")});
    // Room again: the write goes through.
    EXPECT_TRUE(rt.writeFile(target, movie));
    EXPECT_EQ(test::readBytes(target), test::toQByteArray(movie));
}

TEST_F(SafeWrite, UnwritableFolderKeepsTheOldFile) {
    const QByteArray old = "an older movie";
    ASSERT_TRUE(test::writeBytes(path(), old));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Permission bits may not bind the current user, so the test tries to create a file instead of
    // asking who is running it.
    QFile probe(dir.filePath(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        // Restored before the skip, which returns at once, so that the temporary folder can be
        // cleaned up.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folder permissions do not bind this user (root); see the read-only file system case";
    }
    // These are expectations, not assertions, so a failure still reaches the line that restores
    // the permissions.
    EXPECT_FALSE(rt.writeFile(path(), movie));
    EXPECT_FALSE(rt.lastWriteError().isEmpty());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(test::readBytes(path()), old);
}

// The same for a user whom folder permissions do not bind (root, as CI
// runs): a file system mounted read-only binds everyone.
TEST_F(SafeWrite, AReadOnlyFileSystemKeepsTheOldFileAndSaysWhy) {
    const QString folder = dir.filePath(QStringLiteral("ro"));
    test::SmallFileSystem disk(folder);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString target = folder + QStringLiteral("/tavrun.swf");
    const QByteArray old = "an older movie";
    ASSERT_TRUE(test::writeBytes(target, old));
    // The old movie has to be written before this point, as nothing can be afterwards.
    ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
    EXPECT_FALSE(rt.writeFile(target, movie));
    EXPECT_TRUE(rt.lastWriteError().contains(QStringLiteral("Read-only"))) << rt.lastWriteError().toStdString();
    EXPECT_EQ(test::readBytes(target), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tavrun.swf")});
}

}  // namespace
}  // namespace kestrimo::runtime
