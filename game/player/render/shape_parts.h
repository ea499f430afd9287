// A shape definition converted once into what QPainter draws: one closed
// path per fill style and one stroked path per line style, grouped by style
// array (each new style array draws over the ones before it). Coordinates
// stay in twips; the painter's transform does the rest.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::player::render {

struct FillPart {
    swf::FillStyle style;
    QPainterPath path;  // closed contours, the shape's fill rule
    // Bitmap fills, prepared on first draw (see MovieArt): the image the
    // brush repeats (for a clipped fill, the bitmap with its edge pixels
    // extended as far as the shape reaches past it), where that image lies in
    // the shape, and the area to fill.
    QImage bitmap;
    QTransform bitmapToShape;
    QPainterPath bitmapPath;
    bool bitmapReady = false;
    // The brush without a colour transform, kept once made.
    QBrush plainBrush;
    bool plainBrushReady = false;
};

struct LinePart {
    swf::LineStyle style;
    QPainterPath path;  // open or closed subpaths, in record order
    // The area the line covers, filled instead of stroking the path every
    // draw; made on first draw (see MovieArt) for the scale in outlineScale
    // (0: a width that does not depend on the scale).
    QPainterPath outline;
    double outlineScale = 0;
    bool outlineReady = false;
    // The brush without a colour transform, kept once made.
    QBrush plainBrush;
    bool plainBrushReady = false;
};

struct StyleGroup {
    std::vector<FillPart> fills;  // in style index order; empty paths dropped
    std::vector<LinePart> lines;
};

struct ShapeParts {
    std::vector<StyleGroup> groups;  // in record order
    std::uint8_t version = 1;        // of the definition: line caps and joins
    // The definition's bounds joined with what the paths and line widths
    // really cover, twips: a wrong bounds record must not crop a filter.
    QRectF bounds;
    // Everything the fills cover, for masks; built on first use.
    QPainterPath maskPath;
    bool maskPathReady = false;
};

// Builds the drawable parts from the edge records: each edge bounds the fill
// on its right (fill1) and, reversed, the fill on its left (fill0); a fill's
// edges are then chained end to start into closed contours.
ShapeParts convertShape(const swf::DefineShape& shape);

// The union of a shape's fill paths (twips).
const QPainterPath& maskPathOf(ShapeParts& parts);

}  // namespace kestrimo::player::render
