/*
 * Builds SWF movies in memory, one plain valid file and a range of broken or oversized ones, as
 * input for code that has to read or play them. Most builders fill a swf::Movie from the small
 * helpers and let swf::write produce the bytes, while the tag flood and the zlib stream are put
 * together by hand because their size or length field must be exact. Other functions patch a few
 * bytes in a copy of a finished file, and the last function gathers the results under names.
 */
#include "tests/hostile/hostile_movies.h"

#include <zlib.h>

namespace kestrimo::hostile {
namespace {

// Sprites made in a loop take ids upward from kSprite, so the shape's id has to stay below it.
constexpr std::uint16_t kShape = 1;
constexpr std::uint16_t kSprite = 2;

// The count only goes into the header; each builder adds its own ShowFrame tags, as wideRoot does
// with two for stage(2).
swf::Movie stage(std::uint16_t frames) {
    swf::Movie m;
    m.compressed = true;
    m.version = 11;
    m.frameSize = {0, 640 * swf::kTwipsPerPixel, 0, 480 * swf::kTwipsPerPixel};
    m.frameCount = frames;
    return m;
}

// Edges are relative steps in twips, and the four add up to zero, so the outline closes on its
// start. fill0 counts from 1, since 0 means no fill.
swf::DefineShape square(std::uint16_t id) {
    swf::DefineShape s;
    s.id = id;
    s.version = 3;
    s.bounds = {0, 400, 0, 400};
    swf::FillStyle fill;
    fill.color = {40, 90, 200, 255};
    s.styles.fills.push_back(fill);
    swf::StyleChange start;
    start.moveX = 0;
    start.moveY = 0;
    start.fill0 = 1;
    s.records = {start, swf::StraightEdge{400, 0}, swf::StraightEdge{0, 400}, swf::StraightEdge{-400, 0},
                 swf::StraightEdge{0, -400}};
    return s;
}

swf::PlaceObject place(std::uint16_t depth, std::uint16_t id, std::int32_t x = 0) {
    swf::PlaceObject p;
    p.depth = depth;
    p.characterId = id;
    swf::Matrix m;
    m.translateX = x;
    p.matrix = m;
    return p;
}

// Little-endian, the byte order of SWF headers: 0x01020304 is stored as 04 03 02 01. The four
// bytes must already exist in the file.
void put32(Bytes& file, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A CWS file around an uncompressed body, with the header's length as given.
Bytes compressedFile(const Bytes& body, std::uint32_t declared) {
    // The first eight bytes stay uncompressed even in a CWS file; only what follows them is
    // deflated.
    Bytes file = {'C', 'W', 'S', 11, 0, 0, 0, 0};
    put32(file, 4, declared);
    const Bytes packed = swf::deflate(body);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

// The body of a movie (frame rectangle, rate, count) before its tags.
Bytes bodyHeader(std::uint16_t frames) {
    // An empty 5-bit rectangle, 30 fps.
    return {0x00, 0x00, 0x1E, static_cast<std::uint8_t>(frames), static_cast<std::uint8_t>(frames >> 8)};
}

}  // namespace

Bytes tinyValidMovie() {
    swf::Movie m = stage(1);
    swf::DefineSprite sprite;
    sprite.id = kSprite;
    sprite.frameCount = 2;
    swf::PlaceObject moved = place(1, kShape, 200);
    // Without a character id and with the move flag set, the second frame shifts the instance
    // already at depth 1 by 200 twips instead of placing a new one.
    moved.characterId.reset();
    moved.move = true;
    sprite.tags = {place(1, kShape), swf::ShowFrame{}, moved, swf::ShowFrame{}, swf::End{}};
    swf::PlaceObject named = place(1, kSprite, 1000);
    named.name = "box";
    m.tags = {swf::FileAttributes{},
              swf::SetBackgroundColor{{255, 255, 255, 255}},
              square(kShape),
              sprite,
              named,
              swf::ShowFrame{},
              swf::End{}};
    return swf::write(m);
}

Bytes selfPlacingSprite() {
    swf::Movie m = stage(1);
    swf::DefineSprite sprite;
    sprite.id = kSprite;
    sprite.frameCount = 1;
    // Each instance asks for two more of itself, so nesting n levels deep means 2^n instances at
    // that level, 1024 at the tenth. Building them without a depth limit would never end.
    sprite.tags = {place(1, kSprite), place(2, kSprite, 20), swf::ShowFrame{}, swf::End{}};
    m.tags = {sprite, place(1, kSprite), swf::ShowFrame{}, swf::End{}};
    return swf::write(m);
}

Bytes manyFrameSprites(int sprites, std::size_t nameLength) {
    swf::Movie m = stage(1);
    m.tags.push_back(square(kShape));
    for (int i = 0; i < sprites; ++i) {
        swf::DefineSprite sprite;
        sprite.id = static_cast<std::uint16_t>(kSprite + i);
        // The highest 16-bit count, although the tags hold a single ShowFrame. With 400 sprites
        // the file declares 26,214,000 frames in very few bytes.
        sprite.frameCount = 65535;
        swf::PlaceObject p = place(1, kShape);
        // One long name is enough: copied into each of 65535 frames, 60000 characters would take
        // about 3.9 GB.
        if (i == 0 && nameLength > 0) p.name = std::string(nameLength, 'n');
        sprite.tags = {p, swf::ShowFrame{}, swf::End{}};
        m.tags.push_back(std::move(sprite));
    }
    for (int i = 0; i < sprites; ++i)
        m.tags.push_back(place(static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(kSprite + i)));
    m.tags.push_back(swf::ShowFrame{});
    m.tags.push_back(swf::End{});
    return swf::write(m);
}

Bytes tinyTagFlood(std::size_t tags) {
    Bytes body = bodyHeader(1);
    body.reserve(body.size() + 2 * tags + 2);
    for (std::size_t i = 0; i < tags; ++i) body.insert(body.end(), {0x40, 0x00});  // ShowFrame, no body
    body.insert(body.end(), {0x00, 0x00});                                         // End
    // The declared length counts the eight header bytes too, so this file's header is truthful and
    // only the number of tags is extreme.
    return compressedFile(body, static_cast<std::uint32_t>(body.size() + 8));
}

Bytes wideRoot(int depths) {
    swf::Movie m = stage(2);
    m.tags.push_back(square(kShape));
    // Placed from the highest depth down, so each new item belongs in front of all those already
    // in depth order.
    for (int d = depths; d >= 1; --d)
        m.tags.push_back(place(static_cast<std::uint16_t>(d), kShape, (d % 640) * swf::kTwipsPerPixel));
    m.tags.push_back(swf::ShowFrame{});
    // Takes out every odd depth, which leaves gaps throughout the list rather than at one end.
    for (int d = 1; d <= depths; d += 2) m.tags.push_back(swf::RemoveObject2{static_cast<std::uint16_t>(d)});
    m.tags.push_back(swf::ShowFrame{});
    m.tags.push_back(swf::End{});
    return swf::write(m);
}

Bytes zlibBomb(std::uint32_t declared) {
    // 32 MiB of zeros pack into about 32 KB: twice the largest length a
    // header may declare.
    constexpr std::size_t kChunk = 1 << 20;
    constexpr int kChunks = 32;
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    const Bytes zeros(kChunk, 0);
    Bytes packed(deflateBound(&zs, kChunk) * 4 + 1024);
    std::size_t used = 0;
    for (int i = 0; i < kChunks; ++i) {
        zs.next_in = const_cast<Bytef*>(zeros.data());
        zs.avail_in = kChunk;
        // Z_FINISH goes with the last chunk only, as it ends the stream.
        const int flush = i + 1 == kChunks ? Z_FINISH : Z_NO_FLUSH;
        do {
            // Growing may move the buffer, so next_out is worked out again from `used` on each
            // pass.
            if (packed.size() - used < 4096) packed.resize(packed.size() * 2);
            zs.next_out = packed.data() + used;
            zs.avail_out = static_cast<uInt>(packed.size() - used);
            deflate(&zs, flush);
            used = packed.size() - zs.avail_out;
        } while (zs.avail_in > 0 || (flush == Z_FINISH && zs.avail_out == 0));
    }
    deflateEnd(&zs);
    packed.resize(used);
    Bytes file = {'C', 'W', 'S', 11, 0, 0, 0, 0};
    put32(file, 4, declared);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

Bytes withVersion(Bytes movie, std::uint8_t version) {
    // The version byte lies outside the compressed part, so it can change without packing the body
    // again.
    movie.at(3) = version;
    return movie;
}

Bytes withDeclaredLength(Bytes movie, std::uint32_t length) {
    put32(movie, 4, length);
    return movie;
}

Bytes withCorruptZlib(Bytes movie) {
    // Starting at 12 skips the file header and the two-byte zlib header, so the stream still opens
    // normally and the damage lies in the data after it.
    for (std::size_t i = 12; i < 24 && i < movie.size(); ++i) movie[i] ^= 0xA5;
    return movie;
}

std::vector<HostileMovie> allHostileMovies() {
    const Bytes tiny = tinyValidMovie();
    // Reads back what put32 writes, so the two wrong lengths are set relative to the true one.
    const auto length = [](const Bytes& m) {
        return std::uint32_t(m[4]) | std::uint32_t(m[5]) << 8 | std::uint32_t(m[6]) << 16 | std::uint32_t(m[7]) << 24;
    };
    return {
        {"tiny-valid", tiny},
        {"empty", {}},
        {"three-bytes", Bytes(tiny.begin(), tiny.begin() + 3)},
        {"wrong-signature",
         [&] {
             Bytes b = tiny;
             b[0] = 'Q';
             return b;
         }()},
        {"version-0", withVersion(tiny, 0)},
        {"declared-longer", withDeclaredLength(tiny, length(tiny) + 100)},
        {"declared-shorter", withDeclaredLength(tiny, length(tiny) - 10)},
        {"corrupt-zlib", withCorruptZlib(tiny)},
        {"declared-4gib", withDeclaredLength(tiny, 0xFFFFFFFFu)},
        {"zlib-bomb", zlibBomb(swf::kMaxFileLength)},
        {"self-placing-sprite", selfPlacingSprite()},
        {"frame-sprites-400", manyFrameSprites(400, 0)},
        {"frame-sprite-long-name", manyFrameSprites(8, 60000)},
        {"tag-flood", tinyTagFlood(4u << 20)},
        {"wide-root", wideRoot(20000)},
    };
}

}  // namespace kestrimo::hostile
