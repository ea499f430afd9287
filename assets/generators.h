// Bitmaps the builder makes in code rather than from files (the sounds are
// in sound/): the scanline overlay, the title's sky, paper, the arena's
// crowd and the small textures, and the encoders that store them.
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

// An image as a JPEG bitmap at `quality` (0 to 100): DefineBitsJPEG2, or
// with `withAlpha` DefineBitsJPEG3 with the alpha plane beside it. The
// player multiplies colour by alpha when it reads such a bitmap, so the
// colour is premultiplied before it is encoded.
swf::DefineBitsJpeg jpegBitmap(std::uint16_t id, const QImage& image, int quality, bool withAlpha = false);

// Frame `frame` (0 to count - 1) of the title's sky loop: dusk sky with
// clouds that drift and change shape, 325 x 245. Frame `count` would be
// frame 0 again, so the loop has no seam.
constexpr int kSkyWidth = 325;
constexpr int kSkyHeight = 245;
QImage skyImage(int frame, int count);

// Worn paper, 600 x 387, with fibres, creases and stains; its alpha is
// uneven so the overlay shows in patches.
QImage paperImage();

// The arena's background, 800 x 600: a dark hall with the crowd in tiers,
// camera flashes and warm ring lights.
QImage arenaBackgroundImage();

// The guard flash, 55 x 54: a white-hot star of light with a clear edge.
QImage guardFlashImage();

// A soft hatching texture, 183 x 73, that shading shapes take as a fill:
// diagonal ink strokes in violet, transparent between them.
QImage shadingImage();

// The how-to-play backdrop's two pictures: a ribbon header 512 x 128 with
// alpha, and a paper board 512 x 512.
QImage panelHeaderImage();
QImage panelBoardImage();

}  // namespace kestrimo::assets
