#include "game/opponents/opponent.h"

#include "game/characters.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent_frames.h"
#include "game/opponents/opponent_hits.h"
#include "game/opponents/roster.h"
#include "game/player/clip.h"
#include "game/player/env.h"
#include "game/player/refs.h"

namespace kestrimo::game {

namespace {

constexpr int kPercent = 100;
static_assert(opponent_frames::kGuard == opponent_frames::kSway + 3, "an evasion is frame 2 or 5: random(2) * 3 + 2");

// The end of a sway or guard: free again, the hurry roll when the player
// has punched since, back to frame 1.
void endEvasion(player::Env& env, player::Ref<Opponent>& opponent) {
    Opponent& o = *opponent;
    o.st = 1;
    if (o.ay == 1) {
        o.ay = 0;
        if (o.spdp < env.random(kPercent)) o.i = o.pan - 1;
    }
    opponent.clip().gotoAndStop(opponent_frames::kIdle);
}

// The sway clip of opponent `Level` (random facing) and its guard clip
// (facing as placed): the same hand-back at their last frame.
template <int Level>
class OpponentEvasion : public player::TimelineScript<OpponentEvasion<Level>> {
public:
    void faceAtRandom() { this->self().setXscale(rollFacing(this->env(), opponentClips(Level).facing)); }
    void end() { endEvasion(this->env(), opponent_); }

private:
    player::Ref<Opponent> opponent_{this, "_parent"};
};

// The punch clip (frames 3 and 4): a random facing, the contact frames (two
// for the third opponent), the hand-back at its last frame.
template <int Level>
class OpponentPunch : public player::TimelineScript<OpponentPunch<Level>> {
public:
    player::Var<int> sca{this, "sca"};  // its facing, kept for the contact frames
    void load() {
        sca = rollFacing(this->env(), opponentClips(Level).facing);
        this->self().setXscale(sca);
    }
    void contact() { opponent_hits::contact(mc_, sca, Level); }
    // The end of a punch: free again, back to frame 1.
    void end() {
        opponent_->st = 1;
        opponent_.clip().gotoAndStop(opponent_frames::kIdle);
    }

private:
    player::Ref<Opponent> opponent_{this, "_parent"};
    player::Ref<PlayerClip> mc_{this, "_parent._parent.mc"};
};

template <int Level>
void bindPoses(player::Bindings& bindings) {
    constexpr const OpponentClips& clips = opponentClips(Level);
    using Evasion = OpponentEvasion<Level>;
    using Punch = OpponentPunch<Level>;
    bindings.bindSymbol<Evasion>(clips.sway.id, {{clips.sway.frames, &Evasion::end}});
    bindings.bindPlacement<Evasion>({clips.id, opponent_depths::kPose, clips.sway.id},
                                    {.load = &Evasion::faceAtRandom});
    bindings.bindSymbol<Evasion>(clips.guard.id, {{clips.guard.frames, &Evasion::end}});
    if constexpr (clips.contact2 == 0) {
        bindings.bindSymbol<Punch>(clips.punch.id,
                                   {{clips.contact1, &Punch::contact}, {clips.punch.frames, &Punch::end}});
    } else {
        bindings.bindSymbol<Punch>(
            clips.punch.id,
            {{clips.contact1, &Punch::contact}, {clips.contact2, &Punch::contact}, {clips.punch.frames, &Punch::end}});
    }
}

}  // namespace

void bindOpponents(player::Bindings& bindings) {
    for (const OpponentClips& clips : kOpponentClips)
        bindings.bindSymbol<Opponent>(clips.id, {{opponent_frames::kIdle, &Opponent::idle}});
    bindPoses<1>(bindings);
    bindPoses<2>(bindings);
    bindPoses<3>(bindings);
    bindPoses<4>(bindings);
}

// Each arrival on frame 1: held while the round is over.
void Opponent::idle() {
    if (wit == 1) st = 0;
    self().stop();
}

void Opponent::behave() {
    if (st != 1) return;
    ++i;
    // Tested for equality, so i must not start a tick at pan or above.
    if (i != pan) return;
    st = 0;
    i = 0;
    if (env().random(kPercent) >= movp) {
        st = 1;  // waits a full `pan` again
        return;
    }
    if (env().random(kPercent) < attp) {
        self().gotoAndStop(opponent_frames::kPunch + env().random(2));
    } else {
        self().gotoAndStop(env().random(2) * 3 + opponent_frames::kSway);  // sway (2) or guard (5)
    }
}

}  // namespace kestrimo::game
