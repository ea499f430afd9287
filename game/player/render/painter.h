// The drawing interface: what every drawing target implements (QPainter in
// the window, qt_painter.h; a Canvas 2D in the page), in the vocabulary of
// draw_types.h. The stage is flattened once a frame into a DrawList, and the
// same code walks it onto any target, so all targets draw the same things in
// the same order.
//
// Two halves:
// - ArtRegistry: the movie's art handed over apart from drawing it. A shape's
//   paths are converted once into the target's own form (QPainterPath,
//   Path2D) and bitmaps made drawable once (a QImage over the pixels, an
//   ImageBitmap or canvas), kept until dropped; draws refer to them by
//   PathRef and BitmapKey.
// - Painter: one surface being drawn on, in device pixels. Matrices take a
//   shape's twips to the device. Colour transforms: a painter applies them to
//   solid colours and gradient stops (transformColor, color.h) and may draw
//   an alpha-only one as opacity; bitmap paints arrive with at most an
//   alpha-only transform (the art tints bitmaps itself, on shared pixels).
//
// A Canvas 2D backend maps it directly: fill and stroke through Path2D with
// setTransform and "evenodd" or "nonzero"; createLinearGradient, and
// createRadialGradient (two circles for a focal one); createPattern with its
// setTransform for bitmaps; clip() for clips and masks; an offscreen canvas
// for a layer, whose filters run on its pixels with the shared code
// (filters.h) before it is drawn back.
#pragma once

#include <cstdint>
#include <span>

#include "game/player/render/draw_types.h"
#include "game/player/render/pixels.h"

namespace kestrimo::player::render {

class ArtRegistry {
public:
    virtual ~ArtRegistry() = default;
    // The shape's paths, indexed by PathRef::index; kept until dropShape.
    virtual void addShape(std::uint16_t id, std::span<const ShapePath> paths) = 0;
    virtual void dropShape(std::uint16_t id) = 0;
    // Pixels made drawable; the key names them until dropBitmap. A layer
    // kept by Painter::keepLayer is dropped the same way.
    virtual BitmapKey addBitmap(SharedPixels pixels) = 0;
    virtual void dropBitmap(BitmapKey key) = 0;
};

class Painter {
public:
    virtual ~Painter() = default;

    // A registered path filled or stroked with `paint`, mapped by `toDevice`.
    // A path or bitmap that is not registered draws nothing.
    virtual void fillPath(PathRef path, const Paint& paint, const Matrix& toDevice, const ColorXform& color) = 0;
    virtual void strokePath(PathRef path, const Paint& paint, const Pen& pen, const Matrix& toDevice,
                            const ColorXform& color) = 0;
    // A registered bitmap, its pixel (0, 0) at the origin of `toDevice`.
    virtual void drawBitmap(BitmapKey bitmap, const Matrix& toDevice, double opacity, bool smooth) = 0;
    // An area of the device filled with a colour (antialiased edges), or set
    // to clear whatever the clips are.
    virtual void fillRect(const RectF& area, Rgba color) = 0;
    virtual void clearRect(const IntRect& area) = 0;

    // Clips, nested: each one pushed cuts what is drawn until it is popped.
    // A mask is everything its parts' fills cover; `key` is the same for the
    // same parts in the same places, so a target may keep what it made of
    // one from frame to frame.
    virtual void pushClip(const RectF& area) = 0;
    virtual void pushMask(std::uint64_t key, std::span<const MaskPart> parts) = 0;
    virtual void popClip() = 0;

    // Layers, nested: drawing goes to a new clear surface over `area` (device
    // pixels) until the layer ends, with clips of its own (the ones outside
    // apply when it is composited). endLayer runs the effects on its pixels
    // and composites it where it lies; keepLayer does the same but registers
    // the result instead of compositing it (see KeptBitmap). With `trim` a
    // target may cut what it keeps to the pixels drawn, where that costs
    // nothing more (a layer that drew nothing keeps at least one clear pixel).
    virtual void beginLayer(const IntRect& area) = 0;
    virtual void endLayer(const LayerEffects& effects) = 0;
    virtual KeptBitmap keepLayer(const LayerEffects& effects, bool trim) = 0;
};

}  // namespace kestrimo::player::render
