// What the coming ticks of a game would show, worked out on players of its
// own that play the same game from its start: the input so far, then, for
// each way the game can go on from here, what that way shows. So a window
// can get the next screen's drawings ready while the screen before waits.
//
// The ways on: each button of the game's catalogue clicked now and on every
// tick after until the screen changes (a button that is not there, or not
// yet listening, takes no clicks), and the game left alone. Each way is
// played on a fresh player, caught up from tick 1, which costs little (a
// tick is about a microsecond) and needs nothing of the game's own player.
// The work is done a little at a time (step), to fit between frames.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/player/movie.h"
#include "game/player/player.h"
#include "game/player/render_tree.h"
#include "playback/playback.h"

namespace kestrimo::playback {

class LookAhead {
public:
    using Clock = std::chrono::steady_clock;

    struct Game {
        std::shared_ptr<const player::MovieDef> movie;
        std::string random;  // the game's random mode ("seed:N")
        bool holdToRise = false;
        InputScript input;  // what the game was given so far, by tick
        long now = 0;       // the ticks the game has run
    };
    // How far each way is followed: up to `untilChange` ticks for the
    // screen (the root timeline's frame) to change, then the `shown` ticks
    // of the new screen, whose pictures are kept. A way that changes no
    // screen in reach shows nothing.
    struct Reach {
        int untilChange = 60;
        int shown = 60;
    };
    // A recorded game's future is known: `known` plays its input on, the
    // one way there is.
    LookAhead(Game game, Reach reach, bool known = false);
    ~LookAhead();

    enum class State {
        Working,
        Done,
        Failed,  // the game does not bind to its movie, or its random mode is unknown
    };
    State state() const { return state_; }

    // A future frame: its render tree, and how many ticks it comes after
    // the screen last changed (0: a new screen's first frame).
    struct Shown {
        player::RenderNode tree;
        int sinceChange = 0;
    };
    // Plays on until `until`, until every way is done or until `most`
    // frames have been added to `out`, adding the frames shown.
    State step(Clock::time_point until, std::vector<Shown>& out, std::size_t most = SIZE_MAX);
    // How many ticks from now the way played now changes the screen, once
    // it has (a recorded game's one way: when its next screen comes).
    std::optional<long> changeIn() const { return changedAt_ < 0 ? std::nullopt : std::optional<long>(changedAt_); }

    // The ways on, and the one being played.
    std::size_t ways() const { return ways_.size(); }
    std::size_t way() const { return way_; }

private:
    struct Way {
        std::optional<std::pair<double, double>> click;  // none: left alone
    };
    bool startWay();

    Game game_;
    Reach reach_;
    bool known_;
    State state_ = State::Working;
    std::vector<Way> ways_;
    std::size_t way_ = 0;
    std::unique_ptr<player::RandomSource> random_;
    std::unique_ptr<player::Player> player_;
    long ahead_ = 0;       // ticks of this way past now
    int firstFrame_ = 0;   // the root's frame at now
    long changedAt_ = -1;  // the tick past now the screen changed on
    int lastFrame_ = 0;    // the root's frame at the last tick
    long lastChange_ = 0;  // the tick past now it last changed on
};

}  // namespace kestrimo::playback
