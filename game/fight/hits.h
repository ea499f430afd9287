// The player's blows and the blows the player takes: what the Z and X
// punches do at their contact and end frames, the hit reaction, and the
// super combo's two blows. Hits are decided inside these animations, on
// fixed frames, by a roll against the opponent's evade chance; nothing
// tests for collisions.
#pragma once

#include "game/player/bindings.h"
#include "game/player/refs.h"
#include "game/player/script.h"

namespace kestrimo::game {

class Arena;
class Opponent;
class PlayerClip;
class RootTimeline;

namespace hits {
inline constexpr int kPunchScore = 50;  // a punch landed with the clock running
inline constexpr int kShakeFrames = 6;
inline constexpr int kLevel4 = 4;  // the fourth opponent is drawn at 100 percent, not 130
inline constexpr double kLevel4Ratio = 1.3;
inline constexpr int kGaugeCostOfHit = 2;  // super gauge lost to a hit taken
inline constexpr int kSuperBlowEnergy = 20;
inline constexpr int kSuperBlowScore = 80;
inline constexpr int kSuperFacing = 130;  // the combo's first blow; the second faces the other way
inline constexpr int kSuperFacingLevel4 = 100;
}  // namespace hits

// What one kind of punch does when it lands with the clock running.
struct PunchKind {
    int energy;         // taken from the opponent
    bool shakes;        // the arena shakes
    int opponentFrame;  // where the opponent plays its hit clip
};
extern const PunchKind kPunchZ;
extern const PunchKind kPunchX;

// The contact and end frames of a punch's move clip, with the references
// they use from the move clip's place (inside the player clip).
class PunchBlow {
public:
    explicit PunchBlow(player::Script* owner);
    // The evade roll, then the blow: energy, score, sound and shake only
    // while the clock runs; the opponent's hit clip, facing away from the
    // punch (`sca` is the punch clip's own facing), in any case.
    void contact(const PunchKind& kind, int sca);
    // The knockout test, whether or not the punch landed: an opponent with
    // no energy left goes to the referee and the player stays locked.
    void end();

private:
    player::Script* owner_;
    player::Ref<PlayerClip> mc_;
    player::Ref<Arena> zone_;
    player::Ref<Opponent> enm_;
    player::Ref<RootTimeline> root_;
    player::Ref<> pch_;
};

// The hit reaction (player frame 6) and the super combo (player frame 8).
void bindHits(player::Bindings& bindings);

}  // namespace kestrimo::game
