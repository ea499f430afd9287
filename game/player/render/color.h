// Colour transforms as the drawing side needs them: composing a child's
// transform under its parent's, applying one to a colour or to a whole image,
// and recognising the cheap cases (identity, alpha-only) that painter opacity
// can stand in for.
#pragma once

#include <QColor>
#include <QImage>

#include "game/player/render_tree.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

// How a colour transform can be applied.
enum class ColorXformKind {
    Identity,   // nothing to do
    AlphaOnly,  // only an alpha multiplier in [0, 1]: painter opacity does it
    General,    // every colour has to be transformed
};

ColorXformKind classify(const ColorXform& x);

// The transform that applies `child` first and then `parent`.
ColorXform compose(const ColorXform& parent, const ColorXform& child);

// Straight (non-premultiplied) colour in, straight colour out, clamped.
QColor apply(const ColorXform& x, const swf::Rgba& c);

// A premultiplied ARGB32 image transformed pixel by pixel (premultiplied out).
QImage apply(const ColorXform& x, const QImage& premultiplied);

}  // namespace kestrimo::player::render
