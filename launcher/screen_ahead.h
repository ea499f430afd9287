// The next screens got ready while the one shown waits. Each time the game
// comes to a new screen (the root timeline moves to another frame), a look
// ahead (playback/look_ahead.h) plays on from there every way the game can
// go, and the stage view makes ready, in the window's spare time between
// frames, what those ways show: so the first frames of the screen that
// comes cost what any other frame does.
//
// It keeps the input the game was given, to catch its own players up.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/player/movie.h"
#include "game/player/player.h"
#include "game/player/render_tree.h"
#include "playback/look_ahead.h"
#include "playback/playback.h"

namespace kestrimo::player::render {
class StageView;
}

namespace kestrimo::launcher {

class ScreenAhead {
public:
    using Clock = std::chrono::steady_clock;

    // A game of the player's own, played with `random` (a random mode of
    // the input scripts, "seed:N").
    void startGame(std::shared_ptr<const player::MovieDef> movie, std::string random, bool holdToRise);
    // A recorded game: its future is its input.
    void startReplay(std::shared_ptr<const player::MovieDef> movie, const playback::InputScript& input);
    // Nothing to look ahead for (no movie, or the game stopped).
    void stop();

    // An event handed to the game before its tick `tick`.
    void event(long tick, const playback::InputEvent& event);
    // After each tick the game ran; `view` (null: none yet) is told of a
    // new screen.
    void ticked(player::Player& game, player::render::StageView* view);
    // Spare time until `until`: looks ahead, then has `view` make ready
    // what the look ahead showed.
    void idle(Clock::time_point until, player::render::StageView& view);

    // Whether there is looking ahead still to do, or frames it showed that
    // the view has not taken yet.
    bool busy() const { return started_ || look_ != nullptr || !shown_.empty(); }

private:
    std::shared_ptr<const player::MovieDef> movie_;
    playback::InputScript input_;
    bool known_ = false;
    long now_ = 0;
    int screen_ = 0;            // the root's frame at the last tick
    bool firstScreen_ = false;  // the screen shown now is the movie's first
    long changedAt_ = -1;       // the tick it came on, until its first frames are past
    bool started_ = false;      // a look ahead is wanted from this screen
    long startAt_ = 0;          // not before this tick (a recorded game's next screen is far)
    bool working_ = false;      // a look ahead or its work is under way
    std::unique_ptr<playback::LookAhead> look_;
    std::vector<playback::LookAhead::Shown> shown_;  // frames looked ahead, not yet handed to the view
};

}  // namespace kestrimo::launcher
