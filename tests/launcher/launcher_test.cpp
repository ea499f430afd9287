// The program's start-up and its four handlers, driven through the real run
// time and a real (offscreen) window, with a small real movie.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "launcher/launcher.h"
#include "launcher/memory_policy.h"
#include "launcher/play_settings.h"
#include "launcher/portal_link.h"
#include "launcher/runtime/browser_box.h"
#include "launcher/runtime/header_view.h"
#include "launcher/runtime/runtime_window.h"
#include "tests/launcher/support.h"

namespace kestrimo::launcher {
namespace {

using runtime::BoxState;

// Drives the program's start-up in a real message loop and checks the window, menu, box, movie
// file and settings it leaves. The start helper wraps the size handler, queues the test's body on
// a zero timer and passes startup to the runtime, so the body runs once the loop is up and the
// exit code comes back when the window is closed. Message boxes go to a recorder, and the movie
// and settings live in a temporary directory. Tests that need real boxes, other handlers or a
// process that exits build a runtime of their own, and the last test needs no window at all.
class Launcher : public ::testing::Test {
protected:
    // Declared first because the movie and settings paths are made from it; it is also destroyed
    // last, after everything that uses those paths.
    QTemporaryDir dir;
    test::BoxRecorder recorder;
    runtime::Runtime rt{recorder.hooks()};
    swf::Bytes movie = test::tinyMovie(4);
    // Only a path: no file is there until the first size change writes one, unless a test plants
    // it.
    QString moviePath = dir.filePath(QStringLiteral("tavrun.swf"));
    QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    // Makes a new store on the same file at each call, so a test can ask what was saved instead of
    // what an object still holds.
    std::shared_ptr<SettingsFile> settingsStore() const { return std::make_shared<SettingsFile>(settingsFile); }
    PlaySettings settings{settingsStore()};
    // Declared after the settings whose address it is given. Members are destroyed in reverse
    // order, so the settings outlive the handlers.
    MainWindowHandlers handlers{rt, movie, moviePath, &settings};
    int sizeEvents = 0;

    runtime::BrowserBox* box() const { return rt.browserBox(kMainWindow, kBrowserBox); }
    // Asked of the runtime at each call and never kept, since it turns null once the window is
    // closed. Tests compare it with nullptr to see that.
    QWidget* window() const { return rt.window(kMainWindow); }
    // The window's client area, in its own coordinates: where the box belongs.
    QRect client() const {
        // The cast is unchecked: call this only while the window exists, and only for a main
        // window that is a RuntimeWindow.
        auto* w = static_cast<runtime::RuntimeWindow*>(window());
        return QRect(QPoint(0, 0), w->clientSize());
    }

    // Runs the start-up routine; `inLoop` runs once the message loop is up.
    int start(std::function<void()> inLoop, QString templatePath = kTemplateResource,
              std::function<void()> atFirstSize = {}) {
        auto table = handlers.table();
        auto sizeChanged = table.at(QStringLiteral("size_changed"));
        // The wrapper holds the real handler by value. Looking it up in the table by name at call
        // time would find the wrapper itself and never end.
        table[QStringLiteral("size_changed")] = [this, sizeChanged, atFirstSize] {
            ++sizeEvents;
            // The real handler goes first, so atFirstSize sees the finished layout, the written
            // file and the opened box.
            sizeChanged();
            if (sizeEvents == 1 && atFirstSize) atFirstSize();
        };
        // The window is closed afterwards even when a check gave up early.
        QTimer::singleShot(0, [this, inLoop] {
            // A failed ASSERT in the body returns from the body only, so control still arrives
            // here and the window is closed. Otherwise the loop would run on and the test would
            // hang.
            inLoop();
            // Null when the body has closed the window itself, as closeWithEscape does.
            if (QWidget* w = window()) w->close();
        });
        return rt.run([&] { return startup(rt, table, templatePath); });
    }

    void closeWithEscape() {
        // The key goes to the widget with the focus, as a typed one would, and to the window when
        // no widget of the application has it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QTest::keyClick(target, Qt::Key_Escape);
    }
};

TEST_F(Launcher, FirstSizeChangeLaysOutWritesAndOpensBeforeTheWindowShows) {
    // This and the state below start with values the checks reject, so the test fails if the first
    // size change never comes.
    bool visibleAtFirst = true;
    QRect boxAtFirst, clientAtFirst;
    QByteArray fileAtFirst;
    BoxState stateAtFirst = BoxState::Empty;
    QSize outerAtFirst;
    QPoint position;
    bool focusInBox = false;
    const int code = start(
        [&] {
            position = window()->frameGeometry().topLeft();
            // The window remembers its focus widget even while the platform has not made it the
            // active window, so either answer counts.
            focusInBox = QApplication::focusWidget() == box() || window()->focusWidget() == box();
            EXPECT_TRUE(window()->isVisible());
            EXPECT_EQ(box()->geometry(), client());
            closeWithEscape();
        },
        kTemplateResource,
        [&] {
            visibleAtFirst = window()->isVisible();
            outerAtFirst = window()->frameGeometry().size();
            boxAtFirst = box()->geometry();
            clientAtFirst = client();
            fileAtFirst = test::readBytes(moviePath);
            stateAtFirst = box()->state();
        });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(visibleAtFirst);
    // The template's 727 by 629 is the size with the frame, so it is compared with frameGeometry
    // and not with size.
    EXPECT_EQ(outerAtFirst, QSize(727, 629));
    // The box fills the client area under the menu bar, inside the frame.
    EXPECT_EQ(boxAtFirst, clientAtFirst);
    // Two collapsed rectangles would be equal as well; this rules them out.
    EXPECT_GT(boxAtFirst.height(), 400);
    EXPECT_EQ(fileAtFirst, test::toQByteArray(movie));
    EXPECT_EQ(stateAtFirst, BoxState::Playing);
    // Showing the window does not repeat the size change.
    EXPECT_EQ(sizeEvents, 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred by the outer size, frame included, and moved by the screen's own corner, which need
    // not be at zero.
    EXPECT_EQ(position, screen.topLeft() + runtime::centredPosition(screen.size(), {727, 629}));
    EXPECT_TRUE(focusInBox);
    EXPECT_EQ(window(), nullptr);  // released by the end
}

// Counts what reaches it, so a player plugged in through the factory can be
// seen to get the movie at the first size change.
struct CountingSurface final : runtime::MovieSurface {
    // Points at the test's counter. The box owns the surface and takes it along when the window
    // closes, so a count kept inside would be lost.
    int* loads;
    explicit CountingSurface(int* l) : loads(l) {}
    QString load(swf::Movie) override {
        // An empty string tells the box that the movie was accepted; other text would be the
        // reason for a refusal.
        ++*loads;
        return {};
    }
    void advance(int) override {}
    void paint(QPainter&, const QRectF&) override {}
    void keyDown(int) override {}
    void keyUp(int) override {}
    void releaseAllKeys() override {}
    void mousePress(QPointF) override {}
    void mouseRelease(QPointF) override {}
    void mouseMove(QPointF) override {}
};

TEST_F(Launcher, SurfaceFromTheFactoryGetsTheMovieAtTheFirstSizeChange) {
    // The -1 tells a hook that never ran from one that ran before any load, which would give 0.
    int loads = 0, loadsAtFirst = -1;
    // Set before start, because the box and its surface are made during start-up.
    rt.setSurfaceFactory([&loads] { return std::make_unique<CountingSurface>(&loads); });
    start([&] { EXPECT_NE(dynamic_cast<CountingSurface*>(box()->surface()), nullptr); }, kTemplateResource,
          [&] { loadsAtFirst = loads; });
    EXPECT_EQ(loadsAtFirst, 1);
}

TEST_F(Launcher, WindowShorterThanItsMenuBarGivesAnEmptyBoxAndStillOpensTheMovie) {
    // A height of 20 with the frame is less than the menu bar needs, so nothing is left for the
    // client area.
    const QString tpl = test::templateWith(dir, {{QStringLiteral("height = 629"), QStringLiteral("height = 20")}});
    QRect boxAtFirst;
    int windowWidth = 0;
    start([&] { closeWithEscape(); }, tpl,
          [&] {
              boxAtFirst = box()->geometry();
              windowWidth = window()->width();
              ASSERT_EQ(box()->state(), BoxState::Playing);
          });
    // The height stops at 0 instead of going negative, while the width stays that of the window.
    // The movie is written and opened all the same.
    EXPECT_EQ(boxAtFirst, QRect(0, 0, windowWidth, 0));
    EXPECT_EQ(test::readBytes(moviePath), test::toQByteArray(movie));
}

TEST_F(Launcher, MenuHoldsItsItemsNumberedInTemplateOrder) {
    struct Item {
        runtime::ControlId id;
        const char* text;
        int command;
        bool enabled;
    } const items[] = {
        {0x26010016, "菜单", 20000, true},
        {0x26010017, "刷新_Flash", 20001, true},
        {0x2601001B, "结束_Over", 20002, true},
        {0x26010020, "关于_Fuck", 20003, true},
        {kOptionsMenu, "选项", 20004, true},
        {kPauseItem, "暂停", 20005, true},
        {kMuteItem, "静音", 20006, true},
        {kHoldToRiseItem, "按住空格起身", 20007, true},
        {kSettingsItem, "设置…", 20008, true},
        {kRecordsItem, "记录…", 20009, true},
        {kScoreBoardItem, "排行榜", 20010, true},
        {kReplayTimes1Item, "回放 ×1", 20011, false},
        {kReplayTimes2Item, "回放 ×2", 20012, false},
        {kReplayTimes4Item, "回放 ×4", 20013, false},
        {kReplayNextItem, "回放：跳到下一画面", 20014, false},
        {kReplayStopItem, "停止回放", 20015, false},
    };
    start([&] {
        for (const Item& item : items) {
            QAction* a = rt.menuAction(kMainWindow, item.id);
            ASSERT_NE(a, nullptr) << item.text;
            EXPECT_EQ(a->text(), QString::fromUtf8(item.text));
            // The popups take numbers too: 菜单 is 20000 and its first item 20001, 选项 is 20004. An
            // item put in between moves the numbers of those after it.
            EXPECT_EQ(a->data().toInt(), item.command);
            // Nothing is checked because the fixture's settings file is new: a remembered setting
            // would show here.
            EXPECT_TRUE(a->isVisible() && !a->isChecked()) << item.text;
            EXPECT_EQ(a->isEnabled(), item.enabled) << item.text;
        }
        // Two popups on the bar; 菜单 holds its three items in order, the
        // rest are in 选项.
        auto* bar = static_cast<QMainWindow*>(window())->menuBar();
        ASSERT_EQ(bar->actions().size(), 2);
        QStringList titles, texts;
        for (QAction* a : bar->actions()) titles << a->text();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("菜单"), QStringLiteral("选项")}));
        QMenu* popup = bar->actions().front()->menu();
        ASSERT_NE(popup, nullptr);
        for (QAction* a : popup->actions()) texts << a->text();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("刷新_Flash"), QStringLiteral("结束_Over"),
                                      QStringLiteral("关于_Fuck")}));
        // The table has 16 entries. Two are the popups themselves and three belong to 菜单, which
        // leaves 11. A separator would count as an action as well.
        EXPECT_EQ(bar->actions().back()->menu()->actions().size(), 11);
        closeWithEscape();
    });
}

TEST_F(Launcher, ReloadOpensTheFileAgainWithoutWritingIt) {
    start([&] {
        // The fixture sets no surface factory, and the box then holds a HeaderView. Its tick count
        // shows whether a movie ran on or began again.
        auto* view = dynamic_cast<runtime::HeaderView*>(box()->surface());
        ASSERT_NE(view, nullptr);
        // Waits until the count has left zero, so that the zero after the reload means a restart.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->ticks() >= 2; }, 5000));
        rt.menuAction(kMainWindow, 0x26010017)->trigger();
        // The trigger works at once and no event loop runs in between, so no new tick can have
        // come in.
        EXPECT_EQ(view->ticks(), 0);  // started over
        EXPECT_EQ(box()->state(), BoxState::Playing);
        // With the file gone, reloading shows the error page: nothing rewrote it.
        QFile::remove(moviePath);
        rt.menuAction(kMainWindow, 0x26010017)->trigger();
        EXPECT_EQ(box()->state(), BoxState::Failed);
        EXPECT_FALSE(QFile::exists(moviePath));
        EXPECT_TRUE(box()->errorPage().join(QLatin1Char('\n')).contains(moviePath));
        closeWithEscape();
    });
}

TEST_F(Launcher, ResizingKeepsAPlayingMovieAndRetriesAFailedOne) {
    start([&] {
        auto* view = dynamic_cast<runtime::HeaderView*>(box()->surface());
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->ticks() >= 2; }, 5000));
        const auto ticks = view->ticks();
        // Another program changes the file; a resize must not rewrite it.
        ASSERT_TRUE(test::writeBytes(moviePath, "changed"));
        window()->resize(800, 700);
        EXPECT_EQ(box()->geometry(), client());
        // Here resize sets the size without the frame, so only the menu bar's height comes off the
        // 700.
        EXPECT_EQ(client().size(), QSize(800, 700 - static_cast<QMainWindow*>(window())->menuBar()->height()));
        EXPECT_EQ(test::readBytes(moviePath), QByteArray("changed"));
        // Opening the movie again would have put the count back to 0.
        EXPECT_GE(view->ticks(), ticks);
        EXPECT_EQ(box()->state(), BoxState::Playing);
        // Minimising and restoring are size changes too, and keep the game.
        const int before = sizeEvents;
        window()->showMinimized();
        // The platform reports minimising through the event loop, so the change has to be waited
        // for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sizeEvents > before; }, 2000));
        window()->showNormal();
        // One more than the minimising alone would give: restoring must raise a size change of its
        // own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sizeEvents > before + 1; }, 2000));
        EXPECT_GE(view->ticks(), ticks);
        EXPECT_EQ(box()->state(), BoxState::Playing);
        EXPECT_EQ(test::readBytes(moviePath), QByteArray("changed"));
        // Reloading the changed file fails; the next resize writes and opens again.
        rt.menuAction(kMainWindow, 0x26010017)->trigger();
        // Reloading only opens the file, and the text "changed" is no movie.
        ASSERT_EQ(box()->state(), BoxState::Failed);
        window()->resize(727, 629);
        EXPECT_EQ(box()->state(), BoxState::Playing);
        EXPECT_EQ(test::readBytes(moviePath), test::toQByteArray(movie));
        closeWithEscape();
    });
    // The first layout and the two explicit resizes make three; minimising and restoring come on
    // top.
    EXPECT_GE(sizeEvents, 3);
}

TEST_F(Launcher, F11FillsTheScreenWithTheBoxAndEscapeLeavesFullscreenBeforeClosing) {
    // Set only near the end of the body, so a check that gives up early leaves it false and the
    // test fails after the loop.
    bool leftOpen = false;
    const int code = start([&] {
        auto* main = static_cast<QMainWindow*>(window());
        const QRect normal = main->geometry();
        const int before = sizeEvents;
        QTest::keyClick(box(), Qt::Key_F11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->isFullScreen() && sizeEvents > before; }, 2000));
        QTest::qWait(50);  // let the platform's geometry settle
        const QRect screen = main->screen()->geometry();
        // No menu bar in fullscreen: the box is the whole window, the stage
        // scaled uniformly into it and centred.
        EXPECT_FALSE(main->menuBar()->isVisible());
        EXPECT_EQ(main->size(), screen.size());
        EXPECT_EQ(box()->geometry(), QRect(QPoint(0, 0), screen.size()));
        // The smaller ratio wins, so the whole stage fits. A screen of 1920 by 1080 gives 3 and
        // 2.25; at 2.25 the stage is 1440 by 1080, with 240 left free on either side.
        const double scale = std::min(screen.width() / 640.0, screen.height() / 480.0);
        const QRectF stage = box()->stageRect();
        EXPECT_NEAR(stage.width(), 640 * scale, 1e-6);
        EXPECT_NEAR(stage.height(), 480 * scale, 1e-6);
        EXPECT_NEAR(stage.center().x(), screen.width() / 2.0, 1e-6);
        EXPECT_NEAR(stage.center().y(), screen.height() / 2.0, 1e-6);

        // Escape leaves fullscreen and keeps the game; the box fills the
        // client area under the menu bar again.
        QTest::keyClick(box(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isFullScreen(); }, 2000));
        QTest::qWait(50);
        leftOpen = window() != nullptr && box()->state() == BoxState::Playing;
        EXPECT_TRUE(main->menuBar()->isVisible());
        EXPECT_EQ(main->geometry().size(), normal.size());
        EXPECT_EQ(box()->geometry(), client());
        // The same key as before: with fullscreen left, it now closes the window.
        QTest::keyClick(box(), Qt::Key_Escape);
        EXPECT_EQ(window(), nullptr);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(leftOpen);
}

TEST_F(Launcher, EndItemEndsWithCodeZero) {
    bool returned = false;
    const int code = start([&] {
        rt.menuAction(kMainWindow, 0x2601001B)->trigger();
        // Reached only if ending from the menu returns to its caller. The item must not leave the
        // process on the spot; the runtime unwinds and run hands back the code.
        returned = true;
    });
    EXPECT_TRUE(returned);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(rt.phase(), runtime::RuntimePhase::Ending);
}

TEST_F(Launcher, EscapeWithAModifierDoesNotClose) {
    const int code = start([&] {
        QTest::keyClick(box(), Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_NE(window(), nullptr);
        // The plain press shows that the key does reach the handler from the box, so the first
        // press was ignored because of Shift.
        QTest::keyClick(box(), Qt::Key_Escape);
        EXPECT_EQ(window(), nullptr);
    });
    EXPECT_EQ(code, 0);
}

TEST_F(Launcher, AboutShowsOneInformationBox) {
    start([&] {
        rt.menuAction(kMainWindow, 0x26010020)->trigger();
        // An ASSERT, since the lines below index the list.
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].kind, runtime::BoxKind::Information);
        EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("信息："));
        // The game's text in Chinese, naming every key the program answers.
        const QString& shown = recorder.boxes[0].text;
        // Counts characters in the Unicode block of common Chinese characters, 4E00 to 9FFF. More
        // than 60 rules out an empty or wrongly decoded text without fixing its wording.
        const auto chinese = std::count_if(shown.begin(), shown.end(),
                                           [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
        EXPECT_GT(chinese, 60) << shown.toStdString();
        for (const char* key : {"Z", "X", "C", "←", "→", "空格", "M", "F11", "Esc"})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(key))) << key;
        closeWithEscape();
    });
}

TEST_F(Launcher, HoldToRiseIsASettingItsMenuItemShowsAndTheAboutBoxMentions) {
    const auto store = [&] { return settingsStore(); };
    EXPECT_FALSE(settings.holdToRise()) << "off unless turned on";
    // Only part of the sentence, beginning inside its quotation marks, since it is looked for with
    // contains.
    const QString sentence = QStringLiteral("按住空格起身」已开启");
    start([&] {
        QAction* item = rt.menuAction(kMainWindow, kHoldToRiseItem);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isChecked());
        // Asked once before the switch and once after it: box 0 must lack the sentence and box 1
        // must have it, so the text is made anew each time.
        rt.menuAction(kMainWindow, 0x26010020)->trigger();
        item->trigger();
        EXPECT_TRUE(settings.holdToRise());
        EXPECT_TRUE(item->isChecked());
        rt.menuAction(kMainWindow, 0x26010020)->trigger();
        ASSERT_EQ(recorder.boxes.size(), 2u);
        EXPECT_FALSE(recorder.boxes[0].text.contains(sentence));
        EXPECT_TRUE(recorder.boxes[1].text.contains(sentence)) << recorder.boxes[1].text.toStdString();
        closeWithEscape();
    });
    // Remembered: the next start shows the item checked from the first.
    EXPECT_TRUE(PlaySettings(store()).holdToRise());
    PlaySettings again(store());
    // The first runtime has ended with its window, so the second start gets a runtime and handlers
    // of its own, sharing only the files and the recorder.
    runtime::Runtime rt2{recorder.hooks()};
    MainWindowHandlers next(rt2, movie, moviePath, &again);
    QTimer::singleShot(0, [&] {
        QAction* item = rt2.menuAction(kMainWindow, kHoldToRiseItem);
        EXPECT_TRUE(item && item->isChecked());
        item->trigger();
        rt2.window(kMainWindow)->close();
    });
    rt2.run([&] { return startup(rt2, next.table()); });
    // Turned off in the second run, so both directions are seen to be saved.
    EXPECT_FALSE(PlaySettings(store()).holdToRise());
}

TEST_F(Launcher, TheBoardItemOpensThePortalsBoardOrSaysHowToSetOne) {
    std::vector<QUrl> opened;
    // The last argument stands in for opening a browser: it notes the address and reports success.
    PortalLink portal(QStringLiteral("127.0.0.1:8000"), &settings, {}, [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // This text cannot serve as a host, so the link exists but has no portal to open.
    PortalLink none(QStringLiteral("not a host/"), &settings);
    start([&] {
        QAction* item = rt.menuAction(kMainWindow, kScoreBoardItem);
        ASSERT_NE(item, nullptr);
        item->trigger();  // no portal given to the handlers yet
        handlers.setPortal(&none);
        item->trigger();
        handlers.setPortal(&portal);
        item->trigger();
        closeWithEscape();
    });
    ASSERT_EQ(opened.size(), 1u);
    // The link itself adds the scheme and the root path to the host and port it was given.
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://127.0.0.1:8000/")));
    // Three triggers, two boxes: no link at all and a link without a usable host each explain
    // themselves, while the working one opens the board and shows nothing.
    ASSERT_EQ(recorder.boxes.size(), 2u);
    for (const auto& box : recorder.boxes) EXPECT_TRUE(box.text.contains(QStringLiteral("KESTRIMO_PORTAL_HOST")));
}

// The real box: task-modal, one OK button, and the movie plays on meanwhile.
TEST(LauncherRealBox, AboutBoxIsTaskModalAndTheMovieKeepsPlaying) {
    QTemporaryDir dir;
    runtime::Runtime rt;  // real boxes
    const swf::Bytes movie = test::tinyMovie(2);
    MainWindowHandlers handlers(rt, movie, dir.filePath(QStringLiteral("tavrun.swf")));
    bool sawBox = false;
    QTimer::singleShot(0, [&] {
        auto* view = dynamic_cast<runtime::HeaderView*>(rt.browserBox(kMainWindow, kBrowserBox)->surface());
        ASSERT_NE(view, nullptr);
        // Queued before the About item is triggered below. That call does not return while the box
        // is open, so this can only run in the box's own event loop.
        QTimer::singleShot(0, [&, view] {
            QMessageBox* box = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }, 5000));
            sawBox = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("信息："));
            EXPECT_EQ(box->text(), aboutText());
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            const auto ticks = view->ticks();
            // The count must grow by three while the box is still open: a modal box may block
            // input but not the movie's clock.
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->ticks() >= ticks + 3; }, 5000));
            // Dismissing the box lets the trigger below return, after which the window is closed
            // and run can end.
            box->button(QMessageBox::Ok)->click();
        });
        // Should a check above give up, the box is still closed in the end.
        QTimer::singleShot(10000, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        rt.menuAction(kMainWindow, 0x26010020)->trigger();  // returns once dismissed
        rt.window(kMainWindow)->close();
    });
    EXPECT_EQ(rt.run([&] { return startup(rt, handlers.table()); }), 0);
    EXPECT_TRUE(sawBox);
}

TEST_F(Launcher, UnwritableMoviePathShowsTheErrorPage) {
    // The movie's folder cannot exist: its parent is a file.
    const QString blocker = dir.filePath(QStringLiteral("cache"));
    // A file in the place of a folder stops every user, root included, which folder permissions
    // would not do.
    ASSERT_TRUE(test::writeBytes(blocker, "x"));
    const QString path = blocker + QStringLiteral("/kestrimo/tavrun.swf");
    MainWindowHandlers blocked(rt, movie, path);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(box()->state(), BoxState::Failed);
        const QString page = box()->errorPage().join(QLatin1Char('\n'));
        EXPECT_TRUE(page.contains(path)) << page.toStdString();
        // The page gives two reasons: the file cannot be opened, and the attempt to write it had
        // already failed. The second explains why there is no file.
        EXPECT_TRUE(page.contains(QStringLiteral("does not exist"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("writing the file failed just before"))) << page.toStdString();
        window()->close();
    });
    EXPECT_EQ(rt.run([&] { return startup(rt, blocked.table()); }), 0);
}

TEST_F(Launcher, UnwritableFolderKeepsTheOldFileAndShowsWhyItFails) {
    const QByteArray old = "an old file that is no movie";
    ASSERT_TRUE(test::writeBytes(moviePath, old));
    // Only the folder loses its write permission. The old file could still be opened and cut short
    // in place, which is why its bytes are compared at the end.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Root may write whatever the permission bits say. If the probe can be created the case cannot
    // be set up, so the permissions are put back and the test is skipped.
    if (QFile probe(dir.filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folder permissions do not bind this user (root)";
    }
    start([&] {
        EXPECT_EQ(box()->state(), BoxState::Failed);
        EXPECT_TRUE(box()->errorPage().join(QLatin1Char('\n')).contains(moviePath));
        closeWithEscape();
    });
    // Given back before the fixture ends, because the temporary directory must be writable for its
    // contents to be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(test::readBytes(moviePath), old);
}

TEST(LauncherFatal, DamagedTemplateEndsWithStatus255AndTheErrorBox) {
    QTemporaryDir dir;
    const QString tpl = test::templateWith(dir, {{QStringLiteral("width = 727"), QStringLiteral("width = wide")}});
    // The block runs in a child process, so a fatal error may end it with status 255 without
    // ending the tests. If run returned instead, the child would go on to its last line and not
    // exit with that status.
    EXPECT_EXIT(
        {
            runtime::Runtime rt({[](runtime::BoxKind, const QString& title, const QString& text) {
                                     // Printed to stderr because that is what the pattern is
                                     // matched against; a box recorded in the child's memory would
                                     // be lost with it. The pattern escapes the bar, which would
                                     // otherwise mean a choice.
                                     std::fprintf(stderr, "%s|%s\n", qPrintable(title), qPrintable(text));
                                 },
                                 {}});
            const swf::Bytes movie = test::tinyMovie();
            MainWindowHandlers handlers(rt, movie, dir.filePath(QStringLiteral("tavrun.swf")));
            rt.run([&] { return startup(rt, handlers.table(), tpl); });
            std::fprintf(stderr, "finished in order\n");
        },
        ::testing::ExitedWithCode(255), "错误\\|运行时出错!\nwindow template, line [0-9]+: 'wide'");
}

// Pages handed back are a hint the system takes when it can (what it saves
// is measured on the running program, not here); what must hold whatever it
// does is that the bytes stay as they were.
TEST(ReturnedPages, KeepTheirBytes) {
    // Depends on order as well as on values: the bytes 7, 8 give 7 * 31 + 8 = 225, and 8, 7 give
    // 255, where a plain sum is 15 for both. Overflow wraps, as it does for unsigned numbers.
    const auto sum = [](std::span<const std::uint8_t> b) {
        return std::accumulate(b.begin(), b.end(), std::uint64_t{0},
                               [](std::uint64_t s, std::uint8_t v) { return s * 31 + v; });
    };
    // Written memory of the heap: discarding its pages would zero them.
    std::vector<std::uint8_t> written(256 * 1024);
    // Counts up from 7 and wraps from 255 to 0, so the buffer is mostly not zero and a page that
    // came back as zeros would change the sum.
    std::iota(written.begin(), written.end(), std::uint8_t{7});
    const std::uint64_t writtenSum = sum(written);
    returnPagesOf(written);
    EXPECT_EQ(sum(written), writtenSum);

    // Read-only pages backed by a file, as the movie array's are by the
    // program: read again from the file.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(written.data()), qint64(written.size())),
              qint64(written.size()));
    // QFile keeps a buffer of its own; the mapping sees only what has been handed to the system.
    ASSERT_TRUE(file.flush());
    void* mapped = mmap(nullptr, written.size(), PROT_READ, MAP_PRIVATE, file.handle(), 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::span<const std::uint8_t> constant(static_cast<const std::uint8_t*>(mapped), written.size());
    EXPECT_EQ(sum(constant), writtenSum);  // every page touched
    // The sum just taken has brought the pages into memory, so there is something to give back.
    // The next one has to read them again.
    returnPagesOf(constant);
    EXPECT_EQ(sum(constant), writtenSum);
    munmap(mapped, written.size());
}

}  // namespace
}  // namespace kestrimo::launcher
