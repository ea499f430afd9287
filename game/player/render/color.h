// Colour transforms as the drawing side needs them: composing a child's
// transform under its parent's, applying one to a colour or to pixels, and
// recognising the cheap cases (identity, alpha-only) that opacity can stand
// in for.
#pragma once

#include "game/player/render/draw_types.h"
#include "game/player/render/pixels.h"
#include "game/player/render_tree.h"

namespace kestrimo::player::render {

// How a colour transform can be applied.
enum class ColorXformKind {
    Identity,   // nothing to do
    AlphaOnly,  // only an alpha multiplier in [0, 1]: opacity does it
    General,    // every colour has to be transformed
};

ColorXformKind classify(const ColorXform& x);

// The transform that applies `child` first and then `parent`.
ColorXform compose(const ColorXform& parent, const ColorXform& child);

// Straight colour in, straight colour out, each channel rounded and clamped.
Rgba transformColor(const ColorXform& x, const Rgba& c);

// Premultiplied pixels transformed in place. The transform is defined on
// straight colour: each pixel is unpremultiplied, transformed and
// premultiplied again (with Qt's scalar rounding, qUnpremultiply and
// qPremultiply, on every target).
void transformPixels(const ColorXform& x, const PixelsView& pixels);
Pixels transformedCopy(const ColorXform& x, const Pixels& pixels);

// Premultiplied and straight colour, rounded as Qt's qPremultiply and
// qUnpremultiply round.
std::uint32_t premultiply(std::uint32_t straight);
std::uint32_t unpremultiply(std::uint32_t premultiplied);

}  // namespace kestrimo::player::render
