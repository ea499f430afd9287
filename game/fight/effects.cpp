#include "game/fight/effects.h"

#include <array>
#include <string_view>

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/effects_frames.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent.h"
#include "game/player/clip.h"
#include "game/player/refs.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {

// `pch`: frame 2 starts the hit sound and goes straight back to frame 1, so
// every call plays it once.
class HitTrigger : public player::TimelineScript<HitTrigger> {
public:
    void rewind() { self().gotoAndStop(trigger_frames::kReady); }
};

// `cnm`: the count as two digits while somebody is down. Frame 1 holds the
// display's own digit routine; its digits `tim2` call it every tick.
class CountDisplay : public player::TimelineScript<CountDisplay> {
public:
    player::Var<int> i{this, "i"};  // the digit counter of its own routine
    // As the root's routine: `ints` on the digits b0 to b<legs - 1> of the
    // child named `tgt`, leading zeros shown.
    void numv(int ints, std::string_view tgt, int legs) { showDigits(self().child(tgt), ints, legs, i); }
};

// `tim2` inside `cnm`: shows the arena's `cnt`.
class CountDigits : public player::TimelineScript<CountDigits> {
public:
    void show() { display_->numv(zone_->cnt, "tim2", 2); }

private:
    player::Ref<CountDisplay> display_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent._parent"};
};

// The mash gauge's mask: as wide as the arena's `retrt` says, in percent.
class MashGaugeMask : public player::TimelineScript<MashGaugeMask> {
public:
    void follow() { self().setXscale(zone_->retrt); }

private:
    player::Ref<Arena> zone_{this, "_parent._parent"};
};

// `supera`: the cut-in over the whole stage, then the player's combo, then
// the end script that knocks the opponent down or gives the fight back.
class SuperCutIn : public player::TimelineScript<SuperCutIn> {
public:
    void start() {
        zone_->nowj = 1;
        mbgm_->gotoAndStop(match_music_frames::kOff);
    }
    void toCombo() {
        mc_.clip().gotoAndStop(player_frames::kSuperCombo);
        self().gotoAndStop(super_frames::kRest);
    }
    void skip() { self().gotoAndStop(super_frames::kEnd); }
    // A knocked-out opponent goes to the referee as a super knockdown; one
    // still standing decides again, and the player and the clock go on.
    void end() {
        zone_->nowj = 0;
        mbgm_->gotoAndStop(match_music_frames::kOn);
        if (zone_->enme == 0) {
            zone_->wasj = 1;
            mc_->ko = knockdown::kFalling;
            mc_->ilok = 1;
        } else {
            enm_->st = 1;
            mc_->ilok = 0;
            mc_->gott = clock_state::kRunning;
        }
    }

private:
    player::Ref<Arena> zone_{this, "_parent"};
    player::Ref<PlayerClip> mc_{this, "_parent.mc"};
    player::Ref<Opponent> enm_{this, "_parent.enm"};
    player::Ref<> mbgm_{this, "_parent._parent.mbgm"};
};

}  // namespace

void bindEffects(player::Bindings& bindings) {
    namespace ch = character;
    bindings.bindSymbol<HitTrigger>(
        ch::kHitTrigger, {{trigger_frames::kReady, player::stops}, {trigger_frames::kSound, &HitTrigger::rewind}});
    // `cns` and `tmup`: frame 2 starts the sound and plays on into frame 1,
    // which stops.
    bindings.bindStops(ch::kCountTrigger, {trigger_frames::kReady});
    bindings.bindStops(ch::kBellTrigger, {trigger_frames::kReady});
    // `jmv`: rests on frame 1; once played it runs to its last frame and stops.
    bindings.bindStops(ch::kBackdrop, {backdrop_frames::kRest, backdrop_frames::kLast});
    bindings.bindSymbol<CountDisplay>(ch::kCountDisplay, {{overlay_frames::kHidden, player::stops}});
    bindings.bindSymbol<CountDigits>(ch::kCountDigits);
    bindings.bindPlacement<CountDigits>({ch::kCountDisplay, count_display_depths::kDigits, ch::kCountDigits},
                                        {.enterFrame = &CountDigits::show});
    // `grog`: the mash gauge while the player is down.
    bindings.bindStops(ch::kMashGauge, {overlay_frames::kHidden});
    bindings.bindSymbol<MashGaugeMask>(ch::kMashGaugeMask);
    bindings.bindPlacement<MashGaugeMask>({ch::kMashGauge, mash_gauge_depths::kMask, ch::kMashGaugeMask},
                                          {.enterFrame = &MashGaugeMask::follow});
    bindings.bindSymbol<SuperCutIn>(ch::kSuperCutIn, {{super_frames::kRest, player::stops},
                                                      {super_frames::kStart, &SuperCutIn::start},
                                                      {super_frames::kToCombo, &SuperCutIn::toCombo},
                                                      {super_frames::kSkip, &SuperCutIn::skip},
                                                      {super_frames::kEnd, &SuperCutIn::end}});
}

}  // namespace kestrimo::game
