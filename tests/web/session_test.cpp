// The page's session on the built movie, run under Node in the web build:
// a game played through it is recorded as a replay that plays back to the
// same end, input is held and let go as the page hands it over, the sound
// comes a tick at a time, the score post goes out only with a portal, and a
// movie that cannot be played is refused with the error page's reason.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/player/services/form_post.h"
#include "game/player/swf/swf.h"
#include "playback/playback.h"
#include "tests/hostile/hostile_movies.h"
#include "web/form_body.h"
#include "web/session.h"

namespace kestrimo::web {
namespace {

using playback::InputEvent;

const std::string kIdentity = "sha256:" + std::string(64, 'a');

const std::vector<std::uint8_t>& movieBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(KESTRIMO_MOVIE_FILE, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

playback::Replay lostGame() {
    std::string error;
    auto replay = playback::readReplayFile(std::string(KESTRIMO_REPLAYS_DIR) + "/lost_game.txt", error);
    EXPECT_TRUE(replay) << error;
    return replay ? *replay : playback::Replay{};
}

// Hands the recorded game's events to the session as the page would (keys
// and pointer), one tick at a time, up to `end`.
void play(Session& session, const playback::Replay& game, long end) {
    for (long t = long(session.tickCount()) + 1; t <= end; ++t) {
        const auto [first, last] = game.input.events.equal_range(t);
        for (auto it = first; it != last; ++it) {
            const InputEvent& e = it->second;
            switch (e.kind) {
            case InputEvent::Kind::Down: session.key(e.key, true); break;
            case InputEvent::Kind::Up: session.key(e.key, false); break;
            case InputEvent::Kind::Click:
                session.pointerMove(e.x, e.y);
                session.pointerPress(e.x, e.y);
                session.pointerRelease(e.x, e.y);
                break;
            case InputEvent::Kind::Move: session.pointerMove(e.x, e.y); break;
            case InputEvent::Kind::Press: session.pointerPress(e.x, e.y); break;
            case InputEvent::Kind::Release: session.pointerRelease(e.x, e.y); break;
            }
        }
        session.tickOnce();
    }
}

std::string endLine(Session& session) { return playback::replayEndLine(*session.player(), long(session.tickCount())); }

TEST(WebSession, AGamePlayedThroughItReplaysToTheSameEnd) {
    const playback::Replay lost = lostGame();
    // The lost game's seed, so that the same input loses the same way.
    const std::uint64_t seed = std::stoull(lost.input.random->substr(5));
    Session played({.movieIdentity = kIdentity});
    ASSERT_EQ(played.load(movieBytes(), seed), "");
    play(played, lost, lost.end - 1);
    EXPECT_FALSE(played.resultShown());
    play(played, lost, lost.end);
    ASSERT_TRUE(played.resultShown());
    const std::string atResult = endLine(played);

    // The replay offered at the result panel: the movie, the seed, its
    // events and where it ends.
    const std::string text = played.replayText();
    std::istringstream in(text);
    std::string error;
    const auto replay = playback::readReplay(in, "offered", error);
    ASSERT_TRUE(replay) << error << "\n" << text;
    EXPECT_EQ(replay->movie, kIdentity);
    EXPECT_EQ(replay->input.random, lost.input.random);
    EXPECT_EQ(replay->end, lost.end);
    EXPECT_EQ(replay->input.events.size(),
              lost.input.events.size() + 2);  // the click comes as a move, press and release

    // Played back in a session of its own: the same end, input ignored on
    // the way, then a fresh game at the title.
    Session again({});
    ASSERT_EQ(again.setReplay(text, "offered"), "");
    ASSERT_EQ(again.load(movieBytes(), 99), "");
    EXPECT_EQ(again.mode(), SessionMode::Replaying);
    again.key(90, true);
    for (long t = 1; t < lost.end; ++t) again.tickOnce();
    EXPECT_EQ(again.replayEnd(), "");
    EXPECT_EQ(again.replayText(), "");
    again.tickOnce();
    EXPECT_EQ(again.replayEnd(), atResult);
    EXPECT_EQ(again.mode(), SessionMode::Playing);
    EXPECT_EQ(again.tickCount(), 0u);
    again.tickOnce();
    again.tickOnce();
    EXPECT_EQ(again.player()->root().currentFrame(), 2);  // the title
}

TEST(WebSession, KeysAreHeldOnceAndAllLetGoWhenThePageLosesFocus) {
    Session session({});
    ASSERT_EQ(session.load(movieBytes(), 1), "");
    session.tickOnce();
    session.key(90, true);
    session.key(90, true);  // the browser's key repeat
    session.key(37, true);
    session.key(65, true);  // a key the game does not poll: not handed on
    session.tickOnce();
    EXPECT_TRUE(session.player()->isDown(90));
    EXPECT_TRUE(session.player()->isDown(37));
    EXPECT_FALSE(session.player()->isDown(65));
    session.releaseAllKeys();
    session.tickOnce();
    EXPECT_FALSE(session.player()->isDown(90));
    EXPECT_FALSE(session.player()->isDown(37));
    // The recording says so too: each key down once, then up.
    std::istringstream in(session.replayText());
    std::string error;
    const auto replay = playback::readReplay(in, "r", error);
    ASSERT_TRUE(replay) << error;
    std::vector<std::string> lines;
    for (const auto& [tick, e] : replay->input.events) lines.push_back(playback::formatEvent(tick, e));
    EXPECT_EQ(lines, (std::vector<std::string>{"2 down z", "2 down left", "3 up left", "3 up z"}));
}

TEST(WebSession, TheClockRunsThirtyTicksASecondAndCapsAStall) {
    Session session({});
    ASSERT_EQ(session.load(movieBytes(), 1), "");
    // Frames of a 60 Hz screen: a tick every other frame.
    int ran = 0;
    for (int frame = 0; frame < 60; ++frame) ran += session.advance(1.0 / 60);
    EXPECT_NEAR(ran, 30, 1);
    // A 144 Hz screen, and frames that come late and early: still 30 a second.
    for (int frame = 0; frame < 144; ++frame) ran += session.advance(frame % 3 == 0 ? 2.0 / 144 : 0.5 / 144);
    EXPECT_NEAR(ran, 60, 1);
    EXPECT_EQ(session.tickCount(), std::uint64_t(ran));
    // A tab hidden for ten seconds: a few ticks, then on at the usual pace.
    EXPECT_EQ(session.advance(10.0), Session::kMaxTicks);
    EXPECT_EQ(session.advance(0.02) + session.advance(0.02), 1);
    EXPECT_EQ(session.advance(-1.0), 0);  // a clock that went back runs nothing
}

TEST(WebSession, SoundComesATickAtATimeOnlyWhileWanted) {
    Session session({});
    ASSERT_EQ(session.load(movieBytes(), 1), "");
    for (int t = 0; t < 3; ++t) session.tickOnce();
    EXPECT_TRUE(session.takeMix().empty());
    session.setSoundWanted(true);
    for (int t = 0; t < 3; ++t) session.tickOnce();
    const auto mix = session.takeMix();
    EXPECT_EQ(mix.size(), 3 * player::kFramesPerTick * player::kMixChannels);
    EXPECT_TRUE(session.takeMix().empty());
    // A page that stops taking it does not pile sound up.
    for (int t = 0; t < 100; ++t) session.tickOnce();
    EXPECT_LT(session.takeMix().size(), 10 * player::kFramesPerTick * player::kMixChannels);
}

TEST(WebSession, TheScorePostGoesOutOnlyWithAPortal) {
    const playback::Replay lost = lostGame();
    const std::uint64_t seed = std::stoull(lost.input.random->substr(5));
    for (const std::string host : {"portal.example:8000", ""}) {
        SCOPED_TRACE(host);
        player::FakeFormPoster poster;
        Session session({.portalHost = host, .poster = &poster});
        ASSERT_EQ(session.load(movieBytes(), seed), "");
        play(session, lost, lost.end);
        ASSERT_TRUE(session.resultShown());
        if (host.empty()) {
            EXPECT_TRUE(poster.requests().empty());
            continue;
        }
        ASSERT_EQ(poster.requests().size(), 1u);
        const auto& post = poster.requests()[0];
        EXPECT_EQ(post.url.rfind("http://portal.example:8000/all/end.php?ran=", 0), 0u) << post.url;
        EXPECT_EQ(encodeForm(post.fields), "bubi1=&bubi2=&score=0&game_id=67&user_id=");
    }
}

TEST(WebSession, TheFormBodyEscapesAllButTheUnreservedBytes) {
    player::FormFields fields;
    fields.set("a b", "1+2=3&x");
    fields.set("name", "Zoë~-._*");
    EXPECT_EQ(encodeForm(fields), "a%20b=1%2B2%3D3%26x&name=Zo%C3%AB~-._%2A");
}

TEST(WebSession, AMovieThatCannotBePlayedIsRefusedWithTheReason) {
    const std::vector<std::uint8_t>& good = movieBytes();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string reason;  // the start of it
    } const cases[] = {
        {"truncated",
         {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)},
         "it is not a movie that can be played: "},
        {"no movie at all", {'<', 'h', 't', 'm', 'l', '>'}, "it is not a movie that can be played: "},
        {"too long", std::vector<std::uint8_t>(swf::kMaxFileLength + 1, 'F'),
         "the file is 16777217 bytes long, more than the 16 MiB"},
        {"another movie", hostile::tinyValidMovie(), "the game's scripts do not fit this movie:\n  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session({});
        const std::string reason = session.load(c.bytes, 1);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << reason;
        EXPECT_EQ(session.mode(), SessionMode::Empty);
        EXPECT_EQ(session.player(), nullptr);
        EXPECT_EQ(session.advance(1.0), 0);
    }
}

TEST(WebSession, ADamagedReplayIsRefusedNamingTheLine) {
    Session session({});
    EXPECT_EQ(session.setReplay("random seed:1\n3 sideways z\n9 end\n", "r.txt").rfind("r.txt line 2: ", 0), 0u);
    ASSERT_EQ(session.load(movieBytes(), 1), "");
    EXPECT_EQ(session.mode(), SessionMode::Playing);
}

}  // namespace
}  // namespace kestrimo::web
