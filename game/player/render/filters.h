// Filters applied to a layer image (premultiplied ARGB32): box blur, glow and
// drop shadow with their inner, knockout and hide-source variants. Sizes are
// in stage pixels and get multiplied by `scale` (stage pixel to device).
#pragma once

#include <QImage>
#include <QMarginsF>

#include "game/player/swf/types.h"

namespace kestrimo::player::render {

// Passes are capped: the format allows 31, a few look the same.
constexpr int kMaxFilterPasses = 3;

// How far a filter can spread past the drawn pixels, in device pixels.
QMarginsF filterMargin(const swf::Filter& filter, double scale);

// Blurs every channel with `passes` box passes of the given widths.
void boxBlur(QImage& image, double widthX, double widthY, int passes);

// Applies one filter to `layer` in place. Kinds this drawing side does not
// know leave the layer as it is and return false.
bool applyFilter(QImage& layer, const swf::Filter& filter, double scale);

}  // namespace kestrimo::player::render
