// Bitmaps and sounds the builder makes in code rather than from files.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::assets {

// The scanline overlay's picture: 789 x 518, black at opacity 78/255 on the
// even rows (0, 2, 4, ...) apart from their first and last pixel, clear on
// the odd rows. Premultiplied ARGB.
constexpr int kScanlineWidth = 789;
constexpr int kScanlineHeight = 518;
constexpr int kScanlineAlpha = 78;
QImage scanlineImage();

// A premultiplied ARGB image as DefineBitsLossless2, format 5 (rows of
// A, R, G, B bytes), zlib-compressed at the highest level.
swf::DefineBitsLossless losslessBitmap(std::uint16_t id, const QImage& image);

// The swish: a short burst of filtered noise whose pitch sweeps down, mono,
// 11025 Hz, 16-bit. `seed` picks the noise; the same seed gives the same
// samples.
constexpr int kSwishRate = 11025;
constexpr int kSwishSamples = 1632;
std::vector<std::int16_t> swishWaveform(std::uint32_t seed = 0x5eed);

// Encodes mono 16-bit samples at 11025 Hz as MP3 with LAME and wraps them as
// an MP3 DefineSound (seek samples 0, then the frames).
swf::DefineSound mp3Sound(std::uint16_t id, const std::vector<std::int16_t>& samples);

}  // namespace kestrimo::assets
