// Compressed image data decoded by Qt's image reader (JPEG through Qt's
// plugin), into the shared premultiplied pixels.
#pragma once

#include "game/player/render/image_decoder.h"

namespace kestrimo::player::render {

class QtImageDecoder final : public ImageDecoder {
public:
    Result decode(std::span<const std::uint8_t> bytes, int maxSide, std::int64_t maxPixels) override;
};

}  // namespace kestrimo::player::render
