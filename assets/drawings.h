// Drawings for the movie: authored SVG files, drawings made in code and
// lettering from font outlines, each recorded into an SWF shape.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <functional>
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

// A rounded plate of the given size centred on the origin: a top-to-bottom
// gradient from `light` to `dark`, an ink outline, a thin light inner rim
// and a gloss over its upper part.
void paintPlate(QPainter& painter, QSizeF size, QColor light, QColor dark);

}  // namespace kestrimo::assets
