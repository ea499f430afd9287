// The window's side of the portal, end to end: a whole game played in the
// window's game surface (by the tests' scripted boxer, through the keys and
// pointer as a player would) posts its score to a running portal, then
// sends its replay, which the portal proves. The name is asked once.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/player/swf/swf.h"
#include "game/shell/root_frames.h"
#include "launcher/game_surface.h"
#include "launcher/movie_array.h"
#include "launcher/play_settings.h"
#include "launcher/portal_link.h"
#include "launcher/replay_recorder.h"
#include "launcher/settings_file.h"
#include "tests/game/scripted_player.h"
#include "tests/portal/running_portal.h"

namespace kestrimo::portal {
namespace {

using namespace test;

struct Played {
    long ticks = 0;
    bool answered = false;
};

// Plays one game in `surface` with the boxer until its replay is sent (or
// the game runs far too long), then waits for the portal's answer.
Played playOneGame(launcher::GameSurface& surface, launcher::PortalLink& link) {
    game::test::ScriptedPlayer boxer(game::test::ScriptedPlayer::Style::Boxer);
    const int before = link.answered(), sent = link.sent();
    Played played;
    const long first = long(surface.player()->tickCount()) + 1;
    for (long t = first; t < first + 30L * 60 * 30 && link.sent() == sent; ++t) {
        for (const playback::InputEvent& e : boxer.next(*surface.player(), t)) {
            using K = playback::InputEvent::Kind;
            if (e.kind == K::Down) surface.keyDown(e.key);
            if (e.kind == K::Up) surface.keyUp(e.key);
            if (e.kind == K::Click) {
                surface.mouseMove({e.x, e.y});
                surface.mousePress({e.x, e.y});
                surface.mouseRelease({e.x, e.y});
            }
        }
        surface.tickOnce();
        // The movie's post is answered, and only then the replay sent.
        QCoreApplication::processEvents();
        played.ticks = t;
    }
    // The answer to the replay, a moment after the game's own post.
    QElapsedTimer waited;
    waited.start();
    while (link.answered() == before && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    played.answered = link.answered() > before;
    return played;
}

TEST(Window, AFinishedGamesReplayFollowsItsPostAndIsProvenUnderTheNameAskedOnce) {
    RunningPortal portal(StoreKind::Sqlite);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(portal.port());
    qputenv("KESTRIMO_PORTAL_HOST", host);
    QTemporaryDir dir;
    launcher::PlaySettings play(std::make_shared<launcher::SettingsFile>(dir.filePath("settings.ini")));
    int asked = 0;
    launcher::PortalLink link(QString::fromUtf8(host), &play, [&](auto answer) {
        ++asked;
        answer(QStringLiteral(" Tester "));
    });
    launcher::ReplayRecorder recorder(dir.filePath("replays"));
    launcher::GameSurface surface({.playSettings = &play,
                                   .recorder = &recorder,
                                   .movieIdentity = std::string(launcher::movieIdentity()),
                                   .portal = &link});
    auto movie = swf::readFile(KESTRIMO_MOVIE_FILE);
    ASSERT_TRUE(movie.ok());
    ASSERT_EQ(surface.load(std::move(*movie)), QString());

    const Played first = playOneGame(surface, link);
    ASSERT_TRUE(first.answered) << "no answer to the replay after " << first.ticks << " ticks";
    EXPECT_TRUE(link.lastAnswer().startsWith("proven")) << link.lastAnswer().toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(play.playerName(), QStringLiteral("Tester"));

    Board b = portal.store().board(67, 0, 10);
    ASSERT_EQ(b.proven.size(), 1u);
    EXPECT_EQ(b.proven[0].name, "Tester");
    // The proof claimed the post the movie made: nothing left unproven.
    EXPECT_TRUE(b.unproven.empty());
    // Its score is the one the movie posted, which the link reported.
    EXPECT_TRUE(link.lastAnswer().contains(QString::number(b.proven[0].score)));

    // Back to the title by the result panel's restart button, and a second
    // game: proven too, and the name is not asked again.
    const auto [x, y] = assets::stagePlace(game::character::kRestartButton);
    surface.mouseMove({x, y});
    surface.mousePress({x, y});
    surface.mouseRelease({x, y});
    surface.tickOnce();
    ASSERT_EQ(surface.player()->root().currentFrame(), game::root_frames::kTitle);
    const Played second = playOneGame(surface, link);
    ASSERT_TRUE(second.answered);
    EXPECT_EQ(asked, 1);
    b = portal.store().board(67, 0, 10);
    EXPECT_EQ(b.proven.size(), 2u) << link.lastAnswer().toStdString();
    EXPECT_TRUE(b.unproven.empty());
    qunsetenv("KESTRIMO_PORTAL_HOST");
}

}  // namespace
}  // namespace kestrimo::portal

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
