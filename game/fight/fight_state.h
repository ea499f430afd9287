// Named values of the fight state's small sets. The fields themselves stay
// plain numbers (a path such as `zone.mc.mko` reads 2, not a name), since the
// match's scripts compare and print them as numbers.
#pragma once

#include "game/player/env.h"

namespace kestrimo::game {

// Knockdown stage of either boxer: the player's `mko`, the opponent's `ko`.
namespace knockdown {
inline constexpr int kUp = 0;
inline constexpr int kFalling = 1;
inline constexpr int kCounting = 2;
inline constexpr int kRising = 3;
}  // namespace knockdown

// The round clock, `gott`.
namespace clock_state {
inline constexpr int kStopped = 0;
inline constexpr int kRunning = 1;
inline constexpr int kRoundBreak = 2;
}  // namespace clock_state

// Facings as horizontal scales in percent: the player's sway and hit
// reaction, the punch clips, and the opponents drawn at 130 percent.
inline constexpr int kFacingLeft = 130;
inline constexpr int kFacingRight = -130;

// A punch's facing, rolled at even odds: +facing or -facing percent.
inline int rollFacing(player::Env& env, int facing) { return facing - env.random(2) * 2 * facing; }

// Start values of a match.
inline constexpr int kFullEnergy = 100;      // the player's `mce`
inline constexpr int kRoundSeconds = 30;     // `times`
inline constexpr int kFirstRoundBreak = 20;  // `maxtt`, in ticks
inline constexpr int kFirstMashDrain = 2;    // `retr`, points a tick
inline constexpr int kFullSuperGauge = 100;  // `jyu` when the super attack can fire

}  // namespace kestrimo::game
