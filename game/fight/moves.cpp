#include "game/fight/moves.h"

#include "game/characters.h"
#include "game/fight/fight_state.h"
#include "game/fight/hits.h"
#include "game/fight/player_clip.h"
#include "game/fight/player_frames.h"
#include "game/player/clip.h"
#include "game/player/refs.h"

namespace kestrimo::game {

namespace {

// The end of a move: input free again, back to the stance.
void handBack(player::Ref<PlayerClip>& mc) {
    mc->ilok = 0;
    mc.clip().gotoAndStop(player_frames::kStance);
}

// The sway (faces by the player clip's `sca`: 130 leans left, -130 mirrors
// it) and the guard: the player is protected until the guard-off frame.
class Evasion : public player::TimelineScript<Evasion> {
public:
    void faceAsPlayer() { self().setXscale(mc_->sca); }
    void guardOff() { mc_->ban = 0; }
    void end() { handBack(mc_); }

private:
    player::Ref<PlayerClip> mc_{this, "_parent"};
};

// A punch, thrown from either side at random; its own `sca` is its facing,
// which the contact frame reads. `Kind` is kPunchZ or kPunchX.
template <const PunchKind& Kind>
class PunchMove : public player::TimelineScript<PunchMove<Kind>> {
public:
    player::Var<int> sca{this, "sca"};
    void load() {
        sca = rollFacing(this->env(), kFacingLeft);
        this->self().setXscale(sca);
    }
    void contact() { blow_.contact(Kind, sca); }
    void end() { blow_.end(); }

private:
    PunchBlow blow_{this};
};

}  // namespace

void bindMoves(player::Bindings& bindings) {
    namespace ch = character;
    bindings.bindSymbol<Evasion>(ch::kMoveSway,
                                 {{sway_frames::kGuardOff, &Evasion::guardOff}, {sway_frames::kEnd, &Evasion::end}});
    bindings.bindPlacement<Evasion>({ch::kPlayerClip, player_clip_depths::kMove, ch::kMoveSway},
                                    {.load = &Evasion::faceAsPlayer});
    bindings.bindSymbol<Evasion>(ch::kMoveGuard,
                                 {{guard_frames::kGuardOff, &Evasion::guardOff}, {guard_frames::kEnd, &Evasion::end}});
    using PunchZ = PunchMove<kPunchZ>;
    using PunchX = PunchMove<kPunchX>;
    bindings.bindSymbol<PunchZ>(ch::kMovePunchZ,
                                {{punch_z_frames::kContact, &PunchZ::contact}, {punch_z_frames::kEnd, &PunchZ::end}});
    bindings.bindSymbol<PunchX>(ch::kMovePunchX,
                                {{punch_x_frames::kContact, &PunchX::contact}, {punch_x_frames::kEnd, &PunchX::end}});
    bindings.bindStops(ch::kMoveVictory, {victory_frames::kLast});
}

}  // namespace kestrimo::game
