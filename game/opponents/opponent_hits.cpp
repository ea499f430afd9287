/*
 * Carries out both sides of a blow. A contact frame throws an unguarded player into its hit
 * reaction; the opponent's hit clip takes its mirror scale on load, feeds the gauge at one frame
 * and puts the opponent back on its idle frame at its last. The template supplies just the level's
 * frames and clip id.
 */
#include "game/opponents/opponent_hits.h"

#include <cmath>

#include "game/fight/arena.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace opponent_hits {

void contact(player::Ref<PlayerClip>& player, int facing, int level) {
    PlayerClip& mc = *player;
    if (mc.ban == 1) return;  // guarded or swayed: no effect at all
    mc.ilok = 1;
    player.clip().gotoAndStop(player_frames::kHit);
    // At level 4 a facing of 100 becomes lround(-130.0) = -130, where a bare cast could cut a
    // product just short of 130 to 129. At the other levels 130 simply becomes -130.
    mc.sca = level == kLevels ? static_cast<int>(std::lround(-facing * kLevel4Ratio)) : -facing;
}

// The super attack's own blows feed nothing.
void gaugeFrame(Arena& zone) {
    if (zone.nowj != 0) return;
    zone.jyu += kGaugeGift;
    if (zone.jyu > kFullSuperGauge) zone.jyu = kFullSuperGauge;
}

// During the super attack the opponent stays held until its end script.
void endFrame(Arena& zone, Opponent& opponent, player::Clip& opponentClip) {
    if (zone.nowj == 0) opponent.st = 1;
    opponentClip.gotoAndStop(opponent_frames::kIdle);
}

}  // namespace opponent_hits

template <int Level>
void OpponentHit<Level>::load() {
    this->self().setXscale(opponent_->sca);
}

template <int Level>
void OpponentHit<Level>::gauge() {
    opponent_hits::gaugeFrame(*zone_);
}

template <int Level>
void OpponentHit<Level>::end() {
    opponent_hits::endFrame(*zone_, *opponent_, opponent_.clip());
}

namespace {
template <int Level>
void bindHit(player::Bindings& bindings) {
    bindings.bindSymbol<OpponentHit<Level>>(opponentClips(Level).hit.id);
}
}  // namespace

void bindOpponentHits(player::Bindings& bindings) {
    bindHit<1>(bindings);
    bindHit<2>(bindings);
    bindHit<3>(bindings);
    bindHit<4>(bindings);
}

}  // namespace kestrimo::game
