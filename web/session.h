// The game as the web page plays it: the player core with the game's
// scripts bound, fed by the page's clock, keys and pointer, its score post
// through the page's poster, each tick's sound mixed for the page's audio,
// every game recorded as a replay. Plain C++: the page reaches it through
// web/entry.cpp, and the tests drive it directly.
//
// As in the window: each start of the movie is seeded afresh and recorded;
// given a replay, the first start plays it instead (input ignored, nothing
// posted), then the movie starts over at the title for a game of one's own.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/player/player.h"
#include "game/player/services/form_post.h"
#include "game/player/tick_rate.h"
#include "playback/playback.h"

namespace kestrimo::web {

enum class SessionMode {
    Empty,      // no movie, or one refused
    Playing,    // a game of the player's own
    Replaying,  // a recorded game; input ignored
};

struct SessionOptions {
    // The score post's portal host (a host name with an optional port);
    // empty: no post, as in the window.
    std::string portalHost;
    // The movie's name in replays ("sha256:…"); empty: not named.
    std::string movieIdentity;
    // Sends the score post; not owned. Null: no post.
    player::FormPoster* poster = nullptr;
};

class Session {
public:
    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A replay to play on the first start instead of a game: its text as
    // a replay file holds it. Empty when it reads, else why not ("NAME
    // line N: …").
    std::string setReplay(std::string_view text, const std::string& name);
    // Reads the movie file's bytes and starts it, seeded with `seed` (a
    // replay brings its own). Empty when it plays, else the reason, as the
    // window's error page gives it.
    std::string load(std::span<const std::uint8_t> file, std::uint64_t seed);

    // A stall (a hidden tab, a debugger) runs at most this many ticks and
    // drops the rest: the game goes on from there rather than race.
    static constexpr int kMaxTicks = 5;
    // Host time since the last call, fed to a fixed-step accumulator of 30
    // ticks a second; runs the ticks due and returns how many ran. The
    // games before a replay's own go by fast.
    int advance(double seconds);
    // Runs one tick now: the replay's events or the waiting pointer move
    // first, the recorder told.
    void tickOnce();

    // Input in the player's key codes and stage pixels; ignored while a
    // replay plays.
    void key(int code, bool down);
    void releaseAllKeys();  // the page lost focus: no key stays held
    void pointerMove(double x, double y);
    void pointerPress(double x, double y);
    void pointerRelease(double x, double y);

    // Sound: while wanted, each tick's mix is kept (44.1 kHz stereo, 1470
    // frames a tick) for takeMix(); unwanted, the sounds go on unheard.
    void setSoundWanted(bool wanted);
    // The frames mixed since the last call, interleaved; cleared by the
    // next call.
    std::span<const std::int16_t> takeMix();

    // The game in progress as a replay file (from the movie's start, its
    // own game marked, up to the tick just run); empty while nothing was
    // done that is worth replaying, or while a replay plays.
    std::string replayText() const;
    // Whether the result panel shows now.
    bool resultShown();
    // Where the replay stood when it played to its end ("end TICK …",
    // replayEndLine); empty until then.
    const std::string& replayEnd() const { return replayEnd_; }

    SessionMode mode() const { return mode_; }
    // The movie loaded; null before a load and after a refused one.
    const player::MovieDef* movie() const { return def_.get(); }
    // The player of the movie running; null before a load and after a
    // refused one.
    player::Player* player() const { return player_.get(); }
    std::uint64_t tickCount() const { return player_ ? player_->tickCount() : 0; }

private:
    class MixOut;
    std::vector<std::string> startGame(std::uint64_t seed);
    std::vector<std::string> startReplay();
    std::vector<std::string> makePlayer(player::RandomSource& random, bool holdToRise, bool postScores);
    void input(const playback::InputEvent& event);
    void flushPointerMove();

    SessionOptions options_;
    std::unique_ptr<player::LoadVarsService> loadVars_;
    std::unique_ptr<MixOut> sound_;
    std::optional<playback::Replay> replay_;
    SessionMode mode_ = SessionMode::Empty;
    std::shared_ptr<const player::MovieDef> def_;
    std::unique_ptr<player::RandomSource> random_;
    std::unique_ptr<player::Player> player_;
    double pendingTicks_ = 0;  // the accumulator: ticks due, with the fraction of the next
    std::uint64_t seed_ = 0;   // for the game after a replay
    std::bitset<256> held_;
    std::optional<std::pair<double, double>> pendingMove_;
    std::string replayEnd_;

    // The run being recorded: the movie's start to now.
    playback::Replay recording_;
    std::size_t gameFirstEvent_ = 0;  // the current game's first event among recording_'s
    int lastRootFrame_ = 0;
};

}  // namespace kestrimo::web
