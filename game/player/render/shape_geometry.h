// A shape definition converted once into path commands: one closed path per
// fill style and one path per line style, grouped by style array (each new
// style array draws over the ones before it), with each part's paint.
// Coordinates stay in twips; the draw's matrix does the rest. No drawing
// library here: the paths are handed to a drawing target (ArtRegistry),
// which converts them into its own form.
#pragma once

#include <cstdint>
#include <vector>

#include "game/player/render/draw_types.h"
#include "game/player/render/pixels.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

struct FillPart {
    std::uint16_t path = 0;  // index among the shape's paths
    RectF pathBounds;        // what the path covers, twips
    // A bitmap fill's BitmapPaint names no bitmap yet: the art makes its
    // image when it is first drawn (the bitmap, or a grown copy of it for a
    // clipped fill) from `bitmapId`.
    Paint paint;
    std::uint16_t bitmapId = 0;
    bool isBitmap = false;
    // Kept by the art once the paint's bitmap is made: the pixels its key
    // names, and whether they are this part's own (a grown copy).
    SharedPixels image;
    bool imageReady = false;
    bool ownImage = false;
};

struct LinePart {
    std::uint16_t path = 0;
    swf::LineStyle style;
    Paint paint;  // a bitmap line fill's names the bitmap once drawn
    std::uint16_t bitmapId = 0;
    bool isBitmap = false;
    bool imageReady = false;
};

struct StyleGroup {
    std::vector<FillPart> fills;  // in style index order; empty paths dropped
    std::vector<LinePart> lines;
};

struct ShapeGeometry {
    std::vector<StyleGroup> groups;  // in record order
    std::uint8_t version = 1;        // of the definition: line caps and joins
    // The definition's bounds joined with what the paths and line widths
    // really cover, twips: a wrong bounds record must not crop a filter.
    RectF bounds;
    // The paths the parts index, for a drawing target to take.
    std::vector<ShapePath> paths;
};

// Builds the geometry from the edge records: each edge bounds the fill on
// its right (fill1) and, reversed, the fill on its left (fill0); a fill's
// edges are then chained end to start into closed contours.
ShapeGeometry convertShape(const swf::DefineShape& shape);

}  // namespace kestrimo::player::render
