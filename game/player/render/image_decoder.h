// Decoding of compressed image bytes (the JPEG data of the format's image
// tags) into pixels: a service of the platform a drawing target runs on (Qt's
// image reader in the window, qt_image_decoder.h). Lossless bitmaps and alpha
// planes need none: zlib and the shared code do them (bitmaps.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/player/render/pixels.h"

namespace kestrimo::player::render {

class ImageDecoder {
public:
    struct Result {
        Pixels pixels;      // premultiplied; null on failure
        std::string error;  // why it failed; empty on success
    };
    virtual ~ImageDecoder() = default;
    // An image larger than `maxSide` on a side or `maxPixels` in all is
    // refused before its pixels are decoded.
    virtual Result decode(std::span<const std::uint8_t> bytes, int maxSide, std::int64_t maxPixels) = 0;
};

// For targets with no decoder: every image fails, with a clear reason.
class NoImageDecoder final : public ImageDecoder {
public:
    Result decode(std::span<const std::uint8_t>, int, std::int64_t) override {
        return Result{{}, "no image decoder on this drawing target"};
    }
};

}  // namespace kestrimo::player::render
