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
    int ilok = 0;                                // input lock: while 1 no key starts a move
    int gott = 0;                                // clock state (clock_state::)
    int tt = 0;                                  // ticks of the round clock, or of the round break
    int maxtt = 0;                               // length of the next round break, in ticks
    int wit = 0;                                 // time-up hold
    int mko = 0;                                 // the player's knockdown stage (knockdown::)
    int ko = 0;                                  // the opponent's knockdown stage (knockdown::)
    int i = 0;                                   // count timer: ticks since the current knockdown began
    int dcnt = 0;                                // length of the current count, in ticks
    int rec = 0;                                 // energy the opponent refills to before the fight goes on
    int retr = 0;                                // mash gauge drain, points a tick
    int ka = 0, ks = 0, kd = 0, kl = 0, kr = 0;  // ticks Z, X (and Space while down), C, Left, Right are held
    int ban = 0;                                 // guard flag: while 1 the opponent's punches do not land
    int sca = 0;                                 // facing of the sway and of the hit reaction, in percent

    static auto fields() {
        using F = player::Field<PlayerClip>;
        return std::array{F{"ilok", &PlayerClip::ilok},   F{"gott", &PlayerClip::gott}, F{"tt", &PlayerClip::tt},
                          F{"maxtt", &PlayerClip::maxtt}, F{"wit", &PlayerClip::wit},   F{"mko", &PlayerClip::mko},
                          F{"ko", &PlayerClip::ko},       F{"i", &PlayerClip::i},       F{"dcnt", &PlayerClip::dcnt},
                          F{"rec", &PlayerClip::rec},     F{"retr", &PlayerClip::retr}, F{"ka", &PlayerClip::ka},
                          F{"ks", &PlayerClip::ks},       F{"kd", &PlayerClip::kd},     F{"kl", &PlayerClip::kl},
                          F{"kr", &PlayerClip::kr},       F{"ban", &PlayerClip::ban},   F{"sca", &PlayerClip::sca}};
    }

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
