// One table of tags drives both directions: writing each tag must give the
// expected bytes, and reading those bytes must give the tag back. Simple tags
// carry bytes worked out by hand from the format's field layout; the rest
// check the struct round trip and that re-writing what was read is stable.
#include <gtest/gtest.h>

#include <optional>

#include "game/player/swf/swf.h"
#include "tests/player/swf/swf_test_util.h"

namespace swf = kestrimo::swf;
using swf::Bytes;
using swf_test::bits;
using swf_test::cat;

namespace {

// One row of the table. An unset `body` means the row is checked by round trip alone, which
// differs from a set but empty body, as End and ShowFrame have.
struct TagCase {
    std::string name;
    swf::Tag tag;
    std::optional<Bytes> body;  // the expected tag body, when worked out by hand
};

// GoogleTest finds this by argument-dependent lookup and puts the case name in failure messages
// instead of a dump of the struct's bytes.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

// Version and frame rate stay at Movie's defaults, which must agree with the 11 and 30 fps that
// fwsMovie writes, or the byte comparisons fail.
swf::Movie movieOf(const swf::Tag& tag) {
    swf::Movie m;
    m.compressed = false;
    m.frameSize = {};
    m.frameCount = 1;
    // For an End case the closing End below is itself the tag under test; pushing it here too
    // would put two in the movie.
    if (!std::holds_alternative<swf::End>(tag)) m.tags.push_back(tag);
    m.tags.push_back(swf::End{});
    return m;
}

// Tags with these codes are expected under the long header whatever their size: the 6-byte body of
// DefineBitsJpeg2 would fit the short form, yet its length takes 32 bits.
bool isBitmap(std::uint16_t code) { return code == 20 || code == 21 || code == 35 || code == 36; }

// Frames the hand-made body without calling swf::write. Except for End, which fwsMovie appends
// itself, the case must have a body, so both tests look at `c.body` before calling this.
Bytes expectedFile(const TagCase& c) {
    if (std::holds_alternative<swf::End>(c.tag)) return swf_test::fwsMovie({});
    const std::uint16_t code = swf::tagCodeOf(c.tag);
    return swf_test::fwsMovie(cat({swf_test::tagHeader(code, c.body->size(), isBitmap(code)), *c.body}));
}

// Offsets are in twips, twenty to a pixel. Both share one signed field width: for (20, 40), 40
// needs six bits and a sign, so each takes 7.
swf::Matrix translate(std::int32_t x, std::int32_t y) {
    swf::Matrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
}

swf::FillStyle solid(swf::Rgba c) {
    swf::FillStyle f;
    f.color = c;
    return f;
}

swf::LineStyle lineOf(std::uint16_t width, swf::Rgba c) {
    swf::LineStyle l;
    l.width = width;
    l.color = c;
    return l;
}

swf::SoundInfo stopInfo() {
    swf::SoundInfo i;
    i.syncStop = true;
    return i;
}

// For n = 3 the info is written as 0x14, 3, 0: flag 0x10 for no-multiple, flag 0x04 for a loop
// count, then the count in 16 bits.
swf::SoundInfo loops(std::uint16_t n) {
    swf::SoundInfo i;
    i.syncNoMultiple = true;
    i.loopCount = n;
    return i;
}

swf::Tag placeSimple() {
    swf::PlaceObject p;
    p.depth = 1;
    p.characterId = 5;
    p.matrix = translate(20, 40);
    p.name = "mc";
    return p;
}

// Only alpha changes, yet all four multipliers are written once one is. They are 8.8 fixed point
// in a shared width: the untouched 256 (1.0) needs 10 bits with its sign, so 128 (0.5) takes 10
// too.
swf::Tag placeFaded() {
    swf::PlaceObject p;
    p.move = true;
    p.depth = 3;
    swf::ColorTransform c;
    c.hasMult = true;
    c.multA = 128;
    p.colorTransform = c;
    return p;
}

swf::Tag placeMask() {
    swf::PlaceObject p;
    p.depth = 2;
    p.characterId = 7;
    p.clipDepth = 5;
    return p;
}

swf::Tag placeBlurred() {
    swf::PlaceObject p;
    p.version = 3;
    p.depth = 1;
    swf::BlurFilter b;
    // 16.16 fixed point: 4 << 16 is 4.0 and is written low byte first as 0, 0, 4, 0.
    b.blurX = 4 << 16;
    b.blurY = 2 << 16;
    p.filters = std::vector<swf::Filter>{b};
    return p;
}

// Fills the optional parts of a version 3 placement together, negative values among them, so that
// a field read in the wrong place or without its sign spoils the comparison. richSprite places
// this too and then removes depth 40, so the two depths belong together.
swf::Tag placeEverything() {
    swf::PlaceObject p;
    p.version = 3;
    p.depth = 40;
    p.characterId = 300;
    swf::Matrix m;
    m.hasScale = true;
    m.scaleX = -65536;
    m.scaleY = 98304;
    m.hasRotate = true;
    m.rotateSkew0 = 1234;
    m.rotateSkew1 = -4321;
    m.translateX = -218;
    m.translateY = 12800;
    p.matrix = m;
    swf::ColorTransform c;
    c.hasMult = true;
    c.multR = 128;
    c.multG = -256;
    c.hasAdd = true;
    c.addB = 255;
    c.addA = -255;
    p.colorTransform = c;
    p.ratio = 7;
    p.name = "enm";
    p.clipDepth = 9;
    p.className = "Boxer";
    swf::GlowFilter glow;
    glow.color = {255, 200, 0, 160};
    glow.blurX = glow.blurY = 6 << 16;
    glow.strength = 512;
    glow.inner = true;
    glow.passes = 2;
    swf::DropShadowFilter shadow;
    shadow.color = {0, 0, 0, 128};
    shadow.blurX = 3 << 16;
    shadow.angle = 51472;
    shadow.distance = 4 << 16;
    shadow.knockout = true;
    shadow.compositeSource = false;
    shadow.passes = 3;
    // A filter kept as an id and raw bytes. The format stores no length per filter, so the reader
    // has to know that id 3 takes 27 bytes to find the blend mode that follows the list.
    swf::OtherFilter bevel;
    bevel.id = 3;
    bevel.body = Bytes(27, 0x5A);
    p.filters = std::vector<swf::Filter>{glow, shadow, swf::BlurFilter{}, bevel};
    p.blendMode = 3;
    p.bitmapCache = 1;
    p.visible = 1;
    p.backgroundColor = swf::Rgba{1, 2, 3, 4};
    p.clipActions = Bytes{0, 0, 1, 0, 0, 0, 0, 0};
    return p;
}

swf::Tag squareShape() {
    swf::DefineShape s;
    s.id = 1;
    s.version = 1;
    s.bounds = {0, 20, 0, 20};
    s.styles.fills.push_back(solid({255, 0, 0, 255}));
    swf::StyleChange sc;
    // Style numbers count from 1, and 0 means no style, so this selects fills[0].
    sc.fill0 = 1;
    // Edges are relative moves. These four sum to zero, so the outline closes where it began.
    s.records = {sc, swf::StraightEdge{20, 0}, swf::StraightEdge{0, 20}, swf::StraightEdge{-20, 0},
                 swf::StraightEdge{0, -20}};
    return s;
}

swf::Tag generalAndCurvedShape() {
    swf::DefineShape s;
    s.id = 7;
    s.version = 3;
    s.bounds = {-20, 20, -20, 20};
    s.styles.fills.push_back(solid({0, 0, 255, 128}));
    s.styles.lines.push_back(lineOf(20, {0, 0, 0, 255}));
    swf::StyleChange sc;
    sc.moveX = -20;
    sc.moveY = -20;
    sc.fill1 = 1;
    sc.line = 1;
    // The curve's control point is relative to the pen and its end is relative to the control
    // point. From (20, 20) that gives control (-20, 20) and end (-20, -20), the point the shape
    // was moved to at the start.
    s.records = {sc, swf::StraightEdge{40, 40}, swf::CurvedEdge{-40, 0, 0, -40}};
    return s;
}

swf::Tag placeScaled() {
    swf::PlaceObject p;
    p.move = true;
    p.depth = 4;
    swf::Matrix m;
    m.hasScale = true;
    m.scaleX = -65536;  // -1.0: 17 bits with the sign
    m.scaleY = 98304;   // 1.5: 18 bits with the sign
    p.matrix = m;
    return p;
}

swf::FillStyle gradientFill(swf::FillType type) {
    swf::FillStyle f;
    f.type = type;
    f.matrix.hasScale = true;
    f.matrix.scaleX = f.matrix.scaleY = 3000;
    f.matrix.translateX = 100;
    f.gradient.spreadMode = 1;
    f.gradient.interpolationMode = 1;
    f.gradient.records = {{0, {255, 255, 255, 255}}, {128, {10, 20, 30, 200}}, {255, {0, 0, 0, 0}}};
    // -128 is -0.5 in 8.8 fixed point. The format has this field for focal gradients alone, so
    // setting it for another type would lose it on the round trip.
    if (type == swf::FillType::FocalGradient) f.gradient.focalPoint = -128;
    return f;
}

// A shape of the given version using what that version can say: gradients,
// bitmap fills, a move, curves, a new-styles record and (v4) LINESTYLE2.
swf::Tag richShape(std::uint8_t version, std::size_t extraFills) {
    swf::DefineShape s;
    s.id = static_cast<std::uint16_t>(100 + version);
    s.version = version;
    s.bounds = {-400, 16000, -30, 9600};
    // Colours below version 3 are stored without alpha and must read back as 255, so a translucent
    // one could not compare equal. The gradient's records are made opaque for the same reason.
    const std::uint8_t alpha = version >= 3 ? 99 : 255;
    s.styles.fills.push_back(solid({1, 2, 3, alpha}));
    auto grad = gradientFill(swf::FillType::LinearGradient);
    if (version < 3)
        for (auto& r : grad.gradient.records) r.color.a = 255;
    s.styles.fills.push_back(grad);
    swf::FillStyle bitmap;
    bitmap.type = swf::FillType::ClippedBitmap;
    bitmap.bitmapId = 2;
    bitmap.matrix = translate(-218, -120);
    s.styles.fills.push_back(bitmap);
    // With 300 extra there are 303 fills. That is too many for a one-byte count, so the count
    // becomes 0xFF followed by 16 bits, a form version 1 lacks.
    for (std::size_t i = 0; i < extraFills; ++i)
        s.styles.fills.push_back(solid({static_cast<std::uint8_t>(i), 0, 0, alpha}));
    swf::LineStyle line;
    line.width = 40;
    line.color = {9, 8, 7, alpha};
    if (version == 4) {
        line.startCap = 1;
        line.endCap = 2;
        line.join = 2;
        // 3.0 in 8.8 fixed point. The format stores a miter limit only when the join is 2, so it
        // depends on the join set above.
        line.miterLimit = 3 << 8;
        line.noHScale = true;
        line.pixelHinting = true;
        line.noClose = true;
        swf::LineStyle filled;
        filled.width = 60;
        filled.join = 1;
        filled.fill = gradientFill(swf::FillType::FocalGradient);
        // Pushed before the plain line, so in version 4 the line number 1 used by `start` is this
        // gradient stroke; in the other versions it is the plain line.
        s.styles.lines.push_back(filled);
        s.edgeBounds = {-380, 15980, -10, 9580};
        s.usesFillWindingRule = true;
        s.usesScalingStrokes = true;
    }
    s.styles.lines.push_back(line);

    swf::StyleChange start;
    start.moveX = -400;
    start.moveY = 9600;
    // The highest valid style number, which decides how wide the style fields must be: 2 bits for
    // 3 fills, 9 bits for 303.
    start.fill1 = static_cast<std::uint32_t>(s.styles.fills.size());
    start.line = 1;
    swf::StyleChange restyle;
    restyle.fill0 = 0;
    restyle.fill1 = 1;
    restyle.line = 0;
    swf::Styles next;
    next.fills.push_back(solid({50, 60, 70, alpha}));
    next.lines.push_back(lineOf(20, {0, 0, 0, alpha}));
    if (version == 4) next.lines.back().color.a = 255;
    restyle.newStyles = next;
    swf::StyleChange after;
    after.moveX = 0;
    after.moveY = 0;
    after.line = 1;
    // The edges vary the field width from a few bits up to the limit: an edge stores its width
    // less 2 in 4 bits, so 17 bits is the most, and 65535 and -65536 are the two ends of that
    // signed range.
    s.records = {start,
                 swf::StraightEdge{16400, 0},
                 swf::StraightEdge{0, -9630},
                 swf::StraightEdge{-3, 7},
                 swf::CurvedEdge{-100, 50, -16300, 9580},
                 restyle,
                 swf::CurvedEdge{1, -1, 2, 2},
                 after,
                 swf::StraightEdge{65535, -65536}};
    if (version == 1) s.records.erase(s.records.begin() + 5);  // version 1 has no new styles
    return s;
}

swf::Tag lossless(std::uint8_t version, std::uint8_t format) {
    swf::DefineBitsLossless b;
    b.id = 2;
    b.version = version;
    b.format = format;
    b.width = 3;
    b.height = 2;
    // Only format 3 has this byte in its body, so for the other formats it must stay 0 to read
    // back equal.
    b.colorTableSize = format == 3 ? 1 : 0;
    b.zlibData = swf::deflate(Bytes(24, 0x7F));
    return b;
}

swf::Tag button() {
    swf::DefineButton2 b;
    b.id = 9;
    swf::ButtonRecord r;
    r.states = swf::kButtonUp | swf::kButtonOver | swf::kButtonDown | swf::kButtonHitTest;
    r.characterId = 3;
    r.depth = 1;
    b.records.push_back(r);
    // The action bytes are held without their closing 0, which the writer adds: 0x07 here becomes
    // 0x07, 0x00 in the expected body.
    b.actions.push_back(swf::ButtonCondAction{swf::kCondOverDownToOverUp, 0, {0x07}});
    return b;
}

swf::Tag richButton() {
    swf::DefineButton2 b;
    b.id = 200;
    b.trackAsMenu = true;
    swf::ButtonRecord up;
    up.states = swf::kButtonUp;
    up.characterId = 12;
    up.depth = 2;
    up.matrix = translate(-50, 75);
    up.colorTransform.hasAdd = true;
    up.colorTransform.addR = 40;
    // Copied once `up` is complete, so it shares the character, matrix and colour transform; only
    // what differs is set below.
    swf::ButtonRecord glow = up;
    glow.states = swf::kButtonOver | swf::kButtonDown;
    glow.depth = 3;
    glow.filters = std::vector<swf::Filter>{swf::GlowFilter{}};
    glow.blendMode = 8;
    swf::ButtonRecord hit;
    hit.states = swf::kButtonHitTest;
    hit.characterId = 13;
    b.records = {up, glow, hit};
    // These actions contain zero bytes of their own, so a block's end cannot be found by looking
    // for the first 0.
    b.actions = {swf::ButtonCondAction{swf::kCondOverDownToOverUp, 0, {0x96, 0x02, 0x00, 0x07, 0x00}},
                 swf::ButtonCondAction{swf::kCondOverDownToIdle | swf::kCondIdleToOverUp, 32, {}},
                 swf::ButtonCondAction{swf::kCondIdleToOverDown, 13, {0x06}}};
    return b;
}

// Transitions without a sound are written as a zero id with no info after it. The expected body
// thus has 0, 0 for the first slot, then 107, 0 and an info byte, then two more zero ids.
swf::Tag buttonSound() {
    swf::DefineButtonSound s;
    s.buttonId = 9;
    s.idleToOverUp.soundId = 107;
    return s;
}

swf::Tag richButtonSound() {
    swf::DefineButtonSound s;
    s.buttonId = 200;
    s.overUpToIdle.soundId = 1;
    s.overUpToIdle.info.syncStop = true;
    s.overUpToOverDown.soundId = 2;
    s.overUpToOverDown.info.inPoint = 44;
    s.overUpToOverDown.info.outPoint = 4400;
    // A level of 32768 does not fit a signed 16-bit value, so this also checks that levels are
    // read as unsigned.
    s.overUpToOverDown.info.envelope = std::vector<swf::SoundEnvelopePoint>{{0, 0, 32768}, {44100, 32768, 0}};
    s.overDownToOverUp.soundId = 3;
    s.overDownToOverUp.info = loops(2);
    return s;
}

swf::Tag sprite() {
    swf::DefineSprite s;
    s.id = 10;
    s.frameCount = 1;
    swf::PlaceObject p;
    p.depth = 1;
    p.characterId = 3;
    // A sprite's list carries its own End, separate from the one movieOf adds to the movie.
    s.tags = {p, swf::ShowFrame{}, swf::End{}};
    return s;
}

swf::Tag richSprite() {
    swf::DefineSprite s;
    s.id = 11;
    s.frameCount = 2;
    s.tags = {swf::SoundStreamHead{}, placeEverything(), swf::StartSound{1, loops(0)},
              swf::DoAction{{0x07}},  swf::ShowFrame{},  swf::FrameLabel{"hit", false},
              swf::RemoveObject2{40}, swf::ShowFrame{},  swf::End{}};
    return s;
}

std::vector<TagCase> cases() {
    // An edge stores its width less 2, so 0100 means 6-bit values, enough for 20 and its sign. The
    // whole comes to 69 bits, padded to 9 bytes.
    const Bytes square = bits("0000101"            // style change: fill0 = 1 (1 bit)
                              "110100 0 0 010100"  // horizontal edge +20
                              "110100 0 1 010100"  // vertical edge +20
                              "110100 0 0 101100"  // horizontal edge -20
                              "110100 0 1 101100"  // vertical edge -20
                              "000000");           // end of shape
    // The same input as in lossless(), so deflating it again gives the bytes the tag holds.
    const Bytes zlib24 = swf::deflate(Bytes(24, 0x7F));
    // Names become test names, so they must be unique and made of letters, digits or underscores.
    // DoActionLongHeader sits on the header limit: 62 bytes and the closing 0 make 63, the first
    // length that needs the long form.
    return {
        {"End", swf::End{}, Bytes{}},
        {"ShowFrame", swf::ShowFrame{}, Bytes{}},
        {"FileAttributes", swf::FileAttributes{0x08}, Bytes{0x08, 0, 0, 0}},
        {"SetBackgroundColor", swf::SetBackgroundColor{{1, 2, 3, 255}}, Bytes{1, 2, 3}},
        {"ExportAssets", swf::ExportAssets{{{1, "huk"}}}, Bytes{1, 0, 1, 0, 'h', 'u', 'k', 0}},
        {"FrameLabelAnchor", swf::FrameLabel{"go", true}, Bytes{'g', 'o', 0, 1}},
        {"DoAction", swf::DoAction{{0x07}}, Bytes{0x07, 0x00}},
        {"DoActionLongHeader", swf::DoAction{Bytes(62, 0x07)}, cat({Bytes(62, 0x07), {0}})},
        {"RemoveObject2", swf::RemoveObject2{0x0102}, Bytes{0x02, 0x01}},
        {"StartSoundStop", swf::StartSound{1, stopInfo()}, Bytes{1, 0, 0x20}},
        {"StartSoundNoMultipleLoops", swf::StartSound{118, loops(3)}, Bytes{118, 0, 0x14, 3, 0}},
        {"DefineSoundMp3", swf::DefineSound{1, swf::SoundFormat::Mp3, 1, true, false, 1632, {0, 0, 0xFF, 0xFB}},
         Bytes{1, 0, 0x26, 0x60, 0x06, 0, 0, 0, 0, 0xFF, 0xFB}},
        {"SoundStreamHeadEmpty", swf::SoundStreamHead{}, Bytes{0, 0, 0, 0}},
        {"SoundStreamHead2Mp3", swf::SoundStreamHead{2, 0x06, 0x26, 367, -5},
         Bytes{0x06, 0x26, 0x6F, 0x01, 0xFB, 0xFF}},
        {"PlaceObject2NameMatrix", placeSimple(),
         cat({{0x26, 1, 0, 5, 0}, bits("0 0 00111 0010100 0101000"), {'m', 'c', 0}})},
        {"PlaceObject2MoveAlpha", placeFaded(),
         cat({{0x09, 3, 0}, bits("0 1 1010 0100000000 0100000000 0100000000 0010000000")})},
        {"PlaceObject2ClipDepth", placeMask(), Bytes{0x42, 2, 0, 7, 0, 5, 0}},
        {"PlaceObject3Blur", placeBlurred(), Bytes{0x00, 0x01, 1, 0, 1, 1, 0, 0, 4, 0, 0, 0, 2, 0, 0x08}},
        {"PlaceObject3Everything", placeEverything(), std::nullopt},
        {"DefineShapeSquare", squareShape(),
         cat({{1, 0}, bits("00110 000000 010100 000000 010100"), {1, 0x00, 0xFF, 0, 0, 0, 0x10}, square})},
        {"DefineShape3GeneralAndCurved", generalAndCurvedShape(),
         cat({{7, 0},
              bits("00110 101100 010100 101100 010100"),       // bounds, 6-bit fields
              {1, 0x00, 0, 0, 255, 128},                       // one RGBA solid fill
              {1, 20, 0, 0, 0, 0, 255},                        // one line, RGBA
              {0x11},                                          // 1 fill bit, 1 line bit
              bits("0 0 1 1 0 1 00110 101100 101100 1 1"       // move to -20,-20; fill1 1; line 1
                   "1 1 0101 1 0101000 0101000"                // general edge 40,40 in 7 bits
                   "1 0 0101 1011000 0000000 0000000 1011000"  // curve in 7 bits
                   "000000")})},
        {"PlaceObject2ScaleMatrix", placeScaled(),
         cat({{0x05, 4, 0}, bits("1 10010 110000000000000000 011000000000000000 0 00000")})},
        {"DefineShape1", richShape(1, 0), std::nullopt},
        {"DefineShape2ExtendedCounts", richShape(2, 300), std::nullopt},
        {"DefineShape3", richShape(3, 0), std::nullopt},
        {"DefineShape4", richShape(4, 0), std::nullopt},
        {"DefineBitsJpeg2", swf::DefineBitsJpeg{4, 2, {0xFF, 0xD8, 0xFF, 0xD9}, {}},
         Bytes{4, 0, 0xFF, 0xD8, 0xFF, 0xD9}},
        {"DefineBitsJpeg3", swf::DefineBitsJpeg{5, 3, {0xFF, 0xD8, 0xFF, 0xD9}, zlib24},
         cat({{5, 0, 4, 0, 0, 0, 0xFF, 0xD8, 0xFF, 0xD9}, zlib24})},
        {"DefineBitsLosslessFormat5", lossless(1, 5), cat({{2, 0, 5, 3, 0, 2, 0}, zlib24})},
        {"DefineBitsLossless2Format3", lossless(2, 3), cat({{2, 0, 3, 3, 0, 2, 0, 1}, zlib24})},
        {"DefineBitsLosslessFormat4", lossless(1, 4), std::nullopt},
        {"DefineButton2", button(), Bytes{9, 0, 0, 10, 0, 0x0F, 3, 0, 1, 0, 0x00, 0x00, 0, 0, 0, 0x08, 0x00, 0x07, 0}},
        {"DefineButton2Rich", richButton(), std::nullopt},
        {"DefineButtonSound", buttonSound(), Bytes{9, 0, 0, 0, 107, 0, 0, 0, 0, 0, 0}},
        {"DefineButtonSoundRich", richButtonSound(), std::nullopt},
        {"DefineSprite", sprite(), Bytes{10, 0, 1, 0, 0x85, 0x06, 0x02, 1, 0, 3, 0, 0x40, 0, 0, 0}},
        {"DefineSpriteRich", richSprite(), std::nullopt},
        {"UnknownTag", swf::UnknownTag{255, {1, 2, 3}}, Bytes{1, 2, 3}},
    };
}

class TagTable : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagTable, WritesExpectedBytes) {
    const TagCase& c = GetParam();
    const Bytes written = swf::write(movieOf(c.tag));
    if (c.body) {
        EXPECT_EQ(written, expectedFile(c));
    } else {
        // No hand-made bytes: at least the tag must be framed as one tag of
        // its code, with the movie's End right after it.
        const auto read = swf::read(written);
        ASSERT_TRUE(read.ok()) << read.error().message();
        // The tag and the End. An End case would leave one tag here, but it has a body and takes
        // the other branch.
        ASSERT_EQ(read->tags.size(), 2u);
    }
}

TEST_P(TagTable, ReadsBackTheSameTag) {
    const TagCase& c = GetParam();
    // With a hand-made body the reader is tested on bytes the writer never touched; otherwise the
    // two are tested against each other.
    const Bytes file = c.body ? expectedFile(c) : swf::write(movieOf(c.tag));
    const auto read = swf::read(file);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->tags, movieOf(c.tag).tags);
    // Rewrites the movie as read, not the one built here, so the header fields have to survive as
    // well as the tags.
    EXPECT_EQ(swf::write(*read), file);
}

INSTANTIATE_TEST_SUITE_P(Swf, TagTable, ::testing::ValuesIn(cases()), [](const auto& info) { return info.param.name; });

}  // namespace
