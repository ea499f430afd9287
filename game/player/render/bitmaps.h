// Turns the movie's bitmap tags into premultiplied ARGB32 images. Every size
// comes from untrusted bytes, so each is checked before anything is allocated;
// a bitmap that fails gives an error text and no image.
#pragma once

#include <QImage>
#include <string>
#include <variant>

#include "game/player/swf/types.h"

namespace kestrimo::player::render {

// Largest bitmap side and pixel count we agree to decode.
constexpr int kMaxBitmapSide = 8192;
constexpr qint64 kMaxBitmapPixels = 16 * 1024 * 1024;

struct DecodedBitmap {
    QImage image;       // Format_ARGB32_Premultiplied; null on failure
    std::string error;  // why decoding failed; empty on success
};

DecodedBitmap decodeBitmap(const swf::DefineBitsLossless& bitmap);
DecodedBitmap decodeBitmap(const swf::DefineBitsJpeg& bitmap);

// `image` grown by the given number of pixels on each side, the new pixels
// repeating the nearest edge pixel: a clipped bitmap fill shows its edge
// pixels beyond the bitmap.
QImage extendEdges(const QImage& image, int left, int top, int right, int bottom);

}  // namespace kestrimo::player::render
