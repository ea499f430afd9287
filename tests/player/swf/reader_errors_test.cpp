// The reader's refusals: every malformed input gives a typed error with the
// tag and offset where reading stopped, and nothing reads past its buffer.
#include <gtest/gtest.h>

#include "game/player/swf/swf.h"
#include "tests/player/swf/swf_test_util.h"

namespace swf = kestrimo::swf;
using swf::Bytes;
using swf::ErrorKind;
using swf_test::cat;
using swf_test::tagHeader;

namespace {

// A movie with a little of everything, so that cuts land in headers, bit
// fields, nested sprite tags and the zlib stream.
swf::Movie sampleMovie(bool compressed) {
    swf::Movie m;
    m.compressed = compressed;
    m.frameSize = {0, 12800, 0, 9600};
    // Matches the two ShowFrame tags on the main timeline below; the sprite's own frame is counted
    // separately.
    m.frameCount = 2;
    swf::DefineShape shape;
    shape.id = 1;
    shape.bounds = {0, 200, 0, 200};
    swf::FillStyle fill;
    fill.color = {200, 10, 10, 255};
    shape.styles.fills.push_back(fill);
    swf::StyleChange sc;
    sc.moveX = 10;
    sc.moveY = 10;
    // Fill indices are one-based, with 0 meaning no fill, so 1 selects the only style in the list.
    sc.fill0 = 1;
    // The outline closes: from (10, 10) to (110, 10), by the curve to (110, 110), then back by
    // (-100, -100) to the start.
    shape.records = {sc, swf::StraightEdge{100, 0}, swf::CurvedEdge{50, 50, -50, 50}, swf::StraightEdge{-100, -100}};
    swf::PlaceObject place;
    place.depth = 1;
    place.characterId = 1;
    place.name = "box";
    swf::DefineSprite sprite;
    sprite.id = 2;
    sprite.frameCount = 1;
    // The list takes a copy of place while it still names shape 1. The change to character 2 below
    // therefore affects only the main timeline, and the sprite does not end up placing itself.
    sprite.tags = {swf::SoundStreamHead{}, place, swf::ShowFrame{}, swf::End{}};
    place.characterId = 2;
    m.tags = {swf::FileAttributes{},
              swf::SetBackgroundColor{{255, 255, 255, 255}},
              swf::ExportAssets{{{1, "huk"}}},
              shape,
              sprite,
              place,
              swf::ShowFrame{},
              swf::RemoveObject2{1},
              swf::ShowFrame{},
              swf::End{}};
    return m;
}

// Overwrites the header's length field, bytes 4 to 7, low byte first: 0x01020304 is stored as 04
// 03 02 01. The file must already hold at least eight bytes, since the size is not checked here.
void setDeclaredLength(Bytes& file, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

// Requires the exact kind, tag and offset, where tag -1 stands for an error outside any tag. The
// ASSERT stops only this helper, so a caller's loop goes on to its next case.
void expectError(const Bytes& file, ErrorKind kind, int tagCode, std::size_t offset) {
    const auto r = swf::read(file);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, kind) << r.error().message();
    EXPECT_EQ(r.error().tagCode, tagCode) << r.error().message();
    EXPECT_EQ(r.error().offset, offset) << r.error().message();
    EXPECT_FALSE(r.error().what.empty());
}

}  // namespace

TEST(SwfReaderErrors, EveryCutOfAValidMovieIsATypedError) {
    for (bool compressed : {false, true}) {
        // The declared length stays that of the whole movie, so a shortened file contradicts its
        // own header. In the compressed case most cuts also leave an unfinished zlib stream.
        const Bytes file = swf::write(sampleMovie(compressed));
        ASSERT_TRUE(swf::read(file).ok());
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
            const auto r = swf::read(part);
            ASSERT_FALSE(r.ok()) << "cut at " << cut;
            EXPECT_EQ(r.error().kind, ErrorKind::Truncated) << "cut at " << cut << ": " << r.error().message();
        }
    }
}

TEST(SwfReaderErrors, EveryCutInsideTheBodyIsCaughtByTheTagReader) {
    // Cut the plain body but fix up the declared length, so that each cut is
    // seen by the tag reader rather than by the header check.
    const Bytes file = swf::write(sampleMovie(false));
    // Starts at 8 because the length field must be present to be rewritten. At exactly 8 the
    // header is complete and the frame rectangle is missing.
    for (std::size_t cut = 8; cut < file.size(); ++cut) {
        Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        setDeclaredLength(part, static_cast<std::uint32_t>(cut));
        const auto r = swf::read(part);
        ASSERT_FALSE(r.ok()) << "cut at " << cut;
        EXPECT_TRUE(r.error().kind == ErrorKind::Truncated || r.error().kind == ErrorKind::BadTag)
            << r.error().message();
        // An offset equal to the cut is allowed: it means that reading stopped at the very end of
        // the given bytes.
        EXPECT_LE(r.error().offset, cut);
    }
}

TEST(SwfReaderErrors, CorruptedBytesNeverEscapeTheTypedErrors) {
    // Every byte of a plain movie replaced by a few values: the reader either
    // accepts the result or names an error inside the file.
    const Bytes file = swf::write(sampleMovie(false));
    // Leaves the first eight bytes alone, so the damage gets past the signature and length checks
    // to the frame header and tags.
    for (std::size_t i = 8; i < file.size(); ++i) {
        // In the first byte of a tag header, 0x3F sets all six length bits, which announces the
        // long form with a separate 32-bit length.
        for (std::uint8_t v : {0x00, 0x3F, 0x80, 0xFF}) {
            Bytes bad = file;
            bad[i] = v;
            const auto r = swf::read(bad);
            // Some changes are harmless to the format, such as another value in a colour byte, so
            // acceptance is a valid outcome.
            if (r.ok()) continue;
            EXPECT_LE(r.error().offset, file.size()) << "byte " << i << ": " << r.error().message();
            EXPECT_FALSE(r.error().what.empty());
        }
    }
}

TEST(SwfReaderErrors, WrongSignature) {
    for (const char* sig : {"XWS", "FWX", "ZWS", "fws"}) {
        Bytes file = swf::write(sampleMovie(false));
        std::copy(sig, sig + 3, file.begin());
        expectError(file, ErrorKind::BadSignature, -1, 0);
    }
}

TEST(SwfReaderErrors, AbsurdDeclaredLength) {
    for (bool compressed : {false, true}) {
        // The length counts the eight header bytes themselves, so 0 and 7 are impossible. The
        // other two lie just above the limit and at the top of the field's range.
        for (std::uint32_t length : {0u, 7u, swf::kMaxFileLength + 1, 0xFFFFFFFFu}) {
            Bytes file = swf::write(sampleMovie(compressed));
            setDeclaredLength(file, length);
            expectError(file, ErrorKind::BadLength, -1, 4);
        }
    }
    // The bounds themselves are lengths the reader accepts as lengths.
    Bytes header = {'F', 'W', 'S', 11, 0, 0, 0, 0};
    // The file is still eight bytes long, so an accepted length leads on to Truncated, where a
    // refused one would give BadLength.
    setDeclaredLength(header, swf::kMaxFileLength);
    EXPECT_EQ(swf::read(header).error().kind, ErrorKind::Truncated);
    setDeclaredLength(header, 8);
    EXPECT_EQ(swf::read(header).error().kind, ErrorKind::Truncated);  // no frame rectangle
}

TEST(SwfReaderErrors, CorruptZlibStream) {
    const Bytes good = swf::write(sampleMovie(true));
    Bytes badHeader = good;
    badHeader[8] = 0x00;  // not a zlib header
    const auto h = swf::read(badHeader);
    ASSERT_FALSE(h.ok());
    EXPECT_EQ(h.error().kind, ErrorKind::CorruptZlib);
    EXPECT_EQ(h.error().tagCode, -1);
    // Where the inflater gave up: inside the two header bytes it checked.
    EXPECT_GE(h.error().offset, 8u);
    EXPECT_LE(h.error().offset, 10u);
    Bytes badCheck = good;
    // The compressed blocks are intact, so this damage shows only once the whole stream has been
    // inflated and its checksum compared.
    badCheck.back() ^= 0xFF;  // Adler-32 no longer matches
    const auto r = swf::read(badCheck);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::CorruptZlib);
    Bytes badBlock = good;
    // Bytes 8 and 9 are the zlib header, so byte 10 opens the first deflate block. Its low three
    // bits are the final flag and the two-bit type, and all ones give type 3.
    badBlock[10] = 0xFF;  // reserved block type
    EXPECT_EQ(swf::read(badBlock).error().kind, ErrorKind::CorruptZlib);
}

TEST(SwfReaderErrors, CompressedLengthMismatchInBothDirections) {
    const Bytes good = swf::write(sampleMovie(true));
    const std::uint32_t declared = good[4] | (good[5] << 8) | (good[6] << 16) | (good[7] << 24);
    Bytes longer = good;
    // Both mismatches are reported at offset 8, where the compressed body begins, as no single
    // byte inside it is at fault.
    setDeclaredLength(longer, declared + 1);  // body inflates to fewer bytes
    expectError(longer, ErrorKind::LengthMismatch, -1, 8);
    Bytes shorter = good;
    setDeclaredLength(shorter, declared - 1);  // body inflates to more bytes
    expectError(shorter, ErrorKind::LengthMismatch, -1, 8);
    Bytes trailing = good;
    // The inflated body still matches the declared length here. Only the byte after the stream is
    // extra, so the offset is its position in the compressed file.
    trailing.push_back(0);
    expectError(trailing, ErrorKind::LengthMismatch, -1, good.size());
}

TEST(SwfReaderErrors, UncompressedLengthMismatch) {
    const Bytes good = swf::write(sampleMovie(false));
    Bytes longer = good;
    longer.push_back(0);
    expectError(longer, ErrorKind::LengthMismatch, -1, good.size());
    Bytes padded = good;
    padded.insert(padded.end(), {0, 0});
    // With the length corrected, the header check passes and the extra bytes are left for the tag
    // reader to find. Two zeros would themselves parse as another End tag, so reading has to stop
    // at the first.
    setDeclaredLength(padded, static_cast<std::uint32_t>(padded.size()));
    expectError(padded, ErrorKind::LengthMismatch, -1, good.size());  // bytes after End
}

TEST(SwfReaderErrors, TagLengthPastTheEnd) {
    // RemoveObject2 announcing 40 bytes with 2 present.
    const Bytes file = swf_test::fwsMovie(cat({tagHeader(28, 40, false), {1, 0}}), false);
    // A tag that runs past the file is reported at its header, not at its body.
    expectError(file, ErrorKind::Truncated, 28, swf_test::kFirstTagOffset);
    // The long form, with a length that would wrap a careless sum.
    const Bytes huge = swf_test::fwsMovie(cat({tagHeader(39, 0xFFFFFFF0u, true), {1, 0}}), false);
    expectError(huge, ErrorKind::Truncated, 39, swf_test::kFirstTagOffset);
}

TEST(SwfReaderErrors, TagContentsContradictingTheTagLength) {
    struct Case {
        const char* name;
        Bytes tags;
        int tagCode;
        std::size_t offset;
    };
    // A short tag header takes two bytes. The long form takes six, which is why the jpeg3 case
    // adds 4 more before its own 6 bytes of id and size.
    const std::size_t body = swf_test::kFirstTagOffset + 2;
    // These tags fit in the file, so the fault is BadTag, not Truncated. A field that does not fit
    // is reported where it starts, while an unknown fill or filter type is reported just after its
    // byte. In the last case the inner tag's two bytes exist in the file but lie beyond the
    // sprite's length of 6.
    const std::vector<Case> cases = {
        {"field past the body", cat({tagHeader(28, 1, false), {1}}), 28, body},
        {"bytes left over", cat({tagHeader(28, 3, false), {1, 0, 0}}), 28, body + 2},
        {"string without its zero", cat({tagHeader(43, 2, false), {'a', 'b'}}), 43, body + 2},
        {"actions without their end", cat({tagHeader(12, 1, false), {0x07}}), 12, body},
        {"unknown fill style", cat({tagHeader(2, 5, false), {1, 0, 0, 1, 0x33}}), 2, body + 5},
        {"jpeg3 image size past the body", cat({tagHeader(35, 8, true), {1, 0, 9, 0, 0, 0, 1, 2}}), 35, body + 4 + 6},
        {"unknown filter", cat({tagHeader(70, 6, false), {0, 1, 1, 0, 1, 9}}), 70, body + 6},
        {"sprite inside a sprite", cat({tagHeader(39, 10, false), {1, 0, 1, 0}, tagHeader(39, 4, false), {2, 0, 1, 0}}),
         39, body + 4 + 2},
        {"sprite without End", cat({tagHeader(39, 6, false), {1, 0, 1, 0, 0x40, 0x00}}), 39, body + 6},
        {"sprite tag past the sprite", cat({tagHeader(39, 6, false), {1, 0, 1, 0}, tagHeader(28, 2, false), {1, 0}}),
         28, body + 4},
    };
    for (const auto& c : cases) {
        // The checks fail inside expectError, whose line numbers are shared by all cases; the
        // trace adds the case name to the failure.
        SCOPED_TRACE(c.name);
        expectError(swf_test::fwsMovie(c.tags), ErrorKind::BadTag, c.tagCode, c.offset);
    }
}

TEST(SwfReaderErrors, OffsetsCountTheUncompressedFile) {
    // The same malformed tag reports the same offset whether or not the body
    // is compressed.
    const Bytes plain = swf_test::fwsMovie(cat({tagHeader(28, 1, false), {1}}));
    // The header stays uncompressed, and its length is copied from the plain file because it
    // states the size after inflating.
    Bytes packed = {'C', 'W', 'S', 11, plain[4], plain[5], plain[6], plain[7]};
    const Bytes z = swf::deflate(std::span(plain).subspan(8));
    packed.insert(packed.end(), z.begin(), z.end());
    expectError(plain, ErrorKind::BadTag, 28, swf_test::kFirstTagOffset + 2);
    expectError(packed, ErrorKind::BadTag, 28, swf_test::kFirstTagOffset + 2);
}

TEST(SwfReaderErrors, UnknownTagsAreKeptByteForByte) {
    const Bytes file = swf_test::fwsMovie(cat({tagHeader(1000, 3, false), {9, 8, 7}, tagHeader(24, 0, false)}));
    const auto r = swf::read(file);
    ASSERT_TRUE(r.ok()) << r.error().message();
    // The third tag is the End that fwsMovie appends by default.
    ASSERT_EQ(r->tags.size(), 3u);
    EXPECT_EQ(std::get<swf::UnknownTag>(r->tags[0]), (swf::UnknownTag{1000, {9, 8, 7}}));
    EXPECT_EQ(std::get<swf::UnknownTag>(r->tags[1]), (swf::UnknownTag{24, {}}));
    EXPECT_EQ(swf::write(*r), file);
}

TEST(SwfReaderErrors, MessageNamesKindTagAndOffset) {
    // The fields run kind, text, tag, offset, while the message puts the offset before the tag;
    // distinct numbers would expose a swap.
    const swf::Error e{ErrorKind::BadTag, "bytes left over", 28, 17};
    EXPECT_EQ(e.message(), "bad tag at offset 17 (tag 28): bytes left over");
}
