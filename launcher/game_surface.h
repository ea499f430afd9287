// The surface that really plays the movie in the browser box: the player core
// with the game's scripts bound, drawn with QPainter, posting forms over HTTP,
// its sounds played by a live mix (when there is one) and muted with M.
//
// Each start of the movie is seeded afresh and, given a recorder, recorded
// (replay_recorder.h). Given a replay, the first start plays it instead, at
// normal speed with the keys and pointer ignored, then the movie starts over
// at the title for a game of one's own.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "game/player/player.h"
#include "game/player/render_tree.h"
#include "game/shell/progress.h"
#include "launcher/runtime/movie_surface.h"
#include "launcher/screen_ahead.h"
#include "launcher/stage_signs.h"
#include "playback/playback.h"

namespace kestrimo::player {
class LoadVarsService;
class HttpFormPoster;
namespace render {
class MovieArt;
class StageView;
}  // namespace render
namespace audio {
class LiveMix;
}
}  // namespace kestrimo::player

namespace kestrimo::launcher {

class SoundSettings;
class PlaySettings;
class ReplayRecorder;
class PortalLink;
class ScorePostWatcher;
class Gamepad;
class KeyBindings;
class RecordBook;
enum class Action;

// What the surface is doing with the movie.
enum class SurfaceMode {
    Idle,       // no movie, or one refused
    Playing,    // a game of the player's own
    Replaying,  // a recorded game; input ignored
};

struct GameSurfaceOptions {
    player::audio::LiveMix* sound = nullptr;                // plays the game's sounds (null: silent)
    SoundSettings* soundSettings = nullptr;                 // takes the mute key (null: none)
    PlaySettings* playSettings = nullptr;                   // hold to rise (null: off)
    ReplayRecorder* recorder = nullptr;                     // records each game (null: none)
    Gamepad* gamepad = nullptr;                             // pads as keys (null: none)
    const KeyBindings* bindings = nullptr;                  // keys chosen (null: the defaults)
    RecordBook* records = nullptr;                          // keeps each finished game (null: none)
    std::optional<playback::Replay> replay = std::nullopt;  // played on the first start
    std::string movieIdentity = {};                         // names the movie in the replays recorded
    PortalLink* portal = nullptr;                           // sends each finished game's replay (null: none)
};

class GameSurface final : public runtime::MovieSurface {
public:
    // Nothing in `options` is owned; by default silent, with no mute key,
    // no recorder and no pads.
    explicit GameSurface(GameSurfaceOptions options = {});
    ~GameSurface() override;

    // Refuses a movie the game's scripts do not fit, naming every problem.
    QString load(swf::Movie movie) override;
    void advance(int ticks) override;
    // Gets the screens that may come next ready (screen_ahead.h).
    void idle(std::chrono::steady_clock::time_point until) override;
    // Whether that has work left, for the time it is next given.
    bool gettingReady() const;
    void paint(QPainter& painter, const QRectF& target) override;
    QRect changedArea(const QRectF& target, double dpr) override;
    int keyCode(int qtKey) const override;
    void keyDown(int code) override;
    void keyUp(int code) override;
    void releaseAllKeys() override;
    bool controlKey(int qtKey) override;
    void mousePress(QPointF stage) override;
    void mouseRelease(QPointF stage) override;
    void mouseMove(QPointF stage) override;
    // A hand over a button while a click can reach it: in a game of one's
    // own, not paused.
    runtime::Pointer pointer() const override;
    void setHost(runtime::SurfaceHost* host) override;
    // Minimised, the game pauses; losing the focus pauses it unless the
    // play settings say not to.
    void windowLeft(runtime::WindowLeave how) override;

    // Paused, no tick runs (the box's clock stands still), the game's sounds
    // hold where they are, input is ignored and the paused sign shows. The
    // keys held are let go as the pause begins, so a key must be pressed
    // anew after it. A replay pauses as a game does.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void togglePause() { setPaused(!paused_); }
    const StageSigns& signs() const { return signs_; }

    // Watching a replay: plays `replay` from its movie's first tick, as the
    // first start plays the one given in the options (the game in progress
    // ends and is written first), then starts over at the title. False when
    // no movie is loaded or the replay cannot be played on it.
    bool watchReplay(playback::Replay replay);
    // While a replay plays: 1, 2 or 4 ticks a tick of the clock; on to the
    // next screen (title, introduction, match, result) at once and quietly;
    // its end, and a game at the title. The keys 1, 2, 4, N and S do the
    // same, and no key reaches the replayed game.
    void setReplaySpeed(int times);
    int replaySpeed() const { return replaySpeed_; }
    void skipToNextScreen();
    void stopReplay();

    // The view that draws the stage; null before the first load.
    player::render::StageView* view() const { return view_.get(); }
    // The player of the loaded movie; null before the first load and after
    // a refused one.
    player::Player* player() const { return player_.get(); }
    SurfaceMode mode() const { return mode_; }

    // A key held or let go on a game controller. A key the keyboard and a
    // pad both hold goes up when the last of them lets go.
    void padKey(int code, bool down);
    // An action held or let go on a game controller: the movie's key it
    // presses, or the launcher's own (pause, mute) as it goes down.
    void padAction(Action action, bool down);

    // Runs one tick now, as the frame clock would: the replay's events or
    // the pointer move waiting for it first, and the recorder told; while
    // paused, none.
    void tickOnce();

private:
    // Start the movie from its first frame, freshly seeded and recorded, or
    // playing the replay; what the game's scripts find wrong with the movie.
    std::vector<std::string> startGame();
    std::vector<std::string> startReplay();
    // The player of a new start, bound to the game, as player_.
    std::vector<std::string> makePlayer(player::RandomSource& random, bool holdToRise, bool postScores);
    // Hands an event to the player and the recorder.
    void input(const playback::InputEvent& event);
    // The movie is posting its score: what to do once the post is answered.
    std::function<void()> scorePosted(const player::FormFields& fields);
    void flushPointerMove();
    enum class KeySource { Keyboard, Pad };
    void sourceKey(KeySource source, int code, bool down);
    // The launcher's own actions; whether `action` was one.
    bool controlAction(Action action);
    // What a key does, as bound (no bindings: the defaults).
    std::optional<Action> actionForKey(int qtKey) const;
    // What the paused sign says to go on.
    QString howToGoOn() const;
    // The replay played, or stopped: a game at the title.
    void endReplay();
    // Ends the game's recording with `write` (the recorder's nextGame or
    // finish), keeping its record when it was played to its result panel.
    void writeGame(void (ReplayRecorder::*write)());
    // A new best score is told over the stage.
    void tellIfBest(const game::GameOutcome& outcome);
    void showReplaySign();
    // The keys of a replay's controls; whether `qtKey` was one.
    bool replayKey(int qtKey);

    GameSurfaceOptions options_;
    std::optional<playback::Replay> replay_;  // the replay playing
    SurfaceMode mode_ = SurfaceMode::Idle;
    std::shared_ptr<const player::MovieDef> def_;
    std::unique_ptr<player::RandomSource> random_;
    // Pointer moves between two ticks come down to the last one, so the
    // player and the recording see the same events.
    std::optional<QPointF> pendingMove_;
    int lastRootFrame_ = 0;
    std::bitset<256> keyboardHeld_, padHeld_;
    std::unique_ptr<player::HttpFormPoster> poster_;
    // The movie's posts go through it unchanged; a score post's replay
    // follows it to the portal.
    std::unique_ptr<ScorePostWatcher> watcher_;
    std::unique_ptr<player::LoadVarsService> loadVars_;
    std::unique_ptr<player::render::MovieArt> art_;
    std::unique_ptr<player::render::StageView> view_;
    std::unique_ptr<player::Player> player_;
    // The render tree of the last tick, built once per tick that ran.
    const player::RenderNode& tree();
    player::RenderNode tree_;
    std::uint64_t treeTick_ = ~0ull;
    bool firstPaint_ = false;  // for the start-up mark of the movie's first frame on screen

    std::optional<game::GameOutcome> outcome_;  // the game's, once its result panel is up
    runtime::SurfaceHost* host_ = nullptr;
    bool paused_ = false;
    int replaySpeed_ = 1;
    StageSigns signs_;
    ScreenAhead ahead_;
    QObject connections_;  // ends the connections to the settings with the surface
};

}  // namespace kestrimo::launcher
