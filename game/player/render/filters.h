// Filters on premultiplied pixels (pixels.h), the same on every drawing
// target: box blur, glow and drop shadow with their inner, knockout and
// hide-source variants. The format's filters become parameters in device
// pixels first (filterParams), so a layer's spread is known before it is
// drawn.
#pragma once

#include <optional>

#include "game/player/render/draw_types.h"
#include "game/player/render/pixels.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

// Passes are capped: the format allows 31, a few look the same.
constexpr int kMaxFilterPasses = 3;

// The filter sized for a device of `scale` device pixels to a stage pixel;
// none for kinds this drawing side does not know.
std::optional<FilterParams> filterParams(const swf::Filter& filter, double scale);

// How far a filter spreads past the drawn pixels, device pixels a side.
struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
};
Margins spreadOf(const FilterParams& filter);

// Blurs every channel with `passes` box passes of the given widths.
void boxBlur(const PixelsView& pixels, double widthX, double widthY, int passes);

// Runs one filter over the pixels in place.
void applyFilter(const PixelsView& pixels, const FilterParams& filter);

}  // namespace kestrimo::player::render
