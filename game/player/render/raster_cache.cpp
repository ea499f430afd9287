/*
 * Decides which drawn shapes are worth keeping as bitmaps and holds their memory to a budget.
 * placeRaster turns a draw into a key and a whole-pixel origin; find looks the key up, and on a
 * miss admit judges from earlier sightings whether to make a raster, which insert then stores.
 * insert reads the count that admit left in admitted_, so it has to follow admit for the same key.
 * nextFrame is the clock by which entries and sightings age.
 */
#include "game/player/render/raster_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/player/render/digest.h"

namespace kestrimo::player::render {

namespace {

// The whole pixel of a device coordinate and the step of its fraction; the
// fraction may round up into the next pixel's step 0.
std::pair<int, int> split(double v) {
    // Rounding before the floor keeps the step in 0..15 for negative positions too: 2.5 gives 40
    // steps, so pixel 2, step 8; -0.25 gives -4 steps, so pixel -1, step 12; 2.99 gives 48 steps,
    // so pixel 3, step 0.
    const double steps = std::round(v * kRasterPhases);
    const auto whole = static_cast<int>(std::floor(steps / kRasterPhases));
    return {whole, static_cast<int>(steps - double(whole) * kRasterPhases)};
}

}  // namespace

std::uint64_t RasterKey::hash() const {
    std::uint64_t h = mix(shapeId, static_cast<std::uint64_t>(phaseX * kRasterPhases + phaseY));
    h = mix(h, static_cast<std::uint64_t>(stepLog2));
    for (std::int64_t m : matrix) h = mix(h, static_cast<std::uint64_t>(m));
    for (std::int32_t c : color) h = mix(h, static_cast<std::uint64_t>(c));
    return h;
}

RasterPlacement placeRaster(std::uint16_t shapeId, const RectF& bounds, const Matrix& toDevice,
                            const ColorXform& color) {
    RasterPlacement out;
    RasterKey& k = out.key;
    k.shapeId = shapeId;
    // A change of d in a matrix entry moves a point (x, y) of the shape by at
    // most d * (|x| + |y|) pixels; keep that under 1/16 pixel.
    const double reach = std::max({std::abs(bounds.left()), std::abs(bounds.right())}) +
                         std::max({std::abs(bounds.top()), std::abs(bounds.bottom())});
    // Rounded down to a power of two: a reach of 2000 asks for 1/32000, about 2^-14.97, and gets
    // 2^-15. Taking the reach as at least 1 keeps empty bounds from dividing by zero.
    k.stepLog2 = static_cast<std::int32_t>(std::floor(std::log2(1.0 / (16.0 * std::max(reach, 1.0)))));
    const double step = std::ldexp(1.0, k.stepLog2);
    const double m[4] = {toDevice.a, toDevice.b, toDevice.c, toDevice.d};
    for (int i = 0; i < 4; ++i) k.matrix[i] = static_cast<std::int64_t>(std::llround(m[i] / step));
    const auto [wx, fx] = split(toDevice.tx);
    const auto [wy, fy] = split(toDevice.ty);
    k.phaseX = static_cast<std::int8_t>(fx);
    k.phaseY = static_cast<std::int8_t>(fy);
    const double mults[4] = {color.rMult, color.gMult, color.bMult, color.aMult};
    const double adds[4] = {color.rAdd, color.gAdd, color.bAdd, color.aAdd};
    for (int i = 0; i < 4; ++i) {
        k.color[i] = static_cast<std::int32_t>(std::lround(mults[i] * 256));
        k.color[4 + i] = static_cast<std::int32_t>(std::lround(adds[i]));
    }
    out.originX = wx;
    out.originY = wy;
    // Uses the unrounded translation, so where split rounded up the rest is slightly negative:
    // 2.99 leaves -0.01 from pixel 3.
    out.local = Matrix{m[0], m[1], m[2], m[3], toDevice.tx - wx, toDevice.ty - wy};
    return out;
}

RasterCache::RasterCache(std::size_t budgetBytes, std::function<void(BitmapKey)> drop)
    : budget_(budgetBytes), drop_(std::move(drop)) {
    entries_.reserve(512);
}

// Each removal passes through here, which keeps both byte totals in step with the map. The
// callback runs while `it` is still held, so it must not change this cache.
RasterCache::Entries::iterator RasterCache::erase(Entries::iterator it) {
    bytes_ -= it->second.raster.bytes;
    if (it->second.ahead != 0) aheadBytes_ -= it->second.raster.bytes;
    if (drop_) drop_(it->second.raster.bitmap);
    return entries_.erase(it);
}

const RasterCache::Entry* RasterCache::find(const RasterKey& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUse = frame_;
    ++it->second.uses;
    // The first use of a raster made ahead takes it out of the ahead total but not out of bytes_;
    // from here on it can go stale or be evicted.
    if (it->second.ahead != 0) {
        it->second.ahead = 0;
        aheadBytes_ -= it->second.raster.bytes;
    }
    return &it->second;
}

void RasterCache::nextFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 10 survives frame 70 and goes in frame 71.
        if (it->second.ahead == 0 && it->second.lastUse + kStaleFrames < frame_)
            it = erase(it);
        else
            ++it;
    }
    if (frame_ % kDecayFrames != 0) return;
    // yields compares an entry's uses with a sighting's count, so both are halved together.
    for (auto& [key, e] : entries_) e.uses /= 2;
    for (Sighting& s : seen_) s.count /= 2;
}

std::uint64_t RasterCache::reuseFrames(std::size_t bytes) const {
    // A raster of 1/64 of the budget may wait 32 frames, one of a quarter only 2.
    const std::size_t frames = budget_ / (2 * std::max<std::size_t>(bytes, 1));
    return std::clamp<std::uint64_t>(frames, 2, kStaleFrames);
}

bool RasterCache::yields(const Entry& e, std::uint32_t count) const { return e.ahead == 0 && e.uses < count; }

std::size_t RasterCache::yieldingBytes(std::uint32_t count) const {
    std::size_t out = 0;
    for (const auto& [key, e] : entries_)
        if (yields(e, count)) out += e.raster.bytes;
    return out;
}

bool RasterCache::admit(const RasterKey& key, std::size_t bytes) {
    const std::uint64_t h = key.hash() | 1;  // 0 marks an empty slot
    Sighting& slot = seen_[h % kSeenSlots];
    // Only hashes are compared here; a collision can change when a raster is made, but not which
    // one find returns, as the map compares whole keys. A second draw in the same frame counts as
    // a sighting too.
    const bool again = slot.hash == h && slot.frame + reuseFrames(bytes) >= frame_;
    slot = Sighting{h, frame_, again ? slot.count + 1 : 1};
    if (!again || bytes > budget_ / 4) return false;
    admitted_ = slot.count;
    // Nothing is evicted yet: this only tells whether insert could make the room.
    return bytes_ + bytes <= budget_ || bytes_ - yieldingBytes(slot.count) + bytes <= budget_;
}

const RasterCache::Entry* RasterCache::insert(const RasterKey& key, const KeptBitmap& raster) {
    const std::size_t size = raster.bytes;
    if (raster.bitmap == kNoBitmap || size > budget_ / 4) return nullptr;
    if (auto it = entries_.find(key); it != entries_.end()) erase(it);
    // size is at most a quarter of the budget, so the subtraction cannot wrap. The count is kept
    // at 1 or more because evictTo takes 0 to mean that any raster shown now may go.
    evictTo(budget_ - size, std::max<std::uint32_t>(admitted_, 1));
    if (bytes_ + size > budget_) return nullptr;
    bytes_ += size;
    Entry& e = entries_[key];
    e = Entry{raster, frame_, admitted_};
    return &e;
}

const RasterCache::Entry* RasterCache::insertAhead(const RasterKey& key, const KeptBitmap& raster,
                                                   std::size_t aheadBound, std::uint32_t batch, double worth,
                                                   bool first) {
    const std::size_t size = raster.bytes;
    aheadBound = std::min(aheadBound, budget_);
    if (raster.bitmap == kNoBitmap || size > budget_ / 4 || size > aheadBound || entries_.count(key)) return nullptr;
    // With a bound of 100, 90 in use and a new raster of 20, cheaper ones of 15 and 20 could free
    // 35, which is enough; dropping the cheapest, 15, already gives 95, so the other stays.
    if (aheadBytes_ + size > aheadBound) {
        // Room made by rasters made ahead that are worth less, least first;
        // none go unless enough can.
        std::vector<Entries::iterator> cheaper;
        std::size_t freed = 0;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const Entry& e = it->second;
            if (e.ahead == 0 || e.first > first || (e.first == first && e.worth >= worth)) continue;
            cheaper.push_back(it);
            freed += e.raster.bytes;
        }
        if (aheadBytes_ - freed + size > aheadBound) return nullptr;
        std::sort(cheaper.begin(), cheaper.end(), [](auto a, auto b) {
            return std::pair(a->second.first, a->second.worth) < std::pair(b->second.first, b->second.worth);
        });
        for (auto it : cheaper) {
            if (aheadBytes_ + size <= aheadBound) break;
            erase(it);
        }
    }
    // Then room in the budget, from what the frames shown now use least.
    evictTo(budget_ - size, 0);
    if (bytes_ + size > budget_) return nullptr;
    bytes_ += size;
    aheadBytes_ += size;
    Entry& e = entries_[key];
    e = Entry{raster, frame_, 0, std::max<std::uint32_t>(batch, 1), worth, first};
    return &e;
}

void RasterCache::releaseAhead(std::uint32_t batch) {
    for (auto& [key, e] : entries_) {
        if (e.ahead == 0 || e.ahead > batch) continue;
        e.ahead = 0;
        // Age counts from the release; otherwise a raster made more than kStaleFrames ago would go
        // at the next nextFrame.
        e.lastUse = frame_;
        aheadBytes_ -= e.raster.bytes;
    }
}

// Scans the whole map for each raster dropped. It may stop with more than `bytes` in use when no
// other raster qualifies, so both insert methods check bytes_ again afterwards.
void RasterCache::evictTo(std::size_t bytes, std::uint32_t count) {
    while (bytes_ > bytes && !entries_.empty()) {
        auto victim = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.ahead != 0 || (count != 0 && !yields(it->second, count))) continue;
            if (victim == entries_.end() || it->second.uses < victim->second.uses ||
                (it->second.uses == victim->second.uses && it->second.lastUse < victim->second.lastUse))
                victim = it;
        }
        if (victim == entries_.end()) return;
        erase(victim);
    }
}

// Goes through erase so that each bitmap is let go and the ahead total falls with the entries.
void RasterCache::clear() {
    while (!entries_.empty()) erase(entries_.begin());
    seen_.fill(Sighting{});
    bytes_ = 0;
}

void RasterCache::setBudget(std::size_t budgetBytes) {
    budget_ = budgetBytes;
    evictTo(budget_, 0);
}

}  // namespace kestrimo::player::render
