// The sounds that carry instruments: short scores rendered through the
// SoundFont, some with synthesised blows and a voice laid over them. Each
// returns exactly its length at its rate (see sounds.h), not yet levelled.
#pragma once

#include <string>

#include "assets/sound/dsp.h"

namespace kestrimo::assets::sound {

// The portraits slide in and land (0.14 s), the VS emblem lands (0.3 s):
// two orchestral hits after a rush of air, then strings and a timpani roll.
Signal introductionSting(const std::string& soundFont);
// The super combo: two rushes into two blows (0.13 s and 0.4 s after it
// starts, with the combo's frames), the second the bigger, an orchestral hit
// on it and a rumble dying away.
Signal comboSting(const std::string& soundFont);
// The fight call: a shouted "fight" on a brass and orchestra stab.
Signal fightCall(const std::string& soundFont);
// A lost game: a trombone falling by semitones onto a low minor chord.
Signal gameOverTune(const std::string& soundFont);

}  // namespace kestrimo::assets::sound
