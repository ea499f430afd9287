// The drawing side of the player: indexes a movie's shapes and bitmaps once,
// and draws the render tree the player core hands over each tick with
// QPainter. Shapes are converted to paths and bitmaps decoded on first use,
// then kept; only what changes per tick (transforms, colour transforms,
// masks, filter layers) is worked out per draw.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/player/render_tree.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

class MovieArt {
public:
    // Draws the shapes and bitmaps of `movie`, which it keeps (shared with
    // the player's dictionary, not copied).
    explicit MovieArt(std::shared_ptr<const swf::Movie> movie);
    // The same over a copy of `movie`, or taking it over.
    explicit MovieArt(const swf::Movie& movie);
    explicit MovieArt(swf::Movie&& movie);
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

    // ---- pieces a caching view composes frames from ----
    // Per-draw scales: stage pixel to device pixel, for filter sizes and
    // lines that keep their width.
    struct DrawScale {
        double stageToDevice = 1;
    };
    // A shape's bounds in its own twips (joined with what its paths and
    // lines really cover); empty when `id` is not a shape.
    QRectF shapeBounds(std::uint16_t id) const;
    // Draws one shape with `toDevice` (shape twips to the painter's device)
    // under a colour transform already composed down the tree.
    void drawShape(QPainter& painter, std::uint16_t id, const QTransform& toDevice, const ColorXform& color,
                   DrawScale scale) const;
    // Draws `node` (its filters, masks and children) placed under
    // `parentToDevice` and `parentColor`, as drawTree draws it there.
    void drawNode(QPainter& painter, const RenderNode& node, const QTransform& parentToDevice,
                  const ColorXform& parentColor, DrawScale scale) const;
    // The layer a filtered node (one with filters) is composited from when
    // drawNode draws it under `parentToDevice` and `parentColor` on a device
    // of `device` pixels: its pixels after the filters and any colour
    // transform but alpha, which stays for the opacity it is drawn with, and
    // where its top left goes. False when the node draws without a layer
    // (nothing to draw, or too large for one): then drawNode it.
    struct FilteredLayer {
        QImage image;
        QPoint topLeft;
        double opacity = 1;
    };
    bool filteredLayer(const RenderNode& node, const QTransform& parentToDevice, const ColorXform& parentColor,
                       const QRect& device, QPainter::RenderHints hints, DrawScale scale, FilteredLayer& out) const;
    // Composites a layer made by filteredLayer as drawNode would.
    static void drawLayer(QPainter& painter, const FilteredLayer& layer);
    // Everything the fills of a mask node's subtree cover, in device pixels.
    QPainterPath maskPath(const RenderNode& mask, const QTransform& parentToDevice) const;

    // Whether the shape is one fill and no lines: drawn under an alpha
    // multiplier it shows the same as drawn plain and faded as a whole (with
    // several fills or lines, each fades on its own and overlaps show).
    bool fadesAsAWhole(std::uint16_t id) const;

    // Marks the start of a frame of a caching view's drawing. A bitmap no
    // fill or line has drawn from for kStaleFrames such frames lets go every
    // decoded copy of it, and a shape not drawn from its paths for
    // kShapeStaleFrames lets its converted parts go (paths, outlines,
    // brushes; its bounds stay); either is made again when a draw needs it.
    // A shape copied from a kept raster draws from neither, and a screen
    // left behind (the title's sky, forty frames of it) no longer holds its
    // drawings. Shapes are kept longer, as they cost more to make again (a
    // boxer's pose that comes back every few seconds stays converted).
    // Drawing without frames keeps them all.
    void nextFrame() const;
    static constexpr std::uint64_t kStaleFrames = 60;
    static constexpr std::uint64_t kShapeStaleFrames = 150;
    // Bytes of bitmap pixels held now: decoded bitmaps, their grown copies
    // for clipped fills and their colour-transformed copies.
    std::size_t heldBitmapBytes() const;
    // Shapes whose parts are held converted now.
    std::size_t convertedShapes() const;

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
