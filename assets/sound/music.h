// The title and match music: one piece of our own, composed here as note
// data and rendered through a General MIDI SoundFont. It loops: its last bar
// leads back into its first, and what rings past the end is folded onto the
// start.
#pragma once

#include <string>

#include "assets/sound/dsp.h"
#include "assets/sound/score.h"

namespace kestrimo::assets::sound {

// 96 bars of 4/4 in E minor, filling exactly 1,713,600 samples at 11,025 Hz.
constexpr int kMusicBars = 96;
constexpr int kMusicRate = 11025;
constexpr std::size_t kMusicSamples = 1713600;

// Its level: the RMS over the whole piece, and the limiter's ceiling.
constexpr double kMusicLevelDb = -17.0;
constexpr double kMusicPeakDb = -3.0;

Score musicScore();

// The piece at 11,025 Hz, exactly kMusicSamples long, levelled.
Signal renderMusic(const std::string& soundFont);

}  // namespace kestrimo::assets::sound
