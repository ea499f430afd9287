// The writer's header and the layout of a minimal movie, checked byte by byte;
// bit fields as the reader reads them back; the units records are made in.
#include <gtest/gtest.h>

#include <zlib.h>

#include "game/player/swf/bits.h"
#include "game/player/swf/swf.h"
#include "game/player/swf/units.h"

namespace swf = kestrimo::swf;

namespace {

swf::Movie minimalMovie(bool compressed) {
    swf::Movie m;
    m.compressed = compressed;
    m.version = 11;
    m.frameSize = {0, 12800, 0, 9600};
    m.frameRate = 30 << 8;
    m.frameCount = 1;
    m.tags = {swf::FileAttributes{}, swf::SetBackgroundColor{{255, 255, 255, 255}}, swf::ShowFrame{}, swf::End{}};
    return m;
}

// Frame RECT for 0..12800 x 0..9600: 15-bit fields (12800 needs 14 bits plus
// a sign bit), 5 + 4 * 15 = 65 bits, so 9 bytes.
const swf::Bytes kPlainBody = {
    0x78, 0x00, 0x06, 0x40, 0x00, 0x00, 0x12, 0xC0, 0x00,  // RECT
    0x00, 0x1E,                                            // 30.0 frames a second
    0x01, 0x00,                                            // one frame
    0x44, 0x11, 0x00, 0x00, 0x00, 0x00,                    // FileAttributes, flags 0
    0x43, 0x02, 0xFF, 0xFF, 0xFF,                          // SetBackgroundColor white
    0x40, 0x00,                                            // ShowFrame
    0x00, 0x00,                                            // End
};

}  // namespace

TEST(SwfWriter, UncompressedMovieLayout) {
    const swf::Bytes file = swf::write(minimalMovie(false));
    swf::Bytes expected = {'F', 'W', 'S', 11};
    const auto length = static_cast<std::uint32_t>(8 + kPlainBody.size());
    for (int i = 0; i < 4; ++i) expected.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    expected.insert(expected.end(), kPlainBody.begin(), kPlainBody.end());
    EXPECT_EQ(file, expected);
}

TEST(SwfWriter, CompressedBodyInflatesToThePlainBody) {
    const swf::Bytes file = swf::write(minimalMovie(true));
    ASSERT_GT(file.size(), 10u);
    EXPECT_EQ(file[0], 'C');
    EXPECT_EQ(file[8], 0x78);
    EXPECT_EQ(file[9], 0xDA);  // level 9
    swf::Bytes plain(kPlainBody.size() + 16);
    uLongf plainSize = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &plainSize, file.data() + 8, file.size() - 8), Z_OK);
    plain.resize(plainSize);
    EXPECT_EQ(plain, kPlainBody);
    EXPECT_EQ(swf::write(minimalMovie(true)), file);
}

// Bit fields of every width from 0 to 32, signed and unsigned, packed one
// after another so that they start at every bit of a byte, read back as
// written; a field that runs past the end is a typed error.
TEST(BitFields, EveryWidthReadsBackWhereverItStarts) {
    namespace detail = swf::detail;
    detail::BitWriter w;
    std::vector<std::pair<int, std::uint32_t>> written;
    std::uint32_t pattern = 0x9E3779B9u;
    for (int lead = 0; lead < 8; ++lead) {
        w.ub(0, lead);
        written.push_back({lead, 0});
        for (int bits = 0; bits <= 32; ++bits) {
            pattern = pattern * 1664525u + 1013904223u;
            const std::uint32_t v = bits == 32 ? pattern : pattern & ((1u << bits) - 1u);
            w.ub(v, bits);
            written.push_back({bits, v});
        }
        w.sb(-3, 5);
        written.push_back({-5, std::uint32_t(-3)});
    }
    const swf::Bytes bytes = w.take();
    detail::BitReader r(bytes, 0, -1, swf::ErrorKind::Truncated);
    for (const auto& [bits, v] : written) {
        if (bits < 0)
            ASSERT_EQ(r.sb(-bits), std::int32_t(v));
        else
            ASSERT_EQ(r.ub(bits), v) << bits << " bits";
    }
    r.align();
    EXPECT_TRUE(r.atEnd());
    EXPECT_THROW(r.ub(1), detail::ParseError);
    detail::BitReader oneByte(std::span<const std::uint8_t>(bytes).first(1), 0, -1, swf::ErrorKind::Truncated);
    oneByte.ub(3);
    EXPECT_THROW(oneByte.ub(6), detail::ParseError);
}

// Pixels and plain numbers to the format's units round to the nearest step,
// halves away from zero; a placement at scale 1 writes no scale.
TEST(SwfUnits, RoundToTheNearestStep) {
    EXPECT_EQ(swf::twips(12.34), 247);
    EXPECT_EQ(swf::twips(-0.025), -1);
    EXPECT_EQ(swf::fixed16(1.3), 85197);
    EXPECT_EQ(swf::fixed16(-1), -65536);
    const swf::Matrix plain = swf::placementMatrix(1.5, -2);
    EXPECT_FALSE(plain.hasScale);
    EXPECT_EQ(plain.translateX, 30);
    EXPECT_EQ(plain.translateY, -40);
    const swf::Matrix mirrored = swf::placementMatrix(0, 0, -1);
    EXPECT_TRUE(mirrored.hasScale);
    EXPECT_EQ(mirrored.scaleX, -65536);
    EXPECT_EQ(mirrored.scaleY, 65536);
}
