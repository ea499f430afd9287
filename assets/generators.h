// Bitmaps the builder makes in code rather than from files (the sounds are
// in sound/).
#pragma once

#include <QImage>

#include <cstdint>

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

}  // namespace kestrimo::assets
