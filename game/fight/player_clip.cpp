#include "game/fight/player_clip.h"

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/arena_frames.h"
#include "game/fight/effects_frames.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent.h"
#include "game/opponents/opponent_frames.h"
#include "game/player/clip.h"
#include "game/player/env.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

void bindPlayerClip(player::Bindings& bindings) {
    bindings.bindSymbol<PlayerClip>(character::kPlayerClip, {{player_frames::kStance, player::stops}});
    bindings.bindPlacement<PlayerClip>({character::kArena, arena_depths::kPlayer, character::kPlayerClip},
                                       {.load = &PlayerClip::placed, .enterFrame = &PlayerClip::everyTick});
}

// Held until the fight call frees the player and starts the clock.
void PlayerClip::placed() {
    ilok = 1;
    gott = clock_state::kStopped;
    tt = 0;
    maxtt = kFirstRoundBreak;
    ko = knockdown::kUp;
    i = 0;
    retr = kFirstMashDrain;
    ka = ks = kd = kl = kr = 0;
    zone_->retrt = 0;
}

void PlayerClip::everyTick() {
    refereeSteps();
    keyStep();
}

bool PlayerClip::firstDown(player::KeyCode key, int& counter) {
    if (!env().isDown(key)) {
        counter = 0;
        return false;
    }
    return ++counter == 1;
}

// One move per key press: a move starts only on the first tick its key is
// seen down while the player is free. Every key is looked at in a fixed
// order, whatever an earlier one started, so that of keys first pressed on
// the same tick the last in the order shows.
void PlayerClip::keyStep() {
    if (ilok != 0) return;
    if (firstDown(player::KeyCode::Z, ka)) {
        ilok = 1;
        enm_->ay = 1;
        self().gotoAndStop(player_frames::kPunchZ);
    }
    if (firstDown(player::KeyCode::X, ks)) {
        ilok = 1;
        enm_->ay = 1;
        self().gotoAndStop(player_frames::kPunchX);
    }
    if (firstDown(player::KeyCode::C, kd)) {
        ilok = 1;
        ban = 1;
        self().gotoAndStop(player_frames::kGuard);
    }
    if (firstDown(player::KeyCode::Left, kl)) {
        ban = 1;
        ilok = 1;
        sca = kFacingLeft;
        self().gotoAndStop(player_frames::kSway);
    }
    // The super attack: no key counter, so a Space held down fires it on the
    // first tick the gauge is full while the player is free. A move started
    // earlier in this tick comes first (its end frame would free the player
    // in the middle of the super attack, and a move then started would cut
    // the combo off before the attack's end), so the super waits for the
    // next free tick; and once it fires, no sway starts after it.
    bool superFired = false;
    if (env().isDown(player::KeyCode::Space) && zone_->jyu == kFullSuperGauge && ilok == 0) {
        superFired = true;
        gott = clock_state::kStopped;
        supera_->gotoAndPlay(super_frames::kStart);
        zone_->jyu = 0;
        enm_->st = 0;
        enm_.clip().gotoAndStop(opponent_frames::kIdle);
        ilok = 1;
    }
    if (firstDown(player::KeyCode::Right, kr) && !superFired) {
        ban = 1;
        ilok = 1;
        sca = kFacingRight;
        self().gotoAndStop(player_frames::kSway);
    }
}

}  // namespace kestrimo::game
