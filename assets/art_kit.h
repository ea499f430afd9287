// Building blocks the screens' drawings share: the dictionary they are
// defined into, shapes from SVG files, lettering and code, digit clips and
// captioned plate buttons, each answered with its character id.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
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
std::uint16_t codeShape(Dictionary& dict, const std::function<void(QPainter&)>& paint,
                        std::uint16_t id = 0);
// Lettering centred on the origin, filled with `fill` over an outline in
// `rim` (none when rim is transparent).
std::uint16_t letteringShape(Dictionary& dict, const QString& text, double pixelSize,
                             const QBrush& fill, QColor rim = Qt::transparent,
                             std::uint16_t id = 0);

// A fully transparent square that marks an empty frame off the stage.
std::uint16_t placeholderShape(Dictionary& dict);

// Ten frames, frame k showing the digit k - 1 (shapes from digitShapes),
// laid out as `layout` says.
swf::DefineSprite digitSprite(const TimelineLayout& layout, const std::array<std::uint16_t, 10>& digits);
std::array<std::uint16_t, 10> digitShapes(Dictionary& dict);

struct PlateStyle {
    QSizeF size;
    QColor light, dark;
    QString caption;
    double captionPixels = 22;
    QSizeF hitArea;  // centred on the origin; empty: the plate itself
};

// A captioned plate button over a soft shadow: up shows the plate, over adds
// a pale glow, down a red glow, the hit area is a rectangle. `actions` are
// the button's conditions, with no action bytes: the game binds them in code.
swf::DefineButton2 plateButton(Dictionary& dict, std::uint16_t id, const PlateStyle& style,
                               std::vector<swf::ButtonCondAction> actions);

// Release over the button; optionally also a key press.
std::vector<swf::ButtonCondAction> onRelease(std::optional<player::KeyCode> key = {});

}  // namespace kestrimo::assets
