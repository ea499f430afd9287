#include "game/opponents/opponent_hits.h"

#include <cmath>

#include "game/fight/arena.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent.h"
#include "game/opponents/opponent_frames.h"
#include "game/opponents/roster.h"
#include "game/player/clip.h"

namespace kestrimo::game {

void opponent_hits::contact(player::Ref<PlayerClip>& player, int facing, int level) {
    PlayerClip& mc = *player;
    if (mc.ban == 1) return;  // guarded or swayed: no effect at all
    mc.ilok = 1;
    player.clip().gotoAndStop(player_frames::kHit);
    mc.sca = level == kLevels ? static_cast<int>(std::lround(-facing * kLevel4Ratio)) : -facing;
}

namespace {

// The hit clip of an opponent: faces as the blow left `sca`, feeds the super
// gauge at its gauge frame, and at its end frame frees the opponent.
class OpponentHit : public player::TimelineScript<OpponentHit> {
public:
    void load() { self().setXscale(opponent_->sca); }
    // The super attack's own blows feed nothing.
    void gauge() {
        Arena& zone = *zone_;
        if (zone.nowj != 0) return;
        zone.jyu += opponent_hits::kGaugeGift;
        if (zone.jyu > kFullSuperGauge) zone.jyu = kFullSuperGauge;
    }
    // During the super attack the opponent stays held until its end script.
    void end() {
        if (zone_->nowj == 0) opponent_->st = 1;
        opponent_.clip().gotoAndStop(opponent_frames::kIdle);
    }

private:
    player::Ref<Opponent> opponent_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent._parent"};
};

}  // namespace

void bindOpponentHits(player::Bindings& bindings) {
    for (const OpponentClips& clips : kOpponentClips) {
        bindings.bindSymbol<OpponentHit>(
            clips.hit.id, {{clips.gaugeFrame, &OpponentHit::gauge}, {clips.hit.frames, &OpponentHit::end}});
    }
}

}  // namespace kestrimo::game
