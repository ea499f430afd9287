// The art of one movie as drawing needs it, made on first use and kept:
// shapes converted to paths (registered with the drawing target), bitmaps
// decoded, clipped bitmap fills grown by their edge pixels, colour-
// transformed copies of bitmaps. One clock, advanced by a caching view once
// a frame (nextFrame), lets go of what no frame has drawn from for a while.
// No drawing library here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "game/player/render/image_decoder.h"
#include "game/player/render/painter.h"
#include "game/player/render/shape_geometry.h"
#include "game/player/services/host.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render {

class ArtCache {
public:
    // Indexes the shapes and bitmaps of `movie`, which it keeps (shared with
    // the player's dictionary, not copied). Paths and bitmaps go to
    // `registry`; JPEG data through `decoder`. Both must outlive the cache.
    ArtCache(std::shared_ptr<const swf::Movie> movie, ArtRegistry& registry, ImageDecoder& decoder);
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // Where warnings go (a character that is no shape, a bitmap that does
    // not decode, ...), each once per subject; null: nowhere. Not owned.
    void setWarnings(TraceSink* sink) { warnings_ = sink; }
    enum class Warning : std::uint8_t { NotAShape, BadBitmap, LayerTooLarge, UnknownFilter };
    // The text is only made the first time.
    template <class Text>
    void warnOnce(Warning kind, std::uint16_t id, Text text) {
        if (warned_.insert(static_cast<std::uint32_t>(kind) << 16 | id).second && warnings_)
            warnings_->trace("warning: render: " + text());
    }

    // Bitmaps whose fills are drawn with their rows on the device's own
    // rows (BitmapPaint::deviceRows), by character id; set before the
    // first drawing.
    void setDeviceRowBitmaps(std::unordered_set<std::uint16_t> ids) { deviceRows_ = std::move(ids); }

    const std::optional<Rgba>& background() const { return background_; }
    bool hasShape(std::uint16_t id) const { return shapes_.count(id) != 0; }
    bool hasBitmap(std::uint16_t id) const { return bitmaps_.count(id) != 0; }

    // A shape's bounds in its own twips (joined with what its paths and lines
    // really cover); empty (and warned once) when `id` is no shape. Kept when
    // the paths are let go.
    RectF shapeBounds(std::uint16_t id);
    // Whether the shape is one fill and no lines: drawn under an alpha
    // multiplier it shows the same as drawn plain and faded as a whole (with
    // several fills or lines, each fades on its own and overlaps show).
    bool fadesAsAWhole(std::uint16_t id);

    // A rectangle of the shape's own twips that it paints opaque all over
    // (one of its fills is that rectangle, in an opaque colour or from an
    // opaque bitmap that reaches all of it), once that is known: a bitmap's
    // only when it has been decoded for a draw. None otherwise.
    std::optional<RectF> opaqueArea(std::uint16_t id);

    // The shape to draw or make a mask of, its paths registered: a use.
    // Null (warned once) when `id` is no shape.
    ShapeGeometry* shape(std::uint16_t id);
    // A bitmap fill's or bitmap line's paint, its image made and registered
    // on first use; null when the bitmap is missing or does not decode.
    const BitmapPaint* fillBitmap(FillPart& part);
    const BitmapPaint* lineBitmap(LinePart& line);
    // The key of `paint`'s bitmap under a colour transform that is not
    // alpha-only: a copy made once and kept (a few at a time).
    BitmapKey tinted(const BitmapPaint& paint, const ColorXform& color);

    // The decoded bitmap; null if it is missing or does not decode.
    SharedPixels bitmap(std::uint16_t id);

    // Marks the start of a frame of a caching view's drawing. A bitmap no
    // fill or line has drawn from for kStaleFrames such frames lets go every
    // decoded copy of it, and a shape not drawn from its paths for
    // kShapeStaleFrames lets its converted paths go (its bounds stay);
    // either is made again when a draw needs it. A shape copied from a kept
    // raster draws from neither, and a screen left behind (the title's sky,
    // forty frames of it) no longer holds its drawings. Shapes are kept
    // longer, as they cost more to make again (a boxer's pose that comes back
    // every few seconds stays converted). Drawing without frames keeps all.
    void nextFrame();
    static constexpr std::uint64_t kStaleFrames = 60;
    static constexpr std::uint64_t kShapeStaleFrames = 150;

    // What the cache has made since it was built: shapes converted to paths,
    // bitmaps decoded, and copies made of them (grown for clipped fills,
    // colour-transformed). A frame whose art is ready adds nothing.
    struct Made {
        std::uint64_t shapes = 0, bitmaps = 0, copies = 0;
        std::uint64_t total() const { return shapes + bitmaps + copies; }
    };
    const Made& made() const { return made_; }
    // Shape `id` converted and the bitmaps it fills and lines with decoded,
    // as drawing it would leave them (a use of each), without drawing it.
    void ready(std::uint16_t id);
    // Keeps shape `id`'s converted paths, and the bitmaps they draw from,
    // from going stale, as a draw from them would, without converting or
    // decoding what is not.
    void keep(std::uint16_t id);

    // Bytes of bitmap pixels held now: decoded bitmaps, their grown copies
    // for clipped fills and their colour-transformed copies.
    std::size_t heldBitmapBytes() const;
    // Shapes whose paths are held converted now.
    std::size_t convertedShapes() const;

private:
    struct ShapeEntry {
        const swf::DefineShape* def = nullptr;
        std::optional<ShapeGeometry> geometry;  // while converted
        std::uint64_t lastUse = 0;              // frame
        // What the geometry tells that is asked every frame, kept when it goes.
        bool known = false;
        RectF bounds;
        bool fadesAsAWhole = false;
        // A fill of an axis-aligned rectangle (its group and place among the
        // fills, -1: none), and whether it paints opaque.
        int rectGroup = -1, rectFill = -1;
        RectF rect;
        enum class Opaque : std::uint8_t { Unknown, No, Yes } opaque = Opaque::Unknown;
    };
    struct BitmapEntry {
        std::variant<const swf::DefineBitsLossless*, const swf::DefineBitsJpeg*> def;
        bool decoded = false;
        SharedPixels pixels;
        BitmapKey key = kNoBitmap;
    };
    // Bitmaps held decoded, by id: when a fill or line last drew from one,
    // and the parts that hold its pixels.
    struct Held {
        std::uint64_t lastUse = 0;
        std::vector<FillPart*> fills;
        std::vector<LinePart*> lines;
    };
    struct Tint {
        BitmapKey base = kNoBitmap;
        ColorXform color;
        SharedPixels pixels;
        BitmapKey key = kNoBitmap;
        std::uint64_t lastUse = 0;
    };

    ShapeEntry* entryOf(std::uint16_t id);
    void convert(std::uint16_t id, ShapeEntry& e);
    BitmapEntry* decoded(std::uint16_t id);
    Held& use(std::uint16_t id);
    void release(std::uint16_t id);
    void letGo(std::uint16_t id, ShapeEntry& e);
    void letGo(std::uint16_t id, Held& h);
    void forgetTinted(BitmapKey base);
    // Pixels handed to the registry, and what each key names.
    BitmapKey addPixels(SharedPixels pixels);
    void dropPixels(BitmapKey key);
    void dropPartImage(FillPart& part);

    std::shared_ptr<const swf::Movie> movie_;
    ArtRegistry& registry_;
    ImageDecoder& decoder_;
    TraceSink* warnings_ = nullptr;
    std::unordered_set<std::uint32_t> warned_;
    std::unordered_set<std::uint16_t> deviceRows_;
    std::optional<Rgba> background_;
    std::unordered_map<std::uint16_t, ShapeEntry> shapes_;
    std::unordered_map<std::uint16_t, BitmapEntry> bitmaps_;
    std::unordered_map<std::uint16_t, Held> held_;
    std::vector<Tint> tints_;
    std::unordered_map<BitmapKey, SharedPixels> pixels_;
    std::int64_t decodedPixels_ = 0;
    std::uint64_t frame_ = 0;
    Made made_;
};

}  // namespace kestrimo::player::render
