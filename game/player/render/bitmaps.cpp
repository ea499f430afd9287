#include "game/player/render/bitmaps.h"

#include <algorithm>
#include <new>

#include "game/player/swf/swf.h"

namespace kestrimo::player::render {

namespace {

DecodedBitmap failure(std::string why) { return DecodedBitmap{Pixels(), std::move(why)}; }

bool sizeAcceptable(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

}  // namespace

DecodedBitmap decodeBitmap(const swf::DefineBitsLossless& bitmap) {
    const int w = bitmap.width, h = bitmap.height;
    if (!sizeAcceptable(w, h))
        return failure("lossless bitmap has an unusable size " + std::to_string(w) + "x" + std::to_string(h));
    auto pixels = swf::decodeLossless(bitmap);
    if (!pixels.ok()) return failure(pixels.error().message());
    if (pixels->size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return failure("lossless bitmap decoded to the wrong number of pixels");
    // The decoded words are already premultiplied 0xAARRGGBB.
    DecodedBitmap out;
    out.pixels.width = w;
    out.pixels.height = h;
    out.pixels.data = std::move(*pixels);
    return out;
}

DecodedBitmap decodeBitmap(const swf::DefineBitsJpeg& bitmap, ImageDecoder& decoder) {
    const swf::Bytes& data = bitmap.imageData;
    std::size_t start = 0;
    // Some writers put an empty JPEG (end marker, then start marker) in front
    // of the real one; the image decoder stops at that first end marker.
    if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD9 && data[2] == 0xFF && data[3] == 0xD8) start = 4;
    if (data.size() <= start || data.size() - start > static_cast<std::size_t>(INT32_MAX))
        return failure("image bitmap has no data");
    ImageDecoder::Result decoded;
    try {
        decoded = decoder.decode(std::span(data).subspan(start), kMaxBitmapSide, kMaxBitmapPixels);
    } catch (const std::bad_alloc&) {
        return failure("out of memory for an image bitmap");
    }
    if (decoded.pixels.isNull()) return failure(decoded.error.empty() ? "image bitmap does not decode" : decoded.error);
    Pixels img = std::move(decoded.pixels);

    if (bitmap.version >= 3 && !bitmap.alphaZlib.empty()) {
        const auto count = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
        auto alpha = swf::inflateExactly(bitmap.alphaZlib, count);
        if (!alpha.ok()) return failure("alpha plane: " + alpha.error().message());
        if (alpha->size() != count) return failure("alpha plane has the wrong size");
        // The colour samples are taken as already multiplied by the alpha
        // plane, which is how the independent reference player shows such
        // bitmaps; samples above their alpha (JPEG noise) are held to it.
        const std::uint8_t* a = alpha->data();
        for (std::uint32_t& p : img.data) {
            const std::uint32_t al = *a++;
            p = pixelOf(std::min(redOf(p), al), std::min(greenOf(p), al), std::min(blueOf(p), al), al);
        }
    }
    return DecodedBitmap{std::move(img), {}};
}

}  // namespace kestrimo::player::render
