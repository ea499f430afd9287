#include "game/fight/moves.h"

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/player/clip.h"
#include "game/player/env.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {

// 130 or -130 at even odds.
int rollFacing(player::Env& env) { return kFacingLeft - env.random(2) * (kFacingLeft - kFacingRight); }

// The end of a move: input free again, back to the stance.
void handBack(PlayerClip& mc, player::Clip& mcClip) {
    mc.ilok = 0;
    mcClip.gotoAndStop(player_frames::kStance);
}

}  // namespace

void bindMoves(player::Bindings& bindings) {
    bindings.bindSymbol<SwayMove>(character::kMoveSway);
    bindings.bindSymbol<GuardMove>(character::kMoveGuard);
    bindings.bindSymbol<PunchZMove>(character::kMovePunchZ);
    bindings.bindSymbol<PunchXMove>(character::kMovePunchX);
    bindings.bindSymbol<VictoryPose>(character::kMoveVictory);
}

void SwayMove::load() { self().setXscale(mc_->sca); }
void SwayMove::guardOff() { mc_->ban = 0; }
void SwayMove::end() { handBack(*mc_, mc_.clip()); }

void GuardMove::guardOff() { mc_->ban = 0; }
void GuardMove::end() { handBack(*mc_, mc_.clip()); }

void PunchZMove::load() {
    sca = rollFacing(env());
    self().setXscale(sca);
}

void PunchXMove::load() {
    sca = rollFacing(env());
    self().setXscale(sca);
}

void VictoryPose::rest() { self().stop(); }

}  // namespace kestrimo::game
