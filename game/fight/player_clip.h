// The player clip `mc`: the numbers of the referee and of the key step, the
// handlers of its placement in the arena (start values; each tick the
// referee's steps, then the key step) and its frame 1, which stops.
#pragma once

#include <array>

#include "game/fight/arena.h"
#include "game/fight/referee.h"
#include "game/opponents/opponent.h"
#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"
#include "game/player/services/keys.h"

namespace kestrimo::game {

class PlayerClip : public player::TimelineScript<PlayerClip> {
public:
    player::Var<int> ilok{this, "ilok"};    // input lock: while 1 no key starts a move
    player::Var<int> gott{this, "gott"};    // clock state (clock_state::)
    player::Var<int> tt{this, "tt"};        // ticks of the round clock, or of the round break
    player::Var<int> maxtt{this, "maxtt"};  // length of the next round break, in ticks
    player::Var<int> wit{this, "wit"};      // time-up hold
    player::Var<int> mko{this, "mko"};      // the player's knockdown stage (knockdown::)
    player::Var<int> ko{this, "ko"};        // the opponent's knockdown stage (knockdown::)
    player::Var<int> i{this, "i"};          // count timer: ticks since the current knockdown began
    player::Var<int> dcnt{this, "dcnt"};    // length of the current count, in ticks
    player::Var<int> rec{this, "rec"};      // energy the opponent refills to before the fight goes on
    player::Var<int> retr{this, "retr"};    // mash gauge drain, points a tick
    // Ticks Z, X (and Space while down), C, Left and Right are held.
    player::Var<int> ka{this, "ka"};
    player::Var<int> ks{this, "ks"};
    player::Var<int> kd{this, "kd"};
    player::Var<int> kl{this, "kl"};
    player::Var<int> kr{this, "kr"};
    player::Var<int> ban{this, "ban"};  // guard flag: while 1 the opponent's punches do not land
    player::Var<int> sca{this, "sca"};  // facing of the sway and of the hit reaction, in percent

private:
    friend void bindPlayerClip(player::Bindings& bindings);
    void placed();
    void everyTick();
    // The referee's steps (knockdowns, counts, clock, round break), run
    // before the key step so that what they do to `ilok` counts this tick.
    void refereeSteps();
    void keyStep();
    // Counts `counter` up while `key` is down, back to 0 when it is up;
    // true on the first tick it is seen down.
    bool firstDown(player::KeyCode key, int& counter);

    player::Ref<Arena> zone_{this, "_parent"};
    player::Ref<Opponent> enm_{this, "_parent.enm"};
    player::Ref<> supera_{this, "_parent.supera"};
    Referee referee_{this};
};

void bindPlayerClip(player::Bindings& bindings);

}  // namespace kestrimo::game
