// The referee: the first part of the player clip's enter-frame handler, run
// every tick before the key step. It counts knockdowns of either boxer, lets
// the downed player get up by mashing Space, stands the opponent up or
// declares the final knockout, ends a lost match with the game over, runs
// the round clock, rings the bell and refills both boxers in the round
// break. It decides no hits: it answers the knockdown flags the hits raise.
#pragma once

#include "game/player/refs.h"
#include "game/player/script.h"
#include "game/player/tick_rate.h"

namespace kestrimo::game {

class Arena;
class Opponent;
class PlayerClip;
class RootTimeline;

namespace referee {
inline constexpr int kFramesPerCount = player::kTicksPerSecond;  // a count a second
inline constexpr int kCountSoundLimit = 9;                       // the count sound only while `cnt` is below
inline constexpr int kPlayerCount = 300;                         // frames until the player is counted out
inline constexpr int kMashPerPress = 14;
inline constexpr int kMashTarget = 100;
inline constexpr int kPlayerRisingTarget = 50;  // energy
inline constexpr int kOpponentCount = 90;       // frames, plus random(kOpponentCountSpread)
inline constexpr int kOpponentCountSpread = 90;
inline constexpr int kSuperCountExtra = 60;
inline constexpr int kFinalCount = 300;
inline constexpr int kKnockdownAward = 300;
inline constexpr int kSuperKnockdownAward = 200;  // on top of kKnockdownAward
inline constexpr int kFinalKnockoutAward = 1000;
inline constexpr int kOpponentRisingTarget = 70;  // energy
inline constexpr int kSuperRisingTarget = 40;
inline constexpr int kBreakShortening = 4;  // frames off `maxtt` after each break
inline constexpr int kShortestBreak = 1;
}  // namespace referee

class Referee {
public:
    // `owner` is the player clip whose handler runs the referee; the
    // references are its own, from its place in the arena.
    explicit Referee(player::Script* owner);
    void run(PlayerClip& mc);

private:
    void timeUpHold(PlayerClip& mc);
    void playerFalling(PlayerClip& mc);
    void playerCounting(PlayerClip& mc);
    void playerRising(PlayerClip& mc);
    void opponentFalling(PlayerClip& mc);
    void opponentCounting(PlayerClip& mc);
    void opponentRising(PlayerClip& mc);
    void clock(PlayerClip& mc);
    void roundBreak(PlayerClip& mc);
    // One frame of a count: the count timer, and a count every 30 frames.
    void count(PlayerClip& mc);
    // Where the clock goes when a boxer is back up.
    void resumeClock(PlayerClip& mc);

    player::Ref<Arena> zone_;
    player::Ref<Opponent> enm_;
    player::Ref<RootTimeline> root_;
    player::Ref<> cnm_, grog_, cns_, tmup_;
    player::Ref<> ovm_, kom_, rrr_;
};

}  // namespace kestrimo::game
