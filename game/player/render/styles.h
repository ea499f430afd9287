// Fill and line styles as QPainter brushes and line strokes, with a colour
// transform applied to their colours.
#pragma once

#include <QBrush>
#include <QImage>
#include <QTransform>

#include "game/player/render_tree.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

// Gradients are defined on the square -16384..16384 twips, placed by the
// fill's matrix.
constexpr double kGradientHalfSize = 16384.0;

QTransform toQTransform(const swf::Matrix& m);
QTransform toQTransform(const Transform& t);

bool isBitmapFill(swf::FillType t);
bool isClippedBitmapFill(swf::FillType t);
bool isSmoothedBitmapFill(swf::FillType t);

// The brush for a fill style, in the shape's twips. For bitmap fills,
// `bitmap` is the image to repeat, already colour-transformed, and
// `bitmapToShape` places its pixels in the shape; a bitmap fill without an
// image gets Qt::NoBrush. A gradient with no colour stops gets Qt::NoBrush too.
QBrush fillBrush(const swf::FillStyle& fill, const ColorXform& color, const QImage& bitmap = QImage(),
                 const QTransform& bitmapToShape = QTransform());

// How a line style is stroked. `twipsToDevice` is the scale from the
// shape's twips to device pixels, so that lines never get thinner than one
// pixel. A line that must not scale with its object (either no-scale flag)
// keeps its width at the stage's scale, `stageTwipsToDevice`. A cosmetic
// width is in device pixels, any other in the shape's twips.
struct LineStroke {
    double width = 0;
    bool cosmetic = false;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 2;
};
LineStroke lineStroke(const swf::LineStyle& line, double twipsToDevice, double stageTwipsToDevice,
                      std::uint8_t shapeVersion);

}  // namespace kestrimo::player::render
