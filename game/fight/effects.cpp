#include "game/fight/effects.h"

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

void CountDisplay::numv(int ints, std::string_view tgt, int legs) { showDigits(self().child(tgt), ints, legs, i); }

void CountDigits::show() { display_->numv(zone_->cnt, "tim2", 2); }

void MashGaugeMask::follow() { self().setXscale(zone_->retrt); }

void SuperCutIn::start() {
    zone_->nowj = 1;
    mbgm_->gotoAndStop(match_music_frames::kOff);
}

void SuperCutIn::toCombo() {
    mc_.clip().gotoAndStop(player_frames::kSuperCombo);
    self().gotoAndStop(super_frames::kRest);
}

// A knocked-out opponent goes to the referee as a super knockdown; one still
// standing decides again, and the player and the clock go on.
void SuperCutIn::end() {
    zone_->nowj = 0;
    mbgm_->gotoAndStop(match_music_frames::kOn);
    if (zone_->enme == 0) {
        zone_->wasj = 1;
        mc_->ko = 1;
        mc_->ilok = 1;
    } else {
        enm_->st = 1;
        mc_->ilok = 0;
        mc_->gott = 1;
    }
}

void bindEffects(player::Bindings& bindings) {
    bindings.bindSymbol<HitTrigger>(character::kHitTrigger);
    bindings.bindSymbol<SoundTrigger>(character::kCountTrigger);
    bindings.bindSymbol<SoundTrigger>(character::kBellTrigger);
    bindings.bindSymbol<Backdrop>(character::kBackdrop);
    bindings.bindSymbol<CountDisplay>(character::kCountDisplay);
    bindings.bindSymbol<CountDigits>(character::kCountDigits);
    bindings.bindPlacement<CountDigits>(
        {character::kCountDisplay, count_display_depths::kDigits, character::kCountDigits},
        {.enterFrame = &CountDigits::show});
    bindings.bindSymbol<MashGauge>(character::kMashGauge);
    bindings.bindSymbol<MashGaugeMask>(character::kMashGaugeMask);
    bindings.bindPlacement<MashGaugeMask>({character::kMashGauge, mash_gauge_depths::kMask, character::kMashGaugeMask},
                                          {.enterFrame = &MashGaugeMask::follow});
    bindings.bindSymbol<SuperCutIn>(character::kSuperCutIn);
}

}  // namespace kestrimo::game
