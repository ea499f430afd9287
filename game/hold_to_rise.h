// Hold to rise, a setting for players who cannot mash a key: while the
// player's boxer is down and being counted, holding Space counts as pressing
// it every other tick. It works at the keys alone, so the rules themselves do
// not change; off (the default), nothing is different.
#pragma once

#include "game/player/player.h"

namespace kestrimo::game {

// Turns the setting on or off for `player`'s keys.
void setHoldToRise(player::Player& player, bool on);

}  // namespace kestrimo::game
