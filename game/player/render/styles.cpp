/*
 * Turns the format's fill and line records into the paints and pens the drawing code takes. For a
 * fill, paintOf chooses by type: a solid gives its colour, a gradient goes through gradientOf, and
 * what is left becomes a bitmap paint whose smoothing and repeat come from the type predicates.
 * Lines go through penOf, which also needs the scales in force, because a thin or unscaled line is
 * sized in device pixels. Nothing is kept between calls.
 */
#include "game/player/render/styles.h"

#include <algorithm>

namespace kestrimo::player::render {

bool isBitmapFill(swf::FillType t) {
    return t == swf::FillType::RepeatingBitmap || t == swf::FillType::ClippedBitmap ||
           t == swf::FillType::NonSmoothedRepeatingBitmap || t == swf::FillType::NonSmoothedClippedBitmap;
}

bool isClippedBitmapFill(swf::FillType t) {
    return t == swf::FillType::ClippedBitmap || t == swf::FillType::NonSmoothedClippedBitmap;
}

bool isSmoothedBitmapFill(swf::FillType t) {
    return t == swf::FillType::RepeatingBitmap || t == swf::FillType::ClippedBitmap;
}

namespace {

Spread spreadOf(std::uint8_t mode) {
    switch (mode) {
    case 1: return Spread::Reflect;
    case 2: return Spread::Repeat;
    default: return Spread::Pad;
    }
}

Gradient gradientOf(const swf::FillStyle& fill) {
    Gradient g;
    g.kind = fill.type == swf::FillType::LinearGradient  ? Gradient::Kind::Linear
             : fill.type == swf::FillType::FocalGradient ? Gradient::Kind::Focal
                                                         : Gradient::Kind::Radial;
    g.toShape = Matrix::of(fill.matrix);
    g.spread = spreadOf(fill.gradient.spreadMode);
    g.interpolation = fill.gradient.interpolationMode == 1 ? Interpolation::LinearRgb : Interpolation::Rgb;
    // The focal point is in 256ths: 128 gives 0.5, while 256 would give 1.0 and is held at 0.999,
    // so the focus stays inside the circle's edge.
    if (g.kind == Gradient::Kind::Focal) g.focal = std::clamp(fill.gradient.focalPoint / 256.0, -0.999, 0.999);
    // Starts below any ratio so that the first stop is taken as it is; ratios 51, 204, 102 become
    // 0.2, 0.8, 0.8.
    double last = -1;
    g.stops.reserve(fill.gradient.records.size());
    for (const auto& r : fill.gradient.records) {
        // Ratios should rise; a falling one is held at the previous stop.
        const double at = std::max(r.ratio / 255.0, last);
        last = at;
        g.stops.push_back(GradientStop{at, r.color});
    }
    return g;
}

}  // namespace

Paint paintOf(const swf::FillStyle& fill) {
    switch (fill.type) {
    case swf::FillType::Solid: return fill.color;
    case swf::FillType::LinearGradient:
    case swf::FillType::RadialGradient:
    case swf::FillType::FocalGradient: return gradientOf(fill);
    default: break;
    }
    BitmapPaint b;
    b.toShape = Matrix::of(fill.matrix);
    b.smooth = isSmoothedBitmapFill(fill.type);
    b.repeat = !isClippedBitmapFill(fill.type);
    return b;
}

Pen penOf(const swf::LineStyle& line, double twipsToDevice, double stageTwipsToDevice, std::uint8_t shapeVersion) {
    Pen out;
    out.width = line.width;
    if (shapeVersion >= 4) {
        out.cap = line.startCap == 1 ? Cap::Flat : line.startCap == 2 ? Cap::Square : Cap::Round;
        out.join = line.join == 1 ? Join::Bevel : line.join == 2 ? Join::Miter : Join::Round;
        // Also in 256ths: 768 gives a limit of 3, and anything under 256 is raised to 1.
        if (out.join == Join::Miter) out.miterLimit = std::max(1.0, line.miterLimit / 256.0);
    }
    // Lines are at least one device pixel wide: hairlines (width 0) and lines
    // scaled below a pixel are drawn as one-pixel cosmetic lines.
    if (shapeVersion >= 4 && (line.noHScale || line.noVScale)) {
        out.cosmetic = true;
        out.width = std::max(1.0, line.width * stageTwipsToDevice);
    } else if (line.width * twipsToDevice < 1.0) {
        // A width of 10 at scale 0.05 would be half a pixel and becomes 1; at 0.2 the pen keeps
        // its width of 10 in twips.
        out.cosmetic = true;
        out.width = 1.0;
    }
    return out;
}

}  // namespace kestrimo::player::render
