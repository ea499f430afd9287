/*
 * Turns the bytes of a tag into the matching plain struct. The header gives a code and a length,
 * the length cuts out a reader limited to the body, and the code picks the function that parses
 * it. Afterwards the body must be used up, so a parser has to consume every byte, and those ending
 * in free-form data take the rest. A sprite's body is itself a run of tags and goes back through
 * the same entry point, one level deep. Tags without a parser are kept as raw bytes.
 */
#include "game/player/swf/records.h"
#include "game/player/swf/shapes.h"
#include "game/player/swf/tags.h"

namespace kestrimo::swf::detail {
namespace {

PlaceObject readPlaceObject(BitReader& r, std::uint8_t version) {
    PlaceObject p;
    p.version = version;
    const std::uint8_t flags = r.u8();
    // Version 2 has no second flag byte. Treating it as 0 leaves the version 3 fields empty
    // without further version checks.
    const std::uint8_t flags2 = version == 3 ? r.u8() : 0;
    p.move = (flags & 0x01) != 0;
    p.depth = r.u16();
    const bool hasCharacter = (flags & 0x02) != 0;
    p.hasImage = (flags2 & 0x10) != 0;
    // The class name comes before the character id and has two triggers: its own flag, or an image
    // placed together with a character. With flags2 at 0x10 it is read if flags has 0x02 and
    // skipped otherwise.
    if ((flags2 & 0x08) || (p.hasImage && hasCharacter)) p.className = r.string();
    if (hasCharacter) p.characterId = r.u16();
    if (flags & 0x04) p.matrix = readMatrix(r);
    if (flags & 0x08) p.colorTransform = readColorTransform(r);
    if (flags & 0x10) p.ratio = r.u16();
    if (flags & 0x20) p.name = r.string();
    if (flags & 0x40) p.clipDepth = r.u16();
    if (flags2 & 0x01) p.filters = readFilters(r);
    if (flags2 & 0x02) p.blendMode = r.u8();
    if (flags2 & 0x04) p.bitmapCache = r.u8();
    if (flags2 & 0x20) p.visible = r.u8();
    if (flags2 & 0x40) p.backgroundColor = readColor(r, ColorForm::Rgba);
    // Clip actions carry no length here and take whatever is left, so they have to be read last
    // even though their flag is in the first byte.
    if (flags & 0x80) {
        const auto rest = r.rest();
        p.clipActions.emplace(rest.begin(), rest.end());
    }
    return p;
}

DefineBitsLossless readLossless(BitReader& r, std::uint8_t version) {
    DefineBitsLossless b;
    b.version = version;
    b.id = r.u16();
    b.format = r.u8();
    if (b.format != 3 && b.format != 4 && b.format != 5)
        r.fail(ErrorKind::BadTag, "unknown lossless bitmap format " + std::to_string(b.format));
    b.width = r.u16();
    b.height = r.u16();
    // Just this format has the extra byte. Reading it for another would take the first byte of the
    // zlib stream.
    if (b.format == 3) b.colorTableSize = r.u8();
    const auto rest = r.rest();
    // Copied without being inflated, so the size and format above are not compared with the pixels
    // at this point.
    b.zlibData.assign(rest.begin(), rest.end());
    return b;
}

DefineBitsJpeg readJpeg(BitReader& r, std::uint8_t version) {
    DefineBitsJpeg b;
    b.version = version;
    b.id = r.u16();
    if (version == 3) {
        const std::uint32_t imageSize = r.u32();
        // The size covers the image alone, and the alpha plane is what remains. With 994 bytes
        // left and a size of 900, alpha gets 94; a size equal to the remainder leaves it empty.
        if (imageSize > r.remaining())
            r.fail(ErrorKind::BadTag, "image data size " + std::to_string(imageSize) + " exceeds the tag");
        const auto image = r.bytes(imageSize);
        b.imageData.assign(image.begin(), image.end());
        const auto alpha = r.rest();
        b.alphaZlib.assign(alpha.begin(), alpha.end());
    } else {
        const auto image = r.rest();
        b.imageData.assign(image.begin(), image.end());
    }
    return b;
}

DefineSound readDefineSound(BitReader& r) {
    DefineSound s;
    s.id = r.u16();
    // These four fields share one byte, high bits first: 0x2F gives format 2 (MP3), rate 3, 16-bit
    // and stereo. A format number without an enumerator is kept as it is.
    s.format = static_cast<SoundFormat>(r.ub(4));
    s.rate = static_cast<std::uint8_t>(r.ub(2));
    s.is16Bit = r.ub(1) != 0;
    s.stereo = r.ub(1) != 0;
    s.sampleCount = r.u32();
    const auto data = r.rest();
    s.data.assign(data.begin(), data.end());
    return s;
}

SoundStreamHead readStreamHead(BitReader& r, std::uint8_t version) {
    SoundStreamHead h;
    h.version = version;
    h.playbackFlags = r.u8();
    h.streamFlags = r.u8();
    h.sampleCount = r.u16();
    // The format sits in the top four bits, so 0x2F shifts down to 2 and the seek value is read.
    // For other formats the tag ends before it.
    if ((h.streamFlags >> 4) == static_cast<std::uint8_t>(SoundFormat::Mp3)) h.latencySeek = r.s16();
    return h;
}

// The caller has already read `first`, because a zero there ends the list. Its low four bits are
// the states and the next two announce filters and a blend mode: 0x13 means up and over, with
// filters.
ButtonRecord readButtonRecord(BitReader& r, std::uint8_t first) {
    ButtonRecord b;
    b.states = first & 0x0F;
    b.characterId = r.u16();
    b.depth = r.u16();
    b.matrix = readMatrix(r);
    b.colorTransform = readColorTransform(r);
    if (first & 0x10) b.filters = readFilters(r);
    if (first & 0x20) b.blendMode = r.u8();
    return b;
}

// Action records closed by a zero byte; the zero is not kept.
Bytes readActionBlock(BitReader& r) {
    const std::size_t start = r.offset();
    const auto body = r.rest();
    // Taking the rest has moved the reader to the end, so the error offset is worked out from
    // `start`: the last byte, where the zero was expected, or the start of an empty block. A lone
    // zero is valid and yields no actions.
    if (body.empty() || body.back() != 0)
        fail(ErrorKind::BadTag, "actions lack their closing zero byte", r.tagCode(),
             start + (body.empty() ? 0 : body.size() - 1));
    return Bytes(body.begin(), body.end() - 1);
}

DefineButton2 readButton2(BitReader& r) {
    DefineButton2 b;
    b.id = r.u16();
    const std::uint8_t flags = r.u8();
    b.trackAsMenu = (flags & 0x01) != 0;
    // The action offset counts from its own field, so the position is noted before reading it.
    // With the field at 103 and the records, closing zero included, ending at 140, it must be 37.
    const std::size_t offsetAt = r.offset();
    const std::uint16_t actionOffset = r.u16();
    for (;;) {
        const std::uint8_t first = r.u8();
        if (first == 0) break;
        chargeRecord<ButtonRecord>(r);
        b.records.push_back(readButtonRecord(r, first));
    }
    // Zero means that no actions follow; bytes left over after the records are then caught by the
    // end check in readTag.
    if (actionOffset == 0) return b;
    if (r.offset() - offsetAt != actionOffset)
        r.fail(ErrorKind::BadTag,
               "action offset " + std::to_string(actionOffset) + " does not point past the button records");
    for (;;) {
        const std::uint16_t size = r.u16();
        // The size includes its own two bytes, and the conditions take two more, hence the minimum
        // of 4. Zero marks the last record, which runs to the end of the tag; a size of 10 gives a
        // reader of 8 bytes.
        if (size != 0 && size < 4) r.fail(ErrorKind::BadTag, "button action record too short");
        BitReader rec = size == 0 ? r.sub(r.remaining(), r.tagCode(), ErrorKind::BadTag)
                                  : r.sub(size - 2u, r.tagCode(), ErrorKind::BadTag);
        ButtonCondAction a;
        const std::uint8_t low = rec.u8();
        const std::uint8_t high = rec.u8();
        // The ninth condition is the lowest bit of the high byte, and the key code is the seven
        // bits above it. A high byte of 0x41 gives condition 0x100 and key 32.
        a.conditions = static_cast<std::uint16_t>(low | ((high & 1) << 8));
        a.keyPress = static_cast<std::uint8_t>(high >> 1);
        a.actions = readActionBlock(rec);
        chargeRecord<ButtonCondAction>(r);
        b.actions.push_back(std::move(a));
        if (size == 0) break;
    }
    return b;
}

ButtonSound readButtonSound(BitReader& r) {
    ButtonSound s;
    s.soundId = r.u16();
    // An id of 0 has no sound info after it, so the next transition begins at once and `info`
    // keeps its defaults.
    if (s.soundId != 0) s.info = readSoundInfo(r);
    return s;
}

DefineButtonSound readButtonSoundTag(BitReader& r) {
    DefineButtonSound b;
    b.buttonId = r.u16();
    b.overUpToIdle = readButtonSound(r);
    b.idleToOverUp = readButtonSound(r);
    b.overUpToOverDown = readButtonSound(r);
    b.overDownToOverUp = readButtonSound(r);
    return b;
}

ExportAssets readExports(BitReader& r) {
    ExportAssets e;
    const std::size_t n = r.u16();
    // The announced count is not used to reserve memory; the list grows only as entries are really
    // read.
    for (std::size_t i = 0; i < n; ++i) {
        ExportAsset a;
        a.id = r.u16();
        a.name = r.string();
        chargeRecord<ExportAsset>(r);
        e.assets.push_back(std::move(a));
    }
    return e;
}

FrameLabel readFrameLabel(BitReader& r) {
    FrameLabel f;
    f.name = r.string();
    // The anchor byte is optional, so a tag that ends after the name is a plain label. Values
    // other than 1 are refused, as a bool could not preserve them.
    if (!r.atEnd()) {
        if (r.u8() != 1) r.fail(ErrorKind::BadTag, "frame label anchor flag is not 1");
        f.anchor = true;
    }
    return f;
}

DefineSprite readSprite(BitReader& r) {
    DefineSprite s;
    s.id = r.u16();
    s.frameCount = r.u16();
    for (;;) {
        if (r.atEnd()) r.fail(ErrorKind::BadTag, "sprite ends without an End tag");
        // Reading at sprite level makes a nested sprite an error, which keeps this recursion from
        // going deeper. The End tag is stored before the loop stops, and the frame count is not
        // checked against the tags.
        Tag t = readTag(r, TagLevel::Sprite);
        const bool end = std::holds_alternative<End>(t);
        s.tags.push_back(std::move(t));
        if (end) break;
    }
    s.tags.shrink_to_fit();  // kept as long as the movie plays: no room to grow
    return s;
}

Tag readBody(BitReader& r, std::uint16_t code, TagLevel level) {
    switch (static_cast<TagCode>(code)) {
    case TagCode::End: return End{};
    case TagCode::ShowFrame: return ShowFrame{};
    case TagCode::DefineShape: return readDefineShape(r, 1);
    case TagCode::DefineShape2: return readDefineShape(r, 2);
    case TagCode::DefineShape3: return readDefineShape(r, 3);
    case TagCode::DefineShape4: return readDefineShape(r, 4);
    case TagCode::PlaceObject2: return readPlaceObject(r, 2);
    case TagCode::PlaceObject3: return readPlaceObject(r, 3);
    case TagCode::RemoveObject2: return RemoveObject2{r.u16()};
    case TagCode::DefineBitsLossless: return readLossless(r, 1);
    case TagCode::DefineBitsLossless2: return readLossless(r, 2);
    case TagCode::DefineBitsJpeg2: return readJpeg(r, 2);
    case TagCode::DefineBitsJpeg3: return readJpeg(r, 3);
    case TagCode::DefineSound: return readDefineSound(r);
    case TagCode::StartSound: {
        StartSound s;
        s.soundId = r.u16();
        s.info = readSoundInfo(r);
        return s;
    }
    case TagCode::SoundStreamHead: return readStreamHead(r, 1);
    case TagCode::SoundStreamHead2: return readStreamHead(r, 2);
    case TagCode::DefineButton2: return readButton2(r);
    case TagCode::DefineButtonSound: return readButtonSoundTag(r);
    case TagCode::FileAttributes: return FileAttributes{r.u32()};
    case TagCode::SetBackgroundColor: return SetBackgroundColor{readColor(r, ColorForm::Rgb)};
    case TagCode::ExportAssets: return readExports(r);
    case TagCode::FrameLabel: return readFrameLabel(r);
    case TagCode::DoAction: return DoAction{readActionBlock(r)};
    case TagCode::DefineSprite:
        if (level == TagLevel::Sprite) r.fail(ErrorKind::BadTag, "a sprite inside a sprite");
        return readSprite(r);
    // This also takes codes that have a TagCode name but no case above, such as PlaceObject; their
    // bytes are kept under the original code.
    default: {
        const auto body = r.rest();
        return UnknownTag{code, Bytes(body.begin(), body.end())};
    }
    }
}

}  // namespace

Tag readTag(BitReader& r, TagLevel level) {
    // Running out of file is truncation; running out of the enclosing
    // sprite's body means the sprite contradicts its own length.
    const ErrorKind overrun = level == TagLevel::Root ? ErrorKind::Truncated : ErrorKind::BadTag;
    const std::size_t start = r.offset();
    // The tag's own code is not known yet, so the error carries the one the enclosing reader has.
    if (r.remaining() < 2) fail(overrun, "data ends inside a tag header", r.tagCode(), start);
    chargeTag(start);
    const std::uint16_t head = r.u16();
    // The code is the upper ten bits and the length the lower six: 0x0243 is code 9 with 3 bytes,
    // a background colour.
    const std::uint16_t code = head >> 6;
    std::size_t length = head & 0x3F;
    // A length of 63 is the escape for a 32-bit length, so a body of exactly 63 bytes needs the
    // long header too.
    if (length == 0x3F) {
        if (r.remaining() < 4) fail(overrun, "data ends inside a long tag header", code, start);
        length = r.u32();
    }
    if (length > r.remaining())
        fail(overrun,
             "tag length " + std::to_string(length) + " runs past the end (" + std::to_string(r.remaining()) +
                 " bytes left)",
             code, start);
    // Inside the body an overrun is BadTag even at root level, since the file does hold the whole
    // tag and it is the fields that do not fit.
    BitReader body = r.sub(length, code, ErrorKind::BadTag);
    Tag tag = readBody(body, code, level);
    body.expectEnd("the tag's fields");
    return tag;
}

}  // namespace kestrimo::swf::detail
