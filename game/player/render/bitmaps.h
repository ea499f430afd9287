// Turns the movie's bitmap tags into premultiplied pixels. Every size comes
// from untrusted bytes, so each is checked before anything is allocated; a
// bitmap that fails gives an error text and no pixels.
#pragma once

#include <cstdint>
#include <string>

#include "game/player/render/image_decoder.h"
#include "game/player/render/pixels.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

// Largest bitmap side and pixel count we agree to decode.
constexpr int kMaxBitmapSide = 8192;
constexpr std::int64_t kMaxBitmapPixels = 16 * 1024 * 1024;

struct DecodedBitmap {
    Pixels pixels;      // null on failure
    std::string error;  // why decoding failed; empty on success
};

DecodedBitmap decodeBitmap(const swf::DefineBitsLossless& bitmap);
// The image data through `decoder`, then its alpha plane, if any.
DecodedBitmap decodeBitmap(const swf::DefineBitsJpeg& bitmap, ImageDecoder& decoder);

}  // namespace kestrimo::player::render
