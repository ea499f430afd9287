// Puts the movie's sounds into its dictionary.
#pragma once

#include <vector>

#include "assets/art_kit.h"
#include "game/player/swf/types.h"

namespace kestrimo::assets::sound {

// Defines every sound of kSounds from `bank` (made by makeSounds): the
// swish first and then its export as "huk", since an export can only name
// a character already defined; the others after it. Throws
// std::runtime_error when the bank lacks a sound or holds one that does
// not match its row (rate, length, format).
void defineSounds(Dictionary& dict, const std::vector<swf::DefineSound>& bank);

}  // namespace kestrimo::assets::sound
