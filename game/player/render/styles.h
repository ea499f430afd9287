// The format's fill and line styles as paints and pens (draw_types.h).
#pragma once

#include <cstdint>

#include "game/player/render/draw_types.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

bool isBitmapFill(swf::FillType t);
bool isClippedBitmapFill(swf::FillType t);
bool isSmoothedBitmapFill(swf::FillType t);

// The paint of a fill style, in the shape's twips. A bitmap fill's names no
// bitmap yet (the art registers its image when drawn); its matrix is the
// fill's, and `repeat` false for a clipped fill. Falling gradient ratios are
// held at the stop before.
Paint paintOf(const swf::FillStyle& fill);

// How a line style is stroked. `twipsToDevice` is the scale from the
// shape's twips to device pixels, so that lines never get thinner than one
// pixel. A line that must not scale with its object (either no-scale flag)
// keeps its width at the stage's scale, `stageTwipsToDevice`.
Pen penOf(const swf::LineStyle& line, double twipsToDevice, double stageTwipsToDevice, std::uint8_t shapeVersion);

}  // namespace kestrimo::player::render
