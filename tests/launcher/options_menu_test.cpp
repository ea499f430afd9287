// The window's 选项 menu over the real game: pause and mute are checked
// while on and the About box says the sound is off; the replay's items can
// be chosen only while a replay plays, and set its speed and end it; the
// settings dialog and the records window pause the game.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sstream>

#include "game/player/audio/live_mix.h"
#include "launcher/game_surface.h"
#include "launcher/key_bindings.h"
#include "launcher/launcher.h"
#include "launcher/options_menu.h"
#include "launcher/play_settings.h"
#include "launcher/record_book.h"
#include "launcher/sound_settings.h"
#include "tests/launcher/support.h"

namespace kestrimo::launcher {
namespace {

// The fixture each test here builds: settings, key bindings, records and menu over a temporary
// directory. Members are built in the order written and torn down in reverse, so dir comes before
// the files in it, file before the settings that share it, and movie before the handlers whose
// span points into it.
struct Program {
    QTemporaryDir dir;
    test::BoxRecorder boxes;
    runtime::Runtime rt{boxes.hooks()};
    QByteArray movie;
    // One settings file shared by sound, play and bindings. The directory is new for each Program,
    // so a test starts from the default keys, such as P for pause.
    std::shared_ptr<SettingsFile> file = std::make_shared<SettingsFile>(dir.filePath(QStringLiteral("s.conf")));
    player::audio::LiveMix mix;
    SoundSettings sound{mix, file};
    PlaySettings play{file};
    KeyBindings bindings{file};
    RecordBook records{dir.filePath(QStringLiteral("records"))};
    // Holds the addresses of members declared above it. The surface factory hands the game the
    // same sound, play and bindings, so a choice made in the menu can be read back through mix or
    // the game.
    OptionsMenu options{
        rt, {.settings = {.sound = &sound, .play = &play, .bindings = &bindings}, .records = &records, .movie = {}}};
    // A pointer because the handlers need the movie's bytes, which are read only in the
    // constructor's body.
    std::unique_ptr<MainWindowHandlers> handlers;

    Program() {
        QFile f(QStringLiteral(KESTRIMO_MOVIE_FILE));
        // EXPECT and not ASSERT, because ASSERT returns from its function in a way a constructor
        // does not allow. If the open fails, the movie stays empty and the test is marked failed
        // but goes on.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        movie = f.readAll();
        handlers = std::make_unique<MainWindowHandlers>(
            rt, std::span(reinterpret_cast<const std::uint8_t*>(movie.constData()), std::size_t(movie.size())),
            dir.filePath(QStringLiteral("tavrun.swf")), &play, &options);
        // The factory captures this, so a Program must stay where it was built.
        rt.setSurfaceFactory([this] {
            return std::make_unique<GameSurface>(GameSurfaceOptions{
                .sound = &mix, .soundSettings = &sound, .playSettings = &play, .bindings = &bindings});
        });
    }
    // Runs the program; `inLoop` once its window is up, then it closes.
    void run(const std::function<void()>& inLoop) {
        // Queued before rt.run, which holds the thread while the program runs; the timer then
        // fires from its event loop. A failing ASSERT in inLoop returns from inLoop alone, so the
        // window is still closed afterwards.
        QTimer::singleShot(0, [&] {
            inLoop();
            if (QWidget* w = rt.window(kMainWindow)) w->close();
        });
        rt.run([&] { return startup(rt, handlers->table()); });
    }
    QAction* item(runtime::ControlId id) const { return rt.menuAction(kMainWindow, id); }
    // Chooses an item as the player would: the menu opens, then the item.
    void choose(runtime::ControlId id) {
        // Qt ignores trigger() on a disabled action, so the state is refreshed first as an opening
        // menu would do. The second refresh lets a test read the marks straight after choosing.
        options.showState();
        item(id)->trigger();
        options.showState();
    }
};

TEST(OptionsMenu, PauseAndMuteAreCheckedWhileOnAndTheAboutBoxSaysSo) {
    Program p;
    p.run([&] {
        GameSurface* game = p.options.game();
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(p.item(kPauseItem)->text().endsWith(QStringLiteral("\tP")));
        p.choose(kPauseItem);
        EXPECT_TRUE(game->paused());
        EXPECT_TRUE(p.item(kPauseItem)->isChecked());
        p.choose(kPauseItem);
        EXPECT_FALSE(game->paused());
        EXPECT_FALSE(p.item(kPauseItem)->isChecked());

        p.choose(kMuteItem);
        EXPECT_TRUE(p.mix.muted());
        EXPECT_TRUE(p.item(kMuteItem)->isChecked());
        EXPECT_EQ(game->signs().moment(), QStringLiteral("静音")) << "told over the stage for a moment";
        p.item(0x26010020)->trigger();  // 关于_Fuck
        // An ASSERT because the next line reads element 0. A count of one also shows that pausing
        // and muting opened no box.
        ASSERT_EQ(p.boxes.boxes.size(), 1u);
        EXPECT_TRUE(p.boxes.boxes[0].text.contains(QStringLiteral("已静音"))) << p.boxes.boxes[0].text.toStdString();
        // Rebound, the item shows the key that does it now.
        ASSERT_TRUE(p.bindings.bindKey(Action::Mute, Qt::Key_K).ok());
        p.choose(kMuteItem);
        EXPECT_FALSE(p.mix.muted());
        EXPECT_TRUE(p.item(kMuteItem)->text().endsWith(QStringLiteral("\tK")));
    });
}

TEST(OptionsMenu, TheReplaysItemsWorkOnlyWhileOnePlays) {
    Program p;
    p.run([&] {
        GameSurface* game = p.options.game();
        ASSERT_NE(game, nullptr);
        const runtime::ControlId replayItems[] = {kReplayTimes1Item, kReplayTimes2Item, kReplayTimes4Item,
                                                  kReplayNextItem, kReplayStopItem};
        p.options.showState();
        for (runtime::ControlId id : replayItems) EXPECT_FALSE(p.item(id)->isEnabled());
        std::string error;
        std::istringstream text("random seed:3\n3 click start-button\n900 end\n");
        auto replay = playback::readReplay(text, "r.txt", error);
        ASSERT_TRUE(replay) << error;
        ASSERT_TRUE(game->watchReplay(*replay));
        // The replay was started on the game and not through choose, so the menu's opening is
        // played out by hand here.
        p.options.showState();
        for (runtime::ControlId id : replayItems) EXPECT_TRUE(p.item(id)->isEnabled());
        EXPECT_TRUE(p.item(kReplayTimes1Item)->isChecked());
        p.choose(kReplayTimes4Item);
        EXPECT_EQ(game->replaySpeed(), 4);
        EXPECT_TRUE(p.item(kReplayTimes4Item)->isChecked());
        EXPECT_FALSE(p.item(kReplayTimes1Item)->isChecked());
        // choose ends with showState, so the items must already be disabled when the loop below
        // reads them.
        p.choose(kReplayStopItem);
        EXPECT_EQ(game->mode(), SurfaceMode::Playing);
        for (runtime::ControlId id : replayItems) EXPECT_FALSE(p.item(id)->isEnabled());
    });
}

TEST(OptionsMenu, TheSettingsAndRecordsWindowsPauseTheGame) {
    Program p;
    p.run([&] {
        GameSurface* game = p.options.game();
        ASSERT_NE(game, nullptr);
        for (runtime::ControlId id : {kSettingsItem, kRecordsItem}) {
            ASSERT_FALSE(game->paused());
            QString title;
            // The window opens modal; it is looked at and closed from the
            // event loop it runs.
            QTimer::singleShot(0, [&] {
                // Null when no modal window is up or it is not a QDialog. The ASSERT then leaves
                // the lambda only, title stays empty, and the title check below fails too.
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                title = dialog->windowTitle();
                dialog->reject();
            });
            // Returns only after the dialog's own event loop ends, so the timer has to be queued
            // beforehand, and title, captured by reference, is filled by the next line.
            p.choose(id);
            EXPECT_EQ(title, id == kSettingsItem ? QStringLiteral("设置") : QStringLiteral("记录"));
            EXPECT_TRUE(game->paused());
            // The game stays paused after the window closes; without this the second round would
            // stop at its opening ASSERT.
            game->setPaused(false);
        }
    });
}

}  // namespace
}  // namespace kestrimo::launcher
