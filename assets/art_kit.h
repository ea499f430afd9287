// Building blocks the screens' drawings share: the dictionary they are
// defined into, shapes from SVG files, lettering and code, digit clips and
// captioned plate buttons, each answered with its character id.
#pragma once

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "assets/timeline.h"
#include "game/player/services/keys.h"

namespace kestrimo::assets {

// Everything the builder defines, in file order, and the ids of art that
// game code never addresses (numbered well above the bound ones).
class Dictionary {
public:
    explicit Dictionary(QString artDir) : artDir_(std::move(artDir)) {}
    QString artFile(const QString& name) const { return artDir_ + QLatin1Char('/') + name; }
    std::uint16_t newId() { return nextId_++; }
    // Shapes drawn from a file and shared by every user (a rig's parts), by
    // file name.
    std::map<QString, std::uint16_t>& sharedShapes() { return shared_; }
    void add(swf::Tag tag) { tags_.push_back(std::move(tag)); }
    std::vector<swf::Tag>& tags() { return tags_; }

private:
    QString artDir_;
    std::uint16_t nextId_ = 1000;
    std::map<QString, std::uint16_t> shared_;
    std::vector<swf::Tag> tags_;
};

// id 0: take a fresh art id from the dictionary.
std::uint16_t svgShape(Dictionary& dict, const QString& file, std::uint16_t id = 0);
// The shape of `file`, defined at its first use and shared after.
std::uint16_t sharedSvgShape(Dictionary& dict, const QString& file);
std::uint16_t codeShape(Dictionary& dict, const std::function<void(QPainter&)>& paint, std::uint16_t id = 0);
// Lettering centred on the origin, filled with `fill` over an outline in
// `rim` (none when rim is transparent).
std::uint16_t letteringShape(Dictionary& dict, const QString& text, double pixelSize, const QBrush& fill,
                             QColor rim = Qt::transparent, std::uint16_t id = 0);

// How a lettering is drawn (the house style): a top-to-bottom fill over an
// ink outline, a gloss across its upper half, optionally a pale halo
// behind the outline, a slant and a drop shadow.
struct LetteringStyle {
    QGradientStops fill;  // from the top of the glyphs to the bottom
    QColor ink = QColor(0x1B, 0x10, 0x26);
    double outline = 1.0 / 9;  // the outline's visible width, as a part of the glyphs' height
    bool gloss = true;
    QColor halo = Qt::transparent;
    double haloWidth = 0;  // pixels past the outline
    double slant = 0;      // horizontal shear (negative leans right)
    double angle = 0;      // degrees the lettering turns about its centre (negative: up to the right)
    QPointF shadowOffset;  // none when (0, 0)
};
// Game gold: light cream at the top through yellow to orange.
LetteringStyle goldLettering();
// Lettering centred on the origin in `style`. With a non-empty `fitTo` the
// glyphs are stretched so the drawing, outline included, fills that size.
std::uint16_t styledLettering(Dictionary& dict, const QString& text, double pixelSize, const LetteringStyle& style,
                              QSizeF fitTo = {}, std::uint16_t id = 0);

// Filters for placements and button records, sizes in stage pixels.
swf::Filter glowFilter(QColor colour, double blur, double strength = 1, bool inner = false);
swf::Filter dropShadowFilter(QColor colour, double blur, double distance, double angleDegrees = 45,
                             double strength = 1);
swf::Filter blurFilter(double blur);
// A placement with filters (PlaceObject3).
swf::PlaceObject withFilters(swf::PlaceObject placement, std::vector<swf::Filter> filters);

// A rectangle `area` filled with bitmap `bitmapId` (whose picture is
// `image`), the picture stretched over the rectangle, smoothed when scaled.
std::uint16_t bitmapShape(Dictionary& dict, const QImage& image, std::uint16_t bitmapId, QRectF area,
                          std::uint16_t id = 0);

// A shape of `area` (its own coordinates) hatched with the shading bitmap
// (pen hatching, 183 x 73, lossless with alpha, that the title girl, the
// opponents' portraits and the boxers' clips lay over shadows), which is
// defined at the first call.
std::uint16_t hatchShape(Dictionary& dict, const QPainterPath& area);
// A boxer's shadow on the floor: a flat violet ellipse 160 x 28 centred on
// the origin, its core hatched; one shape, shared by every user.
std::uint16_t floorShadow(Dictionary& dict);

// A fully transparent square that marks an empty frame off the stage.
std::uint16_t placeholderShape(Dictionary& dict);

// Ten frames, frame k showing the digit k - 1 (shapes from digitShapes),
// laid out as `layout` says.
swf::DefineSprite digitSprite(const TimelineLayout& layout, const std::array<std::uint16_t, 10>& digits);
// The ten digits in `style`, each centred on its origin.
std::array<std::uint16_t, 10> digitShapes(Dictionary& dict, const LetteringStyle& style, double pixelSize = 20);

struct PlateStyle {
    QSizeF size;
    QColor light, dark;
    QString caption;
    double captionPixels = 22;
    QSizeF hitArea;            // a rectangle centred on the origin; empty: the shadow's and the plate's shapes
    double shadowScale = 1.2;  // the shadow's size against the plate's
    // Glows around the plate under the pointer and pressed (none when
    // transparent), and a darkening of the whole plate under the pointer
    // (256: none).
    QColor overGlow = Qt::transparent;
    double overBlur = 0;
    QColor downGlow = Qt::transparent;
    double downBlur = 0;
    int overDarken = 256;
    bool captionShadow = false;
};

// A captioned plate button over a soft blurred shadow of its shape, with
// the over and pressed looks `style` asks for; the hit area is the
// rectangle the style gives, or else the shapes of the shadow and the plate.
// `actions` are the button's conditions, with no action bytes: the game
// binds them in code.
swf::DefineButton2 plateButton(Dictionary& dict, std::uint16_t id, const PlateStyle& style,
                               std::vector<swf::ButtonCondAction> actions);

// Release over the button; optionally also a key press.
std::vector<swf::ButtonCondAction> onRelease(std::optional<player::KeyCode> key = {});

}  // namespace kestrimo::assets
