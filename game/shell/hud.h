// The HUD displays of the match frame: each reads the fight state or the
// score every tick and shows it; none writes anything but its own clips.
#pragma once

#include "game/player/bindings.h"

namespace kestrimo::game {

// What the displays show, worked out from the state they read.
namespace hud {
inline constexpr double kDialTurn = 115;  // degrees at a full super gauge
inline constexpr int kFullGauge = 100;
// The opponent's energy in percent of its full energy; 0 without one.
double opponentGaugeScale(int enme, int maxe);
double dialRotation(int jyu);
}  // namespace hud

void bindHud(player::Bindings& bindings);

}  // namespace kestrimo::game
