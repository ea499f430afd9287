// The art of a movie drawn with QPainter: the shared art cache (art_cache.h)
// over Qt's drawing target (qt_painter.h) and image reader, and the stage
// drawn whole through them, flattened into a draw list and walked by the
// stage painter. The caching view (stage_view.h) draws from the same art.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/player/render/art_cache.h"
#include "game/player/render/draw_list.h"
#include "game/player/render/qt_image_decoder.h"
#include "game/player/render/qt_painter.h"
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

    MovieArt(const MovieArt&) = delete;
    MovieArt& operator=(const MovieArt&) = delete;

    // Where the art's warnings go (see ArtCache::setWarnings).
    void setWarnings(TraceSink* sink) { cache_.setWarnings(sink); }

    // Draws `root` and everything under it. `stageToDevice` maps stage pixels
    // (the movie's frame, e.g. 0..640 x 0..480) to the painter's device; the
    // tree's own transforms are in twips and are composed under it. Leaves the
    // painter's state as it found it.
    void drawTree(QPainter& painter, const RenderNode& root, const QTransform& stageToDevice);

    // A stage of `stage` pixels scaled uniformly to fit `box`, centred in it.
    static QTransform fitStage(const QSizeF& stage, const QSizeF& box);

    // The movie's background colour, if it sets one.
    std::optional<QColor> background() const;

    ArtCache& cache() { return cache_; }
    QtArtStore& store() { return store_; }

    static constexpr std::uint64_t kStaleFrames = ArtCache::kStaleFrames;
    static constexpr std::uint64_t kShapeStaleFrames = ArtCache::kShapeStaleFrames;
    std::size_t heldBitmapBytes() const { return cache_.heldBitmapBytes(); }
    std::size_t convertedShapes() const { return cache_.convertedShapes(); }
    bool hasShape(std::uint16_t id) const { return cache_.hasShape(id); }
    bool hasBitmap(std::uint16_t id) const { return cache_.hasBitmap(id); }
    // The decoded bitmap (premultiplied ARGB32); null if it is missing or
    // does not decode.
    QImage bitmapImage(std::uint16_t id);

private:
    QtImageDecoder decoder_;
    QtArtStore store_;
    ArtCache cache_;
    DrawList list_;
};

}  // namespace kestrimo::player::render
