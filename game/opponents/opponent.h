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
    player::Var<int> st{this, "st"};      // 1 while it stands free on frame 1, counting towards its next decision
    player::Var<int> i{this, "i"};        // idle counter, 0 to pan
    player::Var<int> pan{this, "pan"};    // ticks between two decisions
    player::Var<int> ay{this, "ay"};      // 1 once the player has started a punch since its last sway or guard ended
    player::Var<int> powr{this, "powr"};  // energy the player loses to one landed punch
    player::Var<int> maxe{this, "maxe"};  // full energy
    player::Var<int> movp{this, "movp"};  // chance in percent that a decision acts
    player::Var<int> attp{this, "attp"};  // chance in percent that an action is a punch
    player::Var<int> banp{this, "banp"};  // chance in percent that a player's punch is evaded
    player::Var<int> spdp{this, "spdp"};  // hurry threshold: a roll above it brings the next decision on the next tick
    player::Var<int> wit{this, "wit"};    // time-up hold: while 1, frame 1 leaves st at 0
    player::Var<int> sca{this, "sca"};    // facing of the next hit clip, in percent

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
