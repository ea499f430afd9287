/*
 * Registers the opponent script and each level's poses, and runs the decision cycle. While st is
 * 1, behave counts ticks up to pan, then clears st and may enter a pose frame. The pose's end
 * function sets st back to 1 and returns the clip to frame 1, where idle clears it again if the
 * round is over.
 */
#include "game/opponents/opponent.h"

#include <utility>

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/player_clip.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {

constexpr int kPercent = 100;
static_assert(opponent_frames::kGuard == opponent_frames::kSway + 3, "an evasion is frame 2 or 5: random(2) * 3 + 2");

template <int Level>
void bindPoses(player::Bindings& bindings) {
    const OpponentClips& clips = opponentClips(Level);
    bindings.bindSymbol<OpponentSway<Level>>(clips.sway.id);
    bindings.bindSymbol<OpponentGuard<Level>>(clips.guard.id);
    bindings.bindSymbol<OpponentPunch<Level>>(clips.punch.id);
}

}  // namespace

void bindOpponents(player::Bindings& bindings) {
    for (const OpponentClips& clips : kOpponentClips) bindings.bindSymbol<Opponent>(clips.id);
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

namespace pose {

void endEvasion(player::Env& env, Opponent& opponent, player::Clip& opponentClip) {
    // Set before the jump, so that idle on frame 1 can still clear it.
    opponent.st = 1;
    if (opponent.ay == 1) {
        opponent.ay = 0;
        // With pan 40, i becomes 39 and the next free tick decides; a roll equal to spdp does not
        // hurry.
        if (opponent.spdp < env.random(kPercent)) opponent.i = opponent.pan - 1;
    }
    opponentClip.gotoAndStop(opponent_frames::kIdle);
}

void endPunch(Opponent& opponent, player::Clip& opponentClip) {
    opponent.st = 1;
    opponentClip.gotoAndStop(opponent_frames::kIdle);
}

}  // namespace pose

}  // namespace kestrimo::game
