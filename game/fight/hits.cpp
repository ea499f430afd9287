#include "game/fight/hits.h"

#include <cmath>

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/effects_frames.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent.h"
#include "game/opponents/opponent_frames.h"
#include "game/player/env.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

using namespace hits;

const PunchKind kPunchZ{.energy = 5, .shakes = true, .opponentFrame = opponent_frames::kHitZ};
const PunchKind kPunchX{.energy = 3, .shakes = false, .opponentFrame = opponent_frames::kHitX};

namespace {
constexpr int kEvadeRoll = 100;  // the evade chance is in percent
}  // namespace

PunchBlow::PunchBlow(player::Script* owner)
    : owner_(owner), mc_(owner, "_parent"), zone_(owner, "_parent._parent"), enm_(owner, "_parent._parent.enm"),
      root_(owner, "_parent._parent._parent"), pch_(owner, "_parent._parent.pch") {}

void PunchBlow::contact(const PunchKind& kind, int sca) {
    player::Env& env = owner_->env();
    Opponent& enm = *enm_;
    enm.st = 0;  // whatever it was doing ends with the jump below
    if (enm.banp > env.random(kEvadeRoll)) {
        // Evaded: a sway or a guard at even odds, and nothing else changes.
        enm_.clip().gotoAndStop(env.random(2) * 3 + opponent_frames::kSway);
        return;
    }
    if (mc_->gott == clock_state::kRunning) {
        Arena& zone = *zone_;
        pch_->gotoAndStop(trigger_frames::kSound);
        if (kind.shakes) zone.i = kShakeFrames;
        root_->sco += kPunchScore;
        zone.enme -= kind.energy;
    }
    // The hit clip faces away from the punch; the fourth opponent's clips
    // are drawn at 100 percent where the others' are drawn at 130.
    enm.sca = root_->lv == kLevel4 ? static_cast<int>(std::lround(-sca / kLevel4Ratio)) : -sca;
    enm_.clip().gotoAndStop(kind.opponentFrame);
}

namespace {
// The knockout test of a punch's end frame: an opponent with no energy left
// goes to the referee (not a super knockdown) and the player stays locked.
bool knockOutIfEmpty(Arena& zone, PlayerClip& mc) {
    if (zone.enme > 0) return false;
    zone.wasj = 0;
    mc.ko = knockdown::kFalling;
    zone.enme = 0;
    mc.ilok = 1;
    return true;
}
}  // namespace

void PunchBlow::end() {
    if (!knockOutIfEmpty(*zone_, *mc_)) mc_->ilok = 0;
    mc_.clip().gotoAndStop(player_frames::kStance);
}

namespace {

// The hit reaction: faces by the player clip's `sca`; its blow frame costs
// energy (clock running) and super gauge and shakes the arena; its end
// frame frees the player or signals the knockdown (the opponent's, when a
// punch it cut short had emptied the opponent).
class HitReaction : public player::TimelineScript<HitReaction> {
public:
    void load() { self().setXscale(mc_->sca); }
    void blow();
    void end();

private:
    player::Ref<PlayerClip> mc_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent._parent"};
    player::Ref<Opponent> enm_{this, "_parent._parent.enm"};
};

// The super combo: the backdrop, two blows that cannot be evaded, and the
// hand-over to the cut-in's end script.
class SuperCombo : public player::TimelineScript<SuperCombo> {
public:
    void backdrop() { jmv_->gotoAndPlay(backdrop_frames::kRun); }
    void firstBlow();
    void secondBlow();
    void end();

private:
    // One blow's energy, shake, sound and score.
    void land();
    int facing() { return root_->lv == kLevel4 ? kSuperFacingLevel4 : kSuperFacing; }

    player::Ref<PlayerClip> mc_{this, "_parent"};
    player::Ref<Arena> zone_{this, "_parent._parent"};
    player::Ref<Opponent> enm_{this, "_parent._parent.enm"};
    player::Ref<RootTimeline> root_{this, "_parent._parent._parent"};
    player::Ref<> pch_{this, "_parent._parent.pch"};
    player::Ref<> jmv_{this, "_parent._parent.jmv"};
    player::Ref<> supera_{this, "_parent._parent.supera"};
};

void HitReaction::blow() {
    Arena& zone = *zone_;
    if (zone.jyu < kFullSuperGauge) {  // a full gauge is never reduced
        zone.jyu -= kGaugeCostOfHit;
        if (zone.jyu < 0) zone.jyu = 0;
    }
    zone.i = kShakeFrames;
    if (mc_->gott == clock_state::kRunning) zone.mce -= enm_->powr;
}

void HitReaction::end() {
    Arena& zone = *zone_;
    PlayerClip& mc = *mc_;
    mc.ilok = 0;
    // A landed opponent punch replaces whatever move the player was making.
    // When that was a punch past its contact (the third opponent's short hit
    // clip lets it punch back on the very tick the X punch ends, and its
    // contact runs first, the opponent lying below the player), the punch's
    // end frame never runs and an emptied opponent would stay up below 0.
    // Its knockout test runs here instead. The opponent's energy ran out
    // first, so it goes down first; the player stays up at no less than 0.
    if (mc.ko == knockdown::kUp && zone.nowj == 0 && knockOutIfEmpty(zone, mc)) {
        if (zone.mce < 0) zone.mce = 0;
    } else if (zone.mce <= 0) {  // down: the referee takes over
        mc.mko = knockdown::kFalling;
        mc.ilok = 1;
        zone.mce = 0;
    }
    mc_.clip().gotoAndStop(player_frames::kStance);
}

void SuperCombo::land() {
    Arena& zone = *zone_;
    zone.enme -= kSuperBlowEnergy;
    zone.i = kShakeFrames;
    pch_->gotoAndStop(trigger_frames::kSound);
    root_->sco += kSuperBlowScore;
}

// The hit clip this jump creates loads after this script, so it sees the
// facing set just after the jump.
void SuperCombo::firstBlow() {
    enm_.clip().gotoAndStop(opponent_frames::kHitZ);
    enm_->sca = facing();
    land();
    if (zone_->enme < 0) zone_->enme = 0;
}

void SuperCombo::secondBlow() {
    enm_->sca = -facing();
    enm_.clip().gotoAndStop(opponent_frames::kHitZ);
    land();
    if (zone_->enme <= 0) zone_->enme = 0;
}

void SuperCombo::end() {
    supera_->gotoAndPlay(super_frames::kAfter);
    jmv_->gotoAndStop(backdrop_frames::kRest);
    mc_.clip().gotoAndStop(player_frames::kStance);
}

}  // namespace

void bindHits(player::Bindings& bindings) {
    bindings.bindSymbol<HitReaction>(character::kMoveHit, {{hit_reaction_frames::kBlow, &HitReaction::blow},
                                                           {hit_reaction_frames::kEnd, &HitReaction::end}});
    bindings.bindSymbol<SuperCombo>(character::kMoveSuperCombo,
                                    {{super_combo_frames::kBackdrop, &SuperCombo::backdrop},
                                     {super_combo_frames::kFirstBlow, &SuperCombo::firstBlow},
                                     {super_combo_frames::kSecondBlow, &SuperCombo::secondBlow},
                                     {super_combo_frames::kEnd, &SuperCombo::end}});
}

}  // namespace kestrimo::game
