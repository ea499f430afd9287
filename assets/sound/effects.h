// The short sounds made by synthesis: each a function of nothing, returning
// exactly its length at its rate (see sounds.h), not yet levelled.
#pragma once

#include <cstdint>
#include <string>

#include "assets/sound/dsp.h"

namespace kestrimo::assets::sound {

// Air rushing past a fist: a noise band whose centre falls from 2.4 kHz to
// 400 Hz. `seed` picks the noise.
Signal swish(std::uint32_t seed = 0x5eed);
// A pointer over a button: a bright two-tone blip.
Signal rollOver();
// The how-to-play panel opening: a rising whoop of noise and tone.
Signal panel();
// A landed punch: a low thump with a falling pitch under the slap of a glove.
Signal hit();
// The ring's bell struck three times, its partials as a bell's (not a
// harmonic series), the high ones dying first.
Signal bell();
// The referee's count, once a second: a hard wooden knock over a thud on the canvas.
Signal count();
// The super cut-in: a charge rising for two thirds of a second into a bright ring.
Signal superCharge();
// The super cut-in's unreached last frame: the charge falling away.
Signal powerDown();
// GAME OVER landing: a deep boom, a crunch and a dark low ring.
Signal gameOverBoom();

// Pieces the stings (stings.h) lay under their instruments.
// A sweep of noise over `seconds`, its band rising then falling.
Signal whoosh(double rate, double seconds, double from, double to, std::uint32_t seed);
// A heavy blow: a sub-bass drop and a noise crack, `seconds` long.
Signal impact(double rate, double seconds, double weight, std::uint32_t seed);
// A shouted vowel glide from "ah" to "ee", as one voice of effort.
Signal shout(double rate, double seconds);

}  // namespace kestrimo::assets::sound
