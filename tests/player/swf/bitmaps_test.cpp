// Lossless bitmap decoding and exact inflation of alpha planes.
#include <gtest/gtest.h>

#include "game/player/swf/swf.h"

namespace swf = kestrimo::swf;
using swf::Bytes;

namespace {

// Checks that lossless bitmaps decode to packed ARGB words and that data of the wrong size, kind
// or state gives a typed error. The helper deflates raw bytes into a tag, which the tests pass to
// decodeLossless before comparing pixels or error kinds. Raw data starts with the colour table
// when the format has one, followed by the rows. The last test calls inflateExactly directly, with
// lengths around the true one.
swf::DefineBitsLossless bitmap(std::uint8_t version, std::uint8_t format, std::uint16_t w, std::uint16_t h,
                               const Bytes& raw, std::uint8_t tableSize = 0) {
    swf::DefineBitsLossless b;
    b.id = 1;
    b.version = version;
    b.format = format;
    b.width = w;
    b.height = h;
    b.colorTableSize = tableSize;
    b.zlibData = swf::deflate(raw);
    return b;
}

}  // namespace

TEST(SwfBitmaps, Format5OpaqueAndPremultiplied) {
    // Two pixels: XRGB for version 1 (first byte ignored), ARGB for version 2.
    const Bytes raw = {0x00, 10, 20, 30, 0x80, 0x40, 0x20, 0x10};
    auto v1 = swf::decodeLossless(bitmap(1, 5, 2, 1, raw));
    ASSERT_TRUE(v1.ok()) << v1.error().message();
    EXPECT_EQ(*v1, (std::vector<std::uint32_t>{0xFF0A141E, 0xFF402010}));
    auto v2 = swf::decodeLossless(bitmap(2, 5, 2, 1, raw));
    ASSERT_TRUE(v2.ok()) << v2.error().message();
    // Transparent pixel: colour clamped to its alpha of 0.
    EXPECT_EQ(*v2, (std::vector<std::uint32_t>{0x00000000, 0x80402010}));
}

TEST(SwfBitmaps, Format3RowsArePaddedTo32Bits) {
    // Two colours, a 3x2 image: each row is 3 index bytes and 1 pad byte.
    const Bytes raw = {255, 0, 0, 128,  0, 0, 128, 128,  // table: red, half-transparent blue
                       0,   1, 0, 0xEE,                  // row 0 + pad
                       1,   1, 0, 0xEE};                 // row 1 + pad
    // A table size of 1 means two entries, as the field holds the count less one. The 0xEE pads
    // lie outside that table, so they must be skipped, not looked up.
    auto r = swf::decodeLossless(bitmap(2, 3, 3, 2, raw, 1));
    ASSERT_TRUE(r.ok()) << r.error().message();
    // The red entry's alpha is 128 in version 2, so red is clamped to 128.
    EXPECT_EQ(*r, (std::vector<std::uint32_t>{0x80800000, 0x80000080, 0x80800000, 0x80000080, 0x80000080, 0x80800000}));
}

TEST(SwfBitmaps, Format4FifteenBitPixels) {
    // One pixel, big-endian 0 RRRRR GGGGG BBBBB: red 31, green 0, blue 16.
    const Bytes raw = {0x7C, 0x10, 0, 0};
    // Five bits widen to eight by repeating their top bits: 16 gives 128 + 4 = 0x84, and 31 gives
    // 0xFF. The two trailing zeros pad the row to four bytes.
    auto r = swf::decodeLossless(bitmap(1, 4, 1, 1, raw));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(*r, (std::vector<std::uint32_t>{0xFFFF0084}));
}

TEST(SwfBitmaps, DataOfTheWrongSizeIsRefused) {
    auto shortData = swf::decodeLossless(bitmap(2, 5, 2, 2, Bytes(15, 1)));
    ASSERT_FALSE(shortData.ok());
    EXPECT_EQ(shortData.error().kind, swf::ErrorKind::LengthMismatch);
    EXPECT_EQ(shortData.error().tagCode, 36);
    auto longData = swf::decodeLossless(bitmap(1, 5, 2, 2, Bytes(17, 1)));
    ASSERT_FALSE(longData.ok());
    EXPECT_EQ(longData.error().kind, swf::ErrorKind::LengthMismatch);
    // Version 1 table entries take three bytes, so this is 6 table bytes and 3 indices. The padded
    // row needs 4, making 10 in all.
    auto noPadding = swf::decodeLossless(bitmap(1, 3, 3, 1, Bytes(3 * 2 + 3, 1), 1));
    ASSERT_FALSE(noPadding.ok());
    EXPECT_EQ(noPadding.error().kind, swf::ErrorKind::LengthMismatch);
    auto corrupt = bitmap(1, 5, 1, 1, Bytes(4, 1));
    corrupt.zlibData[0] = 0;
    EXPECT_EQ(swf::decodeLossless(corrupt).error().kind, swf::ErrorKind::CorruptZlib);
    auto v2Format4 = swf::decodeLossless(bitmap(2, 4, 1, 1, Bytes(4, 0)));
    EXPECT_EQ(v2Format4.error().kind, swf::ErrorKind::Unsupported);
}

TEST(SwfBitmaps, AbsurdDimensionsAreRefusedBeforeInflating) {
    // These dimensions would need about 17 GB of pixels. The stream holds only four bytes, so
    // inflating first would end in LengthMismatch; Unsupported shows that the size check ran
    // earlier.
    auto r = swf::decodeLossless(bitmap(2, 5, 65535, 65535, Bytes(4, 0)));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, swf::ErrorKind::Unsupported);
}

TEST(SwfBitmaps, InflateExactly) {
    const Bytes plane(55 * 54, 0x9C);
    const Bytes z = swf::deflate(plane);
    auto ok = swf::inflateExactly(z, plane.size());
    ASSERT_TRUE(ok.ok()) << ok.error().message();
    EXPECT_EQ(*ok, plane);
    EXPECT_EQ(swf::inflateExactly(z, plane.size() - 1).error().kind, swf::ErrorKind::LengthMismatch);
    EXPECT_EQ(swf::inflateExactly(z, plane.size() + 1).error().kind, swf::ErrorKind::LengthMismatch);
    // Half a stream ends before its final block, which is told apart from a complete stream of
    // another length.
    EXPECT_EQ(swf::inflateExactly(std::span(z).first(z.size() / 2), plane.size()).error().kind,
              swf::ErrorKind::Truncated);
    EXPECT_EQ(swf::inflateExactly({}, 4).error().kind, swf::ErrorKind::Truncated);
}
