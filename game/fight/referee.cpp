#include "game/fight/referee.h"
#include "game/fight/player_frames.h"

#include "game/fight/arena.h"
#include "game/fight/effects_frames.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/opponents/opponent_frames.h"
#include "game/player/env.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

using namespace referee;

// The referee's steps run first in the player clip's handler, before the
// key step, so that what they do to `ilok` counts in this tick.
void PlayerClip::refereeSteps() { referee_.run(*this); }

Referee::Referee(player::Script* owner)
    : zone_(owner, "_parent"), enm_(owner, "_parent.enm"), root_(owner, "_parent._parent"), cnm_(owner, "_parent.cnm"),
      grog_(owner, "_parent.grog"), cns_(owner, "_parent.cns"), tmup_(owner, "_parent.tmup"),
      ovm_(owner, "_parent._parent.ovm"), kom_(owner, "_parent._parent.kom"), rrr_(owner, "_parent._parent.rrr") {}

// The nine steps in their order; each sees what the ones before it left in
// this tick, so a boxer who goes down is set up and counted in one tick.
void Referee::run(PlayerClip& mc) {
    timeUpHold(mc);
    playerFalling(mc);
    playerCounting(mc);
    playerRising(mc);
    opponentFalling(mc);
    opponentCounting(mc);
    opponentRising(mc);
    clock(mc);
    roundBreak(mc);
}

void Referee::timeUpHold(PlayerClip& mc) {
    if (mc.wit == 1) mc.ilok = 1;
}

void Referee::playerFalling(PlayerClip& mc) {
    if (mc.mko != knockdown::kFalling) return;
    cnm_->gotoAndStop(overlay_frames::kShown);
    mc.gott = clock_state::kStopped;
    grog_->gotoAndStop(overlay_frames::kShown);
    enm_->st = 0;
    enm_.clip().gotoAndStop(opponent_frames::kIdle);
    mc.self().gotoAndStop(player_frames::kDazed);
    mc.mko = knockdown::kCounting;
    mc.dcnt = kPlayerCount;
}

void Referee::playerCounting(PlayerClip& mc) {
    if (mc.mko != knockdown::kCounting) return;
    Arena& zone = *zone_;
    count(mc);
    zone.retrt -= mc.retr;
    if (zone.retrt < 0) zone.retrt = 0;
    if (mc.env().isDown(player::KeyCode::Space)) {
        ++mc.ks;
        if (mc.ks == 1) {
            zone.retrt += kMashPerPress;
            if (zone.retrt >= kMashTarget) {  // up: the Rising phase begins
                grog_->gotoAndStop(overlay_frames::kHidden);
                cnm_->gotoAndStop(overlay_frames::kHidden);
                resumeClock(mc);
                zone.retrt = 0;
                zone.cnt = 0;
                mc.self().gotoAndStop(player_frames::kStance);
                ++mc.retr;
                mc.ks = 0;
                mc.i = 0;
                mc.mko = knockdown::kRising;
            }
        }
    } else {
        mc.ks = 0;
    }
    if (mc.i == mc.dcnt) {  // counted out: the game is over
        grog_->gotoAndStop(overlay_frames::kHidden);
        cnm_->gotoAndStop(overlay_frames::kHidden);
        ovm_->gotoAndPlay(game_over_frames::kStart);
        mc.i = 0;
        mc.mko = knockdown::kUp;
    }
}

// The Rising phase ends at 50 energy. In a round break the refill adds to
// the same energy, so it can step past 50: at 50 or more it ends. After the
// bell the fight call frees both boxers, not the end of Rising.
void Referee::playerRising(PlayerClip& mc) {
    if (mc.mko != knockdown::kRising) return;
    Arena& zone = *zone_;
    ++zone.mce;
    if (zone.mce < kPlayerRisingTarget) return;
    mc.mko = knockdown::kUp;
    if (mc.wit == 1) return;
    mc.ilok = 0;
    enm_->st = 1;
}

void Referee::opponentFalling(PlayerClip& mc) {
    if (mc.ko != knockdown::kFalling) return;
    Arena& zone = *zone_;
    RootTimeline& root = *root_;
    mc.gott = clock_state::kStopped;
    cnm_->gotoAndStop(overlay_frames::kShown);
    --zone.enml;
    enm_->st = 0;
    enm_.clip().gotoAndStop(opponent_frames::kDown);
    mc.ko = knockdown::kCounting;
    mc.dcnt = kOpponentCount;
    root.sco += kKnockdownAward;
    if (zone.wasj == 1) {
        root.sco += kSuperKnockdownAward;
        mc.dcnt += kSuperCountExtra;
    }
    mc.dcnt += mc.env().random(kOpponentCountSpread);
    if (zone.enml == 0) mc.dcnt = kFinalCount;
}

void Referee::opponentCounting(PlayerClip& mc) {
    if (mc.ko != knockdown::kCounting) return;
    count(mc);
    if (mc.i != mc.dcnt) return;
    Arena& zone = *zone_;
    cnm_->gotoAndStop(overlay_frames::kHidden);
    zone.cnt = 0;
    if (zone.enml == 0) {  // the final knockout
        root_->sco += kFinalKnockoutAward;
        mc.self().gotoAndStop(player_frames::kVictory);
        mc.ko = knockdown::kUp;
        kom_->gotoAndPlay(knockout_frames::kStart);
    } else {
        mc.ko = knockdown::kRising;
        mc.rec = zone.wasj == 1 ? kSuperRisingTarget : kOpponentRisingTarget;
        enm_.clip().gotoAndStop(opponent_frames::kIdle);
    }
    mc.i = 0;
}

// The opponent refills from 0 by a point a tick; the fight resumes when it
// reaches its target.
void Referee::opponentRising(PlayerClip& mc) {
    if (mc.ko != knockdown::kRising) return;
    Arena& zone = *zone_;
    ++zone.enme;
    if (zone.enme < mc.rec) return;
    mc.ko = knockdown::kUp;
    resumeClock(mc);
    if (mc.wit == 1) return;
    mc.ilok = 0;
    enm_->st = 1;
}

void Referee::clock(PlayerClip& mc) {
    if (mc.gott != clock_state::kRunning) return;
    if (++mc.tt < player::kTicksPerSecond) return;  // the clock ticks off seconds
    mc.tt = 0;
    Arena& zone = *zone_;
    if (--zone.times != 0) return;
    // The bell: the round is over; both boxers are held until the fight call.
    tmup_->gotoAndPlay(trigger_frames::kSound);
    mc.gott = clock_state::kRoundBreak;
    mc.wit = 1;
    mc.ilok = 1;
    Opponent& enm = *enm_;
    enm.st = 0;
    enm.wit = 1;
}

void Referee::roundBreak(PlayerClip& mc) {
    if (mc.gott != clock_state::kRoundBreak) return;
    Arena& zone = *zone_;
    ++mc.tt;
    ++zone.enme;
    ++zone.mce;
    const int maxe = enm_->maxe;
    if (zone.enme > maxe) zone.enme = maxe;
    if (zone.mce > kFullEnergy) zone.mce = kFullEnergy;
    if (mc.tt < mc.maxtt) return;
    mc.maxtt -= kBreakShortening;
    if (mc.maxtt < kShortestBreak) mc.maxtt = kShortestBreak;
    mc.tt = 0;
    mc.gott = clock_state::kStopped;
    zone.times = kRoundSeconds;
    ++root_->rond;
    rrr_->gotoAndStop(round_frames::kPrompt);
}

void Referee::count(PlayerClip& mc) {
    ++mc.i;
    if (mc.i % kFramesPerCount != 0) return;
    Arena& zone = *zone_;
    if (zone.cnt < kCountSoundLimit) cns_->gotoAndPlay(trigger_frames::kSound);
    ++zone.cnt;
}

// Before the bell the clock runs again. After it (the time-up hold is on) a
// knockdown has cut the round break short: the break goes on where it
// stopped while the round's seconds are spent, and once the break is over
// the clock waits stopped for the fight call, which starts the next round.
void Referee::resumeClock(PlayerClip& mc) {
    if (mc.wit != 1) {
        mc.gott = clock_state::kRunning;
        return;
    }
    mc.gott = zone_->times == 0 ? clock_state::kRoundBreak : clock_state::kStopped;
}

}  // namespace kestrimo::game
