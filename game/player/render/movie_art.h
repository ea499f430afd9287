// The drawing side of the player: indexes a movie's shapes and bitmaps once,
// and draws the render tree the player core hands over each tick with
// QPainter. Shapes are converted to paths and bitmaps decoded on first use,
// then kept; only what changes per tick (transforms, colour transforms,
// masks, filter layers) is worked out per draw.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/player/render_tree.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

class MovieArt {
public:
    // Copies what drawing needs out of `movie`: every top-level shape and
    // bitmap definition, and the background colour.
    explicit MovieArt(const swf::Movie& movie);
    ~MovieArt();
    MovieArt(const MovieArt&) = delete;
    MovieArt& operator=(const MovieArt&) = delete;

    // Draws `root` and everything under it. `stageToDevice` maps stage pixels
    // (the movie's frame, e.g. 0..640 x 0..480) to the painter's device; the
    // tree's own transforms are in twips and are composed under it. Leaves the
    // painter's state as it found it.
    void drawTree(QPainter& painter, const RenderNode& root, const QTransform& stageToDevice) const;

    // A stage of `stage` pixels scaled uniformly to fit `box`, centred in it.
    static QTransform fitStage(const QSizeF& stage, const QSizeF& box);

    // The movie's background colour, if it sets one.
    std::optional<QColor> background() const;

    bool hasShape(std::uint16_t id) const;
    bool hasBitmap(std::uint16_t id) const;
    // The decoded bitmap (premultiplied ARGB32); null if it is missing or
    // does not decode.
    QImage bitmapImage(std::uint16_t id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kestrimo::player::render
