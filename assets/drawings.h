// Drawings for the movie: authored SVG files, drawings made in code and
// lettering from font outlines, each recorded into an SWF shape.
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "game/player/swf/types.h"

namespace kestrimo::assets {

class ShapeRecorder;

// A drawing could not be made (missing file, unreadable SVG, missing font,
// something drawn that a shape cannot hold).
class ArtError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The families the lettering is cut from, looked up through the font
// database: everything from the first, in bold; characters it lacks from
// the second.
inline constexpr const char* kLetteringFamily = "Noto Sans CJK SC";
inline constexpr const char* kLatinLetteringFamily = "DejaVu Sans";

// The ink of every outline (the house style, art/README.md).
inline const QColor kInk{0x1B, 0x10, 0x26};

// Records whatever `paint` draws into a shape. `prepare` may register
// bitmaps on the recorder before painting.
swf::DefineShape drawShape(std::uint16_t id, const std::function<void(QPainter&)>& paint,
                           const std::function<void(ShapeRecorder&)>& prepare = {});

// Draws an SVG file with its view box mapped one unit to one pixel, so the
// view box's origin becomes the shape's origin.
void paintSvg(QPainter& painter, const QString& file);

// The outline of `text` at `pixelSize`, centred on the origin.
// Throws ArtError when a lettering font is missing.
QPainterPath letteringPath(const QString& text, double pixelSize);

// `g` running from `from` at its start to `to` at its end.
template <class Gradient>
Gradient twoTone(Gradient g, QColor from, QColor to) {
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// Gold trim (the house style's gold): light at `top`, the base colour at
// `middle` of the way, the shadow at `bottom`.
inline const QColor kGoldLight{0xFF, 0xF2, 0xA8};
inline const QColor kGold{0xFF, 0xC8, 0x3A};
inline const QColor kGoldDeep{0xC4, 0x78, 0x1A};
QLinearGradient goldGradient(QPointF top, QPointF bottom, double middle = 0.5);

// A gloss band over `area`: a pill of white fading from `topAlpha` at its
// top to `bottomAlpha` at its bottom.
void paintGloss(QPainter& painter, QRectF area, int topAlpha = 150, int bottomAlpha = 20);

// A gauge's fill over `area`: a gradient along its length (`along`, from
// its left end to its right) with a cel shadow of `shade` along its lower
// third.
void paintGaugeFill(QPainter& painter, QRectF area, const QGradientStops& along, QColor shade);

// A star of `points` points round the origin, its corners at the radii of
// `radii` taken in turn (outer, inner, ...), the first at the top turned
// `turn` radians clockwise.
QPainterPath starPath(int points, std::initializer_list<double> radii, double turn = 0);

// A rounded plate of the given size centred on the origin: a top-to-bottom
// gradient from `light` to `dark`, an ink outline, a thin light inner rim
// and a gloss over its upper part.
void paintPlate(QPainter& painter, QSizeF size, QColor light, QColor dark);

}  // namespace kestrimo::assets
