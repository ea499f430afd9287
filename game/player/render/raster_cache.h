// Shapes rasterised once and then only copied. A shape drawn at a given
// scale, rotation, sub-pixel position and colour transform is kept as a
// bitmap of the drawing target's (Painter::keepLayer); the next frame that draws it the same way copies the
// image to a whole-pixel position instead of filling its paths again.
//
// Keys are quantised so that float noise and sub-pixel motion do not defeat
// them: the position's fraction to a sixteenth of a pixel, the 2x2 part of the
// matrix to a step that moves no point of the shape by more than 1/16 pixel.
// A raster is made with the exact transform of the draw that first asked for
// it, so a shape that holds still is copied exactly where it would be
// drawn, and one that moves lands at most 1/16 + 1/16 pixel from there.
//
// Memory is bounded, and a raster has to earn its place. A key is cached
// when it is asked for again soon enough for its size: within kStaleFrames
// for a raster that takes a small share of the budget, within a frame or two
// for one as large as the stage. So a shape that changes every frame (a
// spin, a zoom, a fade) is drawn directly, and so is a frame of a long loop
// drawn over the whole stage (a sky animated frame by frame would otherwise
// fill the budget with stage-sized frames seen again only once a loop),
// while a small part that moves through the same few places keeps its
// rasters. A raster not used for kStaleFrames is dropped, needed or not, so
// the cache holds what the scene shows now. When the budget is full, a new
// raster goes in only by pushing out rasters used less often than the new
// key was asked for; counts halve now and then so the cache follows the
// scene. Least-recently-used eviction would do worse: a looping animation
// larger than the budget would push every raster out before its turn came
// again, and each frame would pay for rasters it never reuses. This way the
// art drawn every frame stays, and what does not fit is drawn from its paths
// as before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "game/player/render/draw_types.h"
#include "game/player/render_tree.h"

namespace kestrimo::player::render {

// Sub-pixel steps per pixel in a raster's key.
constexpr int kRasterPhases = 16;

struct RasterKey {
    std::uint16_t shapeId = 0;
    std::int8_t phaseX = 0, phaseY = 0;  // 0 .. kRasterPhases - 1
    std::int32_t stepLog2 = 0;           // the 2x2 step is 2^stepLog2
    std::array<std::int64_t, 4> matrix{};
    std::array<std::int32_t, 8> color{};  // multipliers in 1/256, additions whole
    bool operator==(const RasterKey&) const = default;
    std::uint64_t hash() const;
};

// A shape drawn with `toDevice`, split for the raster cache: its key, the
// whole pixel its raster is copied to, and the rest of the transform (the
// 2x2 part and the fraction of a pixel) that a raster made now is drawn with.
struct RasterPlacement {
    RasterKey key;
    int originX = 0, originY = 0;
    Matrix local;
};

// `bounds` is the shape's own bounds (twips); they set the matrix step.
RasterPlacement placeRaster(std::uint16_t shapeId, const RectF& bounds, const Matrix& toDevice,
                            const ColorXform& color);

class RasterCache {
public:
    struct Entry {
        KeptBitmap raster;          // its area relative to the placement origin
        std::uint64_t lastUse = 0;  // frame
        std::uint32_t uses = 0;     // halved every kDecayFrames
        // Made ahead for a frame still to come (the number of the batch it
        // was made in; 0: not): kept, whatever its age or use, until that
        // frame copies it or its batch is let go, then it ages as any other.
        std::uint32_t ahead = 0;
        // Made ahead: the drawing it saves, microseconds per KB, and whether
        // for a screen's first frame (those go before the frames after it).
        double worth = 0;
        bool first = false;
    };

    // `drop` lets go of a raster's bitmap when the cache does.
    RasterCache(std::size_t budgetBytes, std::function<void(BitmapKey)> drop);

    // The raster for `key`, or null; a hit counts as a use.
    const Entry* find(const RasterKey& key);
    // Whether there is one, without counting a use.
    bool has(const RasterKey& key) const { return entries_.count(key) != 0; }
    // Rasters not used for this many frames are dropped.
    static constexpr std::uint64_t kStaleFrames = 60;
    // How many frames may pass between two sightings of a key for a raster
    // of `bytes` to be made: kStaleFrames for a small one, fewer as it takes
    // more of the budget (down to 2 frames at a quarter of it, the largest
    // raster kept).
    std::uint64_t reuseFrames(std::size_t bytes) const;
    static constexpr std::uint64_t kDecayFrames = 128;

    // Marks the start of a frame's drawing; drops stale rasters.
    void nextFrame();
    std::uint64_t frame() const { return frame_; }
    // Whether a raster of `bytes` for `key` is worth making now, and there
    // is room for it (see above). Remembers the sighting.
    bool admit(const RasterKey& key, std::size_t bytes);
    // Keeps `raster` for `key`, dropping stale rasters to make room; null
    // (and nothing kept: the caller still holds the raster) when there is none.
    const Entry* insert(const RasterKey& key, const KeptBitmap& raster);

    // Keeps `raster` for `key`, made ahead in batch `batch` (see
    // Entry::ahead), worth `worth` (the drawing it saves, microseconds per
    // KB); null (nothing kept) when there is no room. Rasters made ahead
    // count in the budget, up to `aheadBound` bytes of it: within that bound
    // one pushes out rasters made ahead that are worth less (a first frame's
    // are worth more than any later frame's), and within the budget what
    // the frames shown now use least; a raster shown now never pushes one
    // made ahead out. So what is made ahead costs no memory beyond the
    // budget, and takes at most that bound from the frames shown now.
    const Entry* insertAhead(const RasterKey& key, const KeptBitmap& raster, std::size_t aheadBound,
                             std::uint32_t batch, double worth, bool first);
    // The rasters made ahead in batches up to `batch` now age as any other.
    void releaseAhead(std::uint32_t batch);
    std::size_t aheadBytes() const { return aheadBytes_; }
    // What the frames shown now keep: every raster but those still made ahead.
    std::size_t shownBytes() const { return bytes_ - aheadBytes_; }

    void clear();
    void setBudget(std::size_t budgetBytes);
    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Hash {
        std::size_t operator()(const RasterKey& k) const { return static_cast<std::size_t>(k.hash()); }
    };
    static constexpr std::size_t kSeenSlots = 1024;
    struct Sighting {
        std::uint64_t hash = 0;   // 0: empty
        std::uint64_t frame = 0;  // when last asked for
        std::uint32_t count = 0;
    };

    // Whether `e` may go to make room for a key asked for `count` times.
    bool yields(const Entry& e, std::uint32_t count) const;
    std::size_t yieldingBytes(std::uint32_t count) const;
    // Drops rasters until `bytes` are in use at most: any when `count` is 0,
    // else only those that yield to it, least used first.
    void evictTo(std::size_t bytes, std::uint32_t count);
    using Entries = std::unordered_map<RasterKey, Entry, Hash>;
    Entries::iterator erase(Entries::iterator it);

    Entries entries_;
    std::array<Sighting, kSeenSlots> seen_{};
    std::uint64_t frame_ = 0;
    std::uint32_t admitted_ = 0;  // the count of the key admit() last let in
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::size_t aheadBytes_ = 0;
    std::function<void(BitmapKey)> drop_;
};

}  // namespace kestrimo::player::render
