// The opponent clip (`e1` to `e4`; the level's one answers to `enm`): the
// opponent record, its frame-1 script and the behaviour handler the arena
// gives it; and its pose clips, which hand control back at their end frames.
#pragma once

#include <array>

#include "game/player/bindings.h"
#include "game/player/script.h"

namespace kestrimo::game {

class Opponent : public player::TimelineScript<Opponent> {
public:
    int st = 0;    // 1 while it stands free on frame 1, counting towards its next decision
    int i = 0;     // idle counter, 0 to pan
    int pan = 0;   // ticks between two decisions
    int ay = 0;    // 1 once the player has started a punch since its last sway or guard ended
    int powr = 0;  // energy the player loses to one landed punch
    int maxe = 0;  // full energy
    int movp = 0;  // chance in percent that a decision acts
    int attp = 0;  // chance in percent that an action is a punch
    int banp = 0;  // chance in percent that a player's punch is evaded
    int spdp = 0;  // hurry threshold: a roll above it brings the next decision on the next tick
    int wit = 0;   // time-up hold: while 1, frame 1 leaves st at 0
    int sca = 0;   // facing of the next hit clip, in percent

    static auto fields() {
        using F = player::Field<Opponent>;
        return std::array{F{"st", &Opponent::st},     F{"i", &Opponent::i},       F{"pan", &Opponent::pan},
                          F{"ay", &Opponent::ay},     F{"powr", &Opponent::powr}, F{"maxe", &Opponent::maxe},
                          F{"movp", &Opponent::movp}, F{"attp", &Opponent::attp}, F{"banp", &Opponent::banp},
                          F{"spdp", &Opponent::spdp}, F{"wit", &Opponent::wit},   F{"sca", &Opponent::sca}};
    }
    // The behaviour handler: waits `pan` ticks while free, then rolls
    // whether and how to act. The arena assigns it at set-up.
    void behave();

private:
    friend void bindOpponents(player::Bindings& bindings);
    void idle();
};

// Binds the four opponents and their pose clips.
void bindOpponents(player::Bindings& bindings);

}  // namespace kestrimo::game
