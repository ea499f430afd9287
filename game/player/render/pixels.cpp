/*
 * Grows a pixel buffer by clamping source coordinates, and finds the box of nonzero pixels by
 * scanning inwards from the edges.
 */
#include "game/player/render/pixels.h"

#include <algorithm>

namespace kestrimo::player::render {

Pixels extendEdges(const Pixels& image, int left, int top, int right, int bottom) {
    if (image.isNull()) return {};
    const int w = image.width, h = image.height;
    Pixels out(w + left + right, h + top + bottom);
    for (int y = 0; y < out.height; ++y) {
        // With top 2 and h 3, output rows 0 to 2 read row 0, row 3 reads row 1 and later ones row
        // 2.
        const std::uint32_t* in = image.row(std::clamp(y - top, 0, h - 1));
        std::uint32_t* line = out.row(y);
        for (int x = 0; x < out.width; ++x) line[x] = in[std::clamp(x - left, 0, w - 1)];
    }
    return out;
}

IntRect drawnBounds(const std::uint32_t* data, int width, int height, std::ptrdiff_t stride) {
    auto row = [&](int y) { return data + y * stride; };
    auto rowDrawn = [&](int y) {
        const std::uint32_t* r = row(y);
        return std::any_of(r, r + width, [](std::uint32_t p) { return p != 0; });
    };
    int top = 0, bottom = height - 1;
    while (top <= bottom && !rowDrawn(top)) ++top;
    // Past this point row top is known to be drawn, so the upward scan for bottom stops there
    // without a bound of its own.
    if (top > bottom) return {};
    while (!rowDrawn(bottom)) --bottom;
    // Starts inverted; rows are scanned only outside the columns found so far, so the box can only
    // widen.
    int left = width - 1, right = 0;
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* r = row(y);
        int x = 0;
        while (x < left && r[x] == 0) ++x;
        left = std::min(left, x);
        x = width - 1;
        while (x > right && r[x] == 0) --x;
        right = std::max(right, x);
    }
    return IntRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace kestrimo::player::render
