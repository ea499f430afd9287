// The score post on the built movie, against a real HTTP server on
// 127.0.0.1: what goes out, what the reply changes, and that no failure of
// the post reaches the game or holds up its end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <deque>
#include <memory>
#include <optional>

#include "game/characters.h"
#include "game/game.h"
#include "game/player/net/http_form_poster.h"
#include "game/player/player.h"
#include "game/player/services/form_post.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "game/shell/score_post.h"
#include "game/shell/vs_burst_frames.h"
#include "tests/built_movie.h"
#include "tests/game/root_movie.h"
#include "tests/player/net/test_http_server.h"

namespace kestrimo::game::test {
namespace {

using player::test::TestHttpServer;

TEST(PortalHost, HostNamesWithAnOptionalPortAndNothingElse) {
    for (const char* host : {"portal.example", "localhost", "127.0.0.1:8080", "a-b.example:1", "[::1]:65535", "[::1]"})
        EXPECT_TRUE(isPortalHost(host)) << host;
    for (const char* host :
         {"", "portal.example/x", "user@portal.example", "portal.example?ran=1", "portal example", "portal.example\n",
          "http://portal.example", "portal.example:", "portal.example:0", "portal.example:65536", "portal.example:80x",
          ":80", ".portal", "a..b", "[::1", "[zz]", "portal.example#", "portal.example\\x"})
        EXPECT_FALSE(isPortalHost(host)) << host;
}

// Every draw the smallest, but the score post's random(1000), which gives
// the numbers queued for it.
class PostRandom final : public player::RandomSource {
public:
    std::deque<int> ran;
    int next(int n) override {
        if (n != 1000 || ran.empty()) return 0;
        const int r = ran.front();
        ran.pop_front();
        return r;
    }
};

// A game on the built movie posting over HTTP, as the window plays it.
struct Session {
    player::HttpFormPoster poster;
    player::LoadVarsService service{poster};
    player::RecordingTraceSink trace;
    PostRandom random;
    std::unique_ptr<player::Player> player;

    explicit Session(const std::string& host) {
        player = std::make_unique<player::Player>(builtMovie());
        player->setRandom(&random);
        player->setLoadVars(&service);
        player->setTraceSink(&trace);
        EXPECT_EQ(bindGame(*player, GameSettings{.portalHost = host}), std::vector<std::string>{});
        ticks(2);
    }
    RootTimeline& root() { return player->root().vars<RootTimeline>(); }
    int frame() { return player->root().currentFrame(); }
    // Ticks with the network's events handled between them, as the window's
    // event loop does.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            QCoreApplication::processEvents();
            player->tick();
        }
    }
    // Ticks until `done` or about `ms` milliseconds; whether it came.
    template <class Done>
    bool ticksUntil(Done done, int ms = 5000) {
        return QTest::qWaitFor(
            [&] {
                ticks(1);
                return done();
            },
            ms);
    }
    // From the title through the introduction into the match.
    void toMatch() {
        const auto [startX, startY] = stagePlace(character::kStartButton);
        player->click(startX, startY);
        ticks(vs_burst_frames::kFightButton);
        player->keyDown(player::KeyCode::Space);
        ticks(1);
        player->keyUp(player::KeyCode::Space);
        EXPECT_EQ(frame(), root_frames::kMatch);
    }
    // The end of a game with this score: the result panel asks for the post.
    void finishGame(int score) {
        root().sco = score;
        root().SaveRank();
    }
    // The restart button's way back to the title.
    void restart() { player->root().gotoAndStop(root_frames::kTitle); }
};

TEST(ScorePost, PostsTheScoreOnceAGameAndTakesTheReply) {
    TestHttpServer server;
    ASSERT_TRUE(server.listening());
    server.body = "result_var=12&other=x";
    Session game(server.host());
    game.random.ran = {417, 58};
    game.toMatch();
    game.finishGame(1234);
    ASSERT_NE(game.root().result_lv, nullptr);
    ASSERT_TRUE(game.ticksUntil([&] { return game.root().ranking == "12"; }));
    EXPECT_EQ(game.root().result_lv, nullptr);
    EXPECT_EQ(game.trace.lines.back(), "12");
    EXPECT_EQ(game.frame(), root_frames::kMatch);

    // A second game posts again with its own number.
    game.restart();
    game.ticks(1);
    game.toMatch();
    game.finishGame(0);
    ASSERT_TRUE(game.ticksUntil([&] { return server.requests.size() == 2 && !game.root().result_lv; }));

    ASSERT_EQ(server.requests.size(), 2u);
    const auto& first = server.requests[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/all/end.php?ran=417");
    EXPECT_EQ(first.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(first.body, "bubi1=&bubi2=&score=1234&game_id=67&user_id=");
    EXPECT_EQ(server.requests[1].path, "/all/end.php?ran=58");
    EXPECT_EQ(server.requests[1].body, "bubi1=&bubi2=&score=0&game_id=67&user_id=");
}

// A reply that comes after the player went back to the title touches the
// two variables of the post and nothing else.
TEST(ScorePost, ALateReplyTouchesOnlyRankingAndTheRequest) {
    TestHttpServer server;
    server.answer = TestHttpServer::Answer::Held;
    server.body = "result_var=3";
    Session game(server.host());
    game.toMatch();
    game.finishGame(900);
    ASSERT_TRUE(game.ticksUntil([&] { return server.requests.size() == 1; }));
    game.restart();
    const auto [startX, startY] = stagePlace(character::kStartButton);
    game.player->click(startX, startY);
    game.ticks(3);
    ASSERT_EQ(game.frame(), root_frames::kIntroduction);

    server.releaseHeld();
    ASSERT_TRUE(game.ticksUntil([&] { return game.root().ranking == "3"; }));
    EXPECT_EQ(game.root().result_lv, nullptr);
    EXPECT_EQ(game.frame(), root_frames::kIntroduction);
    EXPECT_EQ(game.root().lv, 1);
    EXPECT_EQ(game.root().sco, 0);
}

// No host, or a setting that is no host name: nothing goes out, one line
// says why, and the game goes on the same.
TEST(ScorePost, NoPortalHostNoPost) {
    TestHttpServer server;
    struct Case {
        std::string host;
        const char* says;
    };
    const Case cases[] = {{"", "no portal host"},
                          {server.host() + "/all/end.php?x=", "is not a host name"},
                          {"portal.example\x1b[2J", "\"portal.example?[2J\" is not a host name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        Session game(c.host);
        game.toMatch();
        game.finishGame(50);
        game.ticks(30);
        EXPECT_EQ(game.service.inFlight(), 0u);
        EXPECT_EQ(game.root().result_lv, nullptr);
        ASSERT_EQ(game.trace.lines.size(), 1u);
        EXPECT_NE(game.trace.lines[0].find(c.says), std::string::npos) << game.trace.lines[0];
        game.restart();
        game.ticks(1);
        EXPECT_EQ(game.frame(), root_frames::kTitle);
    }
    EXPECT_TRUE(server.requests.empty());
}

// Whatever goes wrong with the post, the game goes on as if nothing had
// been sent, and ending the program does not wait for it (the poster's own
// time-out is 15 seconds; closing must take nowhere near that).
TEST(ScorePost, FailuresLeaveTheGameUntouchedAndDoNotDelayTheEnd) {
    struct Case {
        const char* what;
        TestHttpServer::Answer answer;
        QByteArray status, headers, body;
        std::optional<player::PostStatus> failure;  // none: still in flight
        bool refused = false;
    };
    using A = TestHttpServer::Answer;
    using S = player::PostStatus;
    static constexpr char kGarbage[] = "\x00\xff\x13 result_var=4\r\n\r\n\xfe";
    const Case cases[] = {
        {"refused connection", A::Normal, "200 OK", {}, "result_var=1", S::NetworkError, true},
        {"no answer", A::Never, {}, {}, {}, std::nullopt},
        {"server error", A::Normal, "500 Internal Server Error", {}, "result_var=2", S::HttpError},
        {"10 MB reply", A::Normal, "200 OK", {}, "result_var=" + QByteArray(10 << 20, '9'), S::ReplyTooLarge},
        {"garbage bytes", A::Raw, {}, {}, QByteArray(kGarbage, sizeof kGarbage - 1), S::NetworkError},
        {"redirect", A::Normal, "302 Found", "Location: /all/end.php?ran=5\r\n", "result_var=5", S::HttpError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHttpServer server;
        server.answer = c.answer;
        server.status = c.status;
        server.headers = c.headers;
        server.body = c.body;
        const std::string host = c.refused ? "127.0.0.1:" + std::to_string(player::test::closedPort()) : server.host();
        auto game = std::make_unique<Session>(host);
        game->toMatch();
        const auto result = game->player->clipAt("res").shared_from_this();
        game->finishGame(700);
        // Until the failure is in, or a while for the server that never answers.
        game->ticksUntil([&] { return game->service.inFlight() == 0; }, c.answer == A::Never ? 300 : 5000);
        game->ticks(5);
        const auto failures = game->service.takeFailures();
        if (c.failure) {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].status, *c.failure) << failures[0].error;
        } else {
            EXPECT_TRUE(failures.empty());
            EXPECT_EQ(game->service.inFlight(), 1u);
        }
        EXPECT_EQ(game->root().ranking, "");
        EXPECT_NE(game->root().result_lv, nullptr);
        EXPECT_EQ(game->frame(), root_frames::kMatch);
        EXPECT_TRUE(result->exists());
        EXPECT_EQ(game->root().sco, 700);
        game->restart();
        game->ticks(1);
        EXPECT_EQ(game->frame(), root_frames::kTitle);
        EXPECT_EQ(game->root().lv, 1);

        QElapsedTimer closing;
        closing.start();
        game.reset();
        EXPECT_LT(closing.elapsed(), 2000);
    }
}

}  // namespace
}  // namespace kestrimo::game::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
