// Bitmap payloads: lossless pixel data and JPEG alpha planes.
#include <algorithm>

#include "game/player/swf/bits.h"
#include "game/player/swf/swf.h"
#include "game/player/swf/zlib_codec.h"

namespace kestrimo::swf {
namespace {

// Larger than any bitmap a movie within the file-length bound may sensibly
// carry; guards the pixel buffer against absurd dimensions.
constexpr std::uint64_t kMaxBitmapBytes = 4ull * kMaxFileLength;

// Rounds up to the next multiple of four, so 5 gives 8 and 8 stays 8. Rows of the formats 3 and 4
// are stored at this stride.
constexpr std::size_t padded(std::size_t rowBytes) { return (rowBytes + 3) & ~std::size_t{3}; }

std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // Premultiplied data cannot have a channel above its alpha; clamp so a
    // malformed bitmap cannot produce out-of-range pixels.
    r = std::min(r, a);
    g = std::min(g, a);
    b = std::min(b, a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::vector<std::uint32_t> decode(const DefineBitsLossless& bm) {
    using detail::fail;
    const int tag = bm.version == 2 ? 36 : 20;
    const bool alpha = bm.version == 2;
    const std::size_t w = bm.width, h = bm.height;
    std::uint64_t expected = 0;
    std::size_t tableEntries = 0, tableEntrySize = alpha ? 4 : 3;
    switch (bm.format) {
    case 3:
        // The stored size is one less than the number of entries, so a stored 1 means two colours.
        tableEntries = std::size_t{bm.colorTableSize} + 1;
        // A 5x2 image with two opaque colours needs 2 * 3 table bytes plus 8 * 2 row bytes, 22 in
        // all.
        expected = tableEntries * tableEntrySize + std::uint64_t{padded(w)} * h;
        break;
    case 4:
        if (alpha) fail(ErrorKind::Unsupported, "15-bit pixels in a bitmap with alpha", tag, 0);
        expected = std::uint64_t{padded(w * 2)} * h;
        break;
    case 5: expected = std::uint64_t{w} * h * 4; break;
    default: fail(ErrorKind::Unsupported, "lossless format " + std::to_string(bm.format), tag, 0);
    }
    // Must come before inflating and reserving. A pixel takes at least one byte in each format, so
    // this also bounds w * h.
    if (expected > kMaxBitmapBytes)
        fail(ErrorKind::Unsupported, "bitmap of " + std::to_string(w) + "x" + std::to_string(h) + " is too large", tag,
             0);
    // The loops below index `raw` without checks of their own, so they depend on getting
    // `expected` bytes here.
    const Bytes raw =
        detail::inflateBounded(bm.zlibData, static_cast<std::size_t>(expected), detail::Trailing::Ignored, 0, tag);

    std::vector<std::uint32_t> pixels;
    pixels.reserve(w * h);
    switch (bm.format) {
    case 3: {
        // Sized for every possible index byte, not just the entries present: a pixel that names a
        // missing entry becomes 0, fully transparent, instead of reading past the table.
        std::vector<std::uint32_t> table(256, 0);
        for (std::size_t i = 0; i < tableEntries; ++i) {
            const std::uint8_t* e = raw.data() + i * tableEntrySize;
            table[i] = argb(alpha ? e[3] : 255, e[0], e[1], e[2]);
        }
        const std::uint8_t* rows = raw.data() + tableEntries * tableEntrySize;
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x) pixels.push_back(table[rows[y * padded(w) + x]]);
        break;
    }
    case 4:
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x) {
                const std::uint8_t* p = raw.data() + y * padded(w * 2) + x * 2;
                // Unlike the integers of BitReader, these pixels have their high byte first. The
                // top bit is ignored.
                const std::uint32_t v = (std::uint32_t{p[0]} << 8) | p[1];
                // Repeats the top bits in the low ones so that the full range is reached: 31
                // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
                auto expand = [](std::uint32_t c5) { return (c5 << 3) | (c5 >> 2); };
                pixels.push_back(argb(255, expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31)));
            }
        break;
    default:
        for (std::size_t i = 0; i < w * h; ++i) {
            const std::uint8_t* p = raw.data() + i * 4;
            // The first of the four bytes is alpha only in version 2; otherwise it is skipped and
            // the pixel is opaque.
            pixels.push_back(argb(alpha ? p[0] : 255, p[1], p[2], p[3]));
        }
    }
    return pixels;
}

}  // namespace

Result<std::vector<std::uint32_t>> decodeLossless(const DefineBitsLossless& bitmap) {
    try {
        return decode(bitmap);
    } catch (const detail::ParseError& e) {
        return e.error;
    }
}

// Reports tag -1 and offset 0, since the caller passes bare data with no place in a movie.
Result<Bytes> inflateExactly(std::span<const std::uint8_t> zlibData, std::size_t expectedSize) {
    try {
        return detail::inflateBounded(zlibData, expectedSize, detail::Trailing::Ignored, 0, -1);
    } catch (const detail::ParseError& e) {
        return e.error;
    }
}

}  // namespace kestrimo::swf
