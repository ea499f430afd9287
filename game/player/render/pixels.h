// Pixel buffers the drawing code shares across targets: decoded bitmaps,
// their tinted and grown copies, filter layers. Premultiplied RGBA, one 32-bit
// word a pixel, alpha in the top byte (0xAARRGGBB), so that a channel is a
// shift away on any machine. That is Qt's ARGB32_Premultiplied, worked on in
// place; a Canvas's ImageData (straight RGBA bytes) is one pass away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/player/render/draw_types.h"

namespace kestrimo::player::render {

constexpr std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }
constexpr std::uint32_t redOf(std::uint32_t p) { return (p >> 16) & 0xff; }
constexpr std::uint32_t greenOf(std::uint32_t p) { return (p >> 8) & 0xff; }
constexpr std::uint32_t blueOf(std::uint32_t p) { return p & 0xff; }
constexpr std::uint32_t pixelOf(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return a << 24 | r << 16 | g << 8 | b;
}

// A window on pixels held elsewhere (a layer, an image of a drawing
// library): rows `stride` words apart.
struct PixelsView {
    std::uint32_t* data = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
    std::uint32_t* row(int y) const { return data + y * stride; }
};

// An owned buffer, rows packed.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> data;

    Pixels() = default;
    Pixels(int w, int h, std::uint32_t fill = 0) : width(w), height(h), data(std::size_t(w) * std::size_t(h), fill) {}
    bool isNull() const { return data.empty(); }
    std::size_t bytes() const { return data.size() * sizeof(std::uint32_t); }
    std::uint32_t* row(int y) { return data.data() + std::size_t(y) * std::size_t(width); }
    const std::uint32_t* row(int y) const { return data.data() + std::size_t(y) * std::size_t(width); }
    PixelsView view() { return PixelsView{data.data(), width, height, width}; }
};

// Decoded bitmaps and their copies are shared, never changed once made: a
// drawing target may hold on to them (Qt wraps them without a copy).
using SharedPixels = std::shared_ptr<const Pixels>;

// `image` grown by the given number of pixels on each side, the new pixels
// repeating the nearest edge pixel: a clipped bitmap fill shows its edge
// pixels beyond the bitmap. Null when `image` is.
Pixels extendEdges(const Pixels& image, int left, int top, int right, int bottom);

// The smallest rectangle of the pixels (rows `stride` words apart) that holds
// every pixel drawn (not fully clear, 0); empty when none is.
IntRect drawnBounds(const std::uint32_t* data, int width, int height, std::ptrdiff_t stride);

}  // namespace kestrimo::player::render
