/*
 * Turns in-memory SWF tags back into bytes. writeTag picks the writeBody overload for the
 * variant's alternative, lets it fill a temporary BitWriter, then emits a header built from
 * tagCodeOf and the finished body's size, followed by the body itself. The body has to come first
 * because the header carries its length. Sprites call writeTag again for their inner tags, so
 * nesting follows the same path. Field order inside each overload is the stored layout, and
 * presence flags must agree with the optional fields written after them.
 */
#include <algorithm>

#include "game/player/swf/records.h"
#include "game/player/swf/shapes.h"
#include "game/player/swf/tags.h"

namespace kestrimo::swf {

// Several structs cover more than one tag code, so the version field picks between them; a version
// outside the listed ones falls back to a default, for example a PlaceObject of version 1 is
// written as PlaceObject2. The visitor has no catch-all, so a new variant alternative without its
// own overload fails to compile.
std::uint16_t tagCodeOf(const Tag& tag) {
    struct Code {
        std::uint16_t operator()(const End&) const { return c(TagCode::End); }
        std::uint16_t operator()(const ShowFrame&) const { return c(TagCode::ShowFrame); }
        std::uint16_t operator()(const DefineShape& s) const {
            switch (s.version) {
            case 2: return c(TagCode::DefineShape2);
            case 3: return c(TagCode::DefineShape3);
            case 4: return c(TagCode::DefineShape4);
            default: return c(TagCode::DefineShape);
            }
        }
        std::uint16_t operator()(const PlaceObject& p) const {
            return c(p.version == 3 ? TagCode::PlaceObject3 : TagCode::PlaceObject2);
        }
        std::uint16_t operator()(const RemoveObject2&) const { return c(TagCode::RemoveObject2); }
        std::uint16_t operator()(const DefineBitsLossless& b) const {
            return c(b.version == 2 ? TagCode::DefineBitsLossless2 : TagCode::DefineBitsLossless);
        }
        std::uint16_t operator()(const DefineBitsJpeg& b) const {
            return c(b.version == 3 ? TagCode::DefineBitsJpeg3 : TagCode::DefineBitsJpeg2);
        }
        std::uint16_t operator()(const DefineSound&) const { return c(TagCode::DefineSound); }
        std::uint16_t operator()(const StartSound&) const { return c(TagCode::StartSound); }
        std::uint16_t operator()(const SoundStreamHead& h) const {
            return c(h.version == 2 ? TagCode::SoundStreamHead2 : TagCode::SoundStreamHead);
        }
        std::uint16_t operator()(const DefineButton2&) const { return c(TagCode::DefineButton2); }
        std::uint16_t operator()(const DefineButtonSound&) const { return c(TagCode::DefineButtonSound); }
        std::uint16_t operator()(const FileAttributes&) const { return c(TagCode::FileAttributes); }
        std::uint16_t operator()(const SetBackgroundColor&) const { return c(TagCode::SetBackgroundColor); }
        std::uint16_t operator()(const ExportAssets&) const { return c(TagCode::ExportAssets); }
        std::uint16_t operator()(const FrameLabel&) const { return c(TagCode::FrameLabel); }
        std::uint16_t operator()(const DoAction&) const { return c(TagCode::DoAction); }
        std::uint16_t operator()(const DefineSprite&) const { return c(TagCode::DefineSprite); }
        // An unmodelled tag brings its own number, which lets it go back out under the code it
        // holds.
        std::uint16_t operator()(const UnknownTag& u) const { return u.code; }
        static std::uint16_t c(TagCode code) { return static_cast<std::uint16_t>(code); }
    };
    return std::visit(Code{}, static_cast<const TagVariant&>(tag));
}

// Also names codes that have no struct of their own, such as PlaceObject and DefineBits. A code
// not listed gives nullptr, so callers must test the result before printing it.
const char* tagName(std::uint16_t code) {
    switch (static_cast<TagCode>(code)) {
    case TagCode::End: return "End";
    case TagCode::ShowFrame: return "ShowFrame";
    case TagCode::DefineShape: return "DefineShape";
    case TagCode::PlaceObject: return "PlaceObject";
    case TagCode::RemoveObject: return "RemoveObject";
    case TagCode::DefineBits: return "DefineBits";
    case TagCode::DefineButton: return "DefineButton";
    case TagCode::JpegTables: return "JPEGTables";
    case TagCode::SetBackgroundColor: return "SetBackgroundColor";
    case TagCode::DoAction: return "DoAction";
    case TagCode::DefineSound: return "DefineSound";
    case TagCode::StartSound: return "StartSound";
    case TagCode::DefineButtonSound: return "DefineButtonSound";
    case TagCode::SoundStreamHead: return "SoundStreamHead";
    case TagCode::SoundStreamBlock: return "SoundStreamBlock";
    case TagCode::DefineBitsLossless: return "DefineBitsLossless";
    case TagCode::DefineBitsJpeg2: return "DefineBitsJPEG2";
    case TagCode::DefineShape2: return "DefineShape2";
    case TagCode::PlaceObject2: return "PlaceObject2";
    case TagCode::RemoveObject2: return "RemoveObject2";
    case TagCode::DefineShape3: return "DefineShape3";
    case TagCode::DefineButton2: return "DefineButton2";
    case TagCode::DefineBitsJpeg3: return "DefineBitsJPEG3";
    case TagCode::DefineBitsLossless2: return "DefineBitsLossless2";
    case TagCode::DefineSprite: return "DefineSprite";
    case TagCode::FrameLabel: return "FrameLabel";
    case TagCode::SoundStreamHead2: return "SoundStreamHead2";
    case TagCode::ExportAssets: return "ExportAssets";
    case TagCode::FileAttributes: return "FileAttributes";
    case TagCode::PlaceObject3: return "PlaceObject3";
    case TagCode::DefineShape4: return "DefineShape4";
    }
    return nullptr;
}

namespace detail {
namespace {

// End and ShowFrame have empty bodies; the overloads exist so that std::visit in writeTag has a
// match, and such a tag consists of its header alone.
void writeBody(BitWriter& w, const End&) { (void)w; }
void writeBody(BitWriter& w, const ShowFrame&) { (void)w; }
void writeBody(BitWriter& w, const DefineShape& s) { writeDefineShape(w, s); }

void writeBody(BitWriter& w, const PlaceObject& p) {
    const bool v3 = p.version == 3;
    // Eight one-bit flags make up one byte. Each presence flag announces an optional field written
    // further down, and the fields follow in a different order from their flags, so a change to
    // one list must be checked against the other.
    w.ub(p.clipActions.has_value(), 1);
    w.ub(p.clipDepth.has_value(), 1);
    w.ub(p.name.has_value(), 1);
    w.ub(p.ratio.has_value(), 1);
    w.ub(p.colorTransform.has_value(), 1);
    w.ub(p.matrix.has_value(), 1);
    w.ub(p.characterId.has_value(), 1);
    w.ub(p.move, 1);
    // A class name is stored when flagged, and also whenever an image with a
    // character is placed; an empty one stands in when none was given.
    const bool classNameStored = v3 && (p.className || (p.hasImage && p.characterId));
    // A second flag byte, again eight bits with the first one reserved as zero. For other versions
    // the version 3 fields are dropped even when set.
    if (v3) {
        w.ub(0, 1);
        w.ub(p.backgroundColor.has_value(), 1);
        w.ub(p.visible.has_value(), 1);
        w.ub(p.hasImage, 1);
        // This flag reports just a name that was given. With hasImage set, characterId 5 and no
        // className it is 0, yet an empty string is still written before the character id.
        w.ub(p.className.has_value(), 1);
        w.ub(p.bitmapCache.has_value(), 1);
        w.ub(p.blendMode.has_value(), 1);
        w.ub(p.filters.has_value(), 1);
    }
    w.u16(p.depth);
    if (classNameStored) w.string(p.className.value_or(std::string()));
    if (p.characterId) w.u16(*p.characterId);
    if (p.matrix) writeMatrix(w, *p.matrix);
    if (p.colorTransform) writeColorTransform(w, *p.colorTransform);
    if (p.ratio) w.u16(*p.ratio);
    if (p.name) w.string(*p.name);
    if (p.clipDepth) w.u16(*p.clipDepth);
    if (v3) {
        if (p.filters) writeFilters(w, *p.filters);
        if (p.blendMode) w.u8(*p.blendMode);
        if (p.bitmapCache) w.u8(*p.bitmapCache);
        if (p.visible) w.u8(*p.visible);
        if (p.backgroundColor) writeColor(w, *p.backgroundColor, ColorForm::Rgba);
    }
    // The clip actions go last and are copied raw with no length or terminator added, so the
    // stored bytes must already be complete.
    if (p.clipActions) w.bytes(*p.clipActions);
}

void writeBody(BitWriter& w, const RemoveObject2& r) { w.u16(r.depth); }

void writeBody(BitWriter& w, const DefineBitsLossless& b) {
    w.u16(b.id);
    w.u8(b.format);
    w.u16(b.width);
    w.u16(b.height);
    // The size byte exists for colour-mapped images alone and holds entries minus one, so a
    // 256-colour table is written as 255. Writing it for other formats would shift the zlib data
    // by a byte.
    if (b.format == 3) w.u8(b.colorTableSize);
    w.bytes(b.zlibData);
}

void writeBody(BitWriter& w, const DefineBitsJpeg& b) {
    w.u16(b.id);
    // The image length tells a reader where the alpha plane starts; the alpha data needs no length
    // because it runs to the end of the tag. Version 2 has no alpha, so alphaZlib is ignored
    // there.
    if (b.version == 3) w.u32(static_cast<std::uint32_t>(b.imageData.size()));
    w.bytes(b.imageData);
    if (b.version == 3) w.bytes(b.alphaZlib);
}

void writeBody(BitWriter& w, const DefineSound& s) {
    w.u16(s.id);
    // The four fields share one byte: 4 + 2 + 1 + 1 bits. MP3 (2) at rate 3, 16-bit and stereo
    // gives 0x2F.
    w.ub(static_cast<std::uint32_t>(s.format), 4);
    w.ub(s.rate, 2);
    w.ub(s.is16Bit, 1);
    w.ub(s.stereo, 1);
    w.u32(s.sampleCount);
    w.bytes(s.data);
}

void writeBody(BitWriter& w, const StartSound& s) {
    w.u16(s.soundId);
    writeSoundInfo(w, s.info);
}

void writeBody(BitWriter& w, const SoundStreamHead& h) {
    w.u8(h.playbackFlags);
    w.u8(h.streamFlags);
    w.u16(h.sampleCount);
    // The format sits in the high four bits of streamFlags. 0x2F >> 4 is 2, MP3, so the latency
    // follows; 0x3F >> 4 is 3 and the tag ends after the sample count.
    if ((h.streamFlags >> 4) == static_cast<std::uint8_t>(SoundFormat::Mp3)) w.s16(h.latencySeek);
}

// The first byte is two reserved zero bits, two presence flags and four state bits. The blend flag
// precedes the filter flag, but the filters are written before the blend mode.
void writeButtonRecord(BitWriter& w, const ButtonRecord& b) {
    w.ub(0, 2);
    w.ub(b.blendMode.has_value(), 1);
    w.ub(b.filters.has_value(), 1);
    w.ub(b.states & 0x0F, 4);
    w.u16(b.characterId);
    w.u16(b.depth);
    writeMatrix(w, b.matrix);
    writeColorTransform(w, b.colorTransform);
    if (b.filters) writeFilters(w, *b.filters);
    if (b.blendMode) w.u8(*b.blendMode);
}

void writeBody(BitWriter& w, const DefineButton2& b) {
    w.u16(b.id);
    w.u8(b.trackAsMenu ? 1 : 0);
    // Records go to their own writer first, because the offset stored ahead of them depends on
    // their total size.
    BitWriter records;
    for (const auto& rec : b.records) {
        // A record in no state with no extras would read as the end of the
        // list; it never shows, so it is left out.
        if ((rec.states & 0x0F) == 0 && !rec.filters && !rec.blendMode) continue;
        writeButtonRecord(records, rec);
    }
    // A zero byte ends the list. It cannot be mistaken for a record, since the records kept above
    // have a state or presence bit set in their first byte.
    records.u8(0);
    // The offset counts from its own two-byte field to the first action. With 10 bytes of records
    // and the end byte, records.size() is 11 and the offset is 13. Zero says there are no actions.
    const std::size_t offset = b.actions.empty() ? 0 : 2 + records.size();
    w.u16(static_cast<std::uint16_t>(std::min<std::size_t>(offset, 0xFFFF)));
    w.bytes(records.data());
    for (std::size_t i = 0; i < b.actions.size(); ++i) {
        const auto& a = b.actions[i];
        const bool last = i + 1 == b.actions.size();
        // Two bytes for this size field, two for the conditions and key, the bytecode, and the
        // closing zero: 10 bytes of bytecode give 15. The last entry stores 0 instead, which marks
        // the end of the chain.
        const std::size_t size = 4 + a.actions.size() + 1;
        w.u16(last ? 0 : static_cast<std::uint16_t>(std::min<std::size_t>(size, 0xFFFF)));
        w.u8(static_cast<std::uint8_t>(a.conditions & 0xFF));
        // The ninth condition bit, kCondOverDownToIdle, shares a byte with the seven-bit key code.
        // Space (32) with that condition gives (32 << 1) | 1 = 65.
        w.u8(static_cast<std::uint8_t>(((a.keyPress & 0x7F) << 1) | ((a.conditions >> 8) & 1)));
        w.bytes(a.actions);
        w.u8(0);
    }
}

void writeButtonSound(BitWriter& w, const ButtonSound& s) {
    w.u16(s.soundId);
    // Id 0 means no sound, and no info follows it. The id itself is still written, so the four
    // transitions of DefineButtonSound keep their positions.
    if (s.soundId != 0) writeSoundInfo(w, s.info);
}

void writeBody(BitWriter& w, const DefineButtonSound& b) {
    w.u16(b.buttonId);
    writeButtonSound(w, b.overUpToIdle);
    writeButtonSound(w, b.idleToOverUp);
    writeButtonSound(w, b.overUpToOverDown);
    writeButtonSound(w, b.overDownToOverUp);
}

void writeBody(BitWriter& w, const FileAttributes& f) { w.u32(f.flags); }
void writeBody(BitWriter& w, const SetBackgroundColor& s) { writeColor(w, s.color, ColorForm::Rgb); }

void writeBody(BitWriter& w, const ExportAssets& e) {
    // The stored count and the loop use the same n, so they cannot disagree.
    const std::size_t n = std::min<std::size_t>(e.assets.size(), 0xFFFF);
    w.u16(static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.u16(e.assets[i].id);
        w.string(e.assets[i].name);
    }
}

void writeBody(BitWriter& w, const FrameLabel& f) {
    w.string(f.name);
    if (f.anchor) w.u8(1);
}

void writeBody(BitWriter& w, const DoAction& d) {
    w.bytes(d.actions);
    // The end-of-actions byte is added here, so an empty action list still produces a one-byte
    // body.
    w.u8(0);
}

// The frame count is written as given, not counted from the ShowFrame tags. No End is added
// either: s.tags must already finish with one.
void writeBody(BitWriter& w, const DefineSprite& s) {
    w.u16(s.id);
    w.u16(s.frameCount);
    for (const auto& t : s.tags) writeTag(w, t);
}

void writeBody(BitWriter& w, const UnknownTag& u) { w.bytes(u.body); }

// These bitmap tags get the long header whatever their size, so even a 20-byte body is preceded by
// a 32-bit length.
bool alwaysLongHeader(std::uint16_t code) {
    switch (static_cast<TagCode>(code)) {
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsLossless2:
    case TagCode::DefineBitsJpeg2:
    case TagCode::DefineBitsJpeg3: return true;
    default: return false;
    }
}

}  // namespace

void writeTag(BitWriter& w, const Tag& tag) {
    BitWriter body;
    std::visit([&](const auto& t) { writeBody(body, t); }, static_cast<const TagVariant&>(tag));
    const Bytes& bytes = body.data();
    const std::uint16_t code = tagCodeOf(tag);
    // The short header keeps the length in its low six bits under the code. A FrameLabel (43) with
    // a 5-byte body becomes 0x0AC5. The value 0x3F announces a 32-bit length instead, so a body of
    // exactly 63 bytes must already use the long form. The code has the upper ten bits, so it must
    // not exceed 1023.
    if (bytes.size() >= 0x3F || alwaysLongHeader(code)) {
        w.u16(static_cast<std::uint16_t>((code << 6) | 0x3F));
        w.u32(static_cast<std::uint32_t>(bytes.size()));
    } else {
        w.u16(static_cast<std::uint16_t>((code << 6) | bytes.size()));
    }
    w.bytes(bytes);
}

}  // namespace detail
}  // namespace kestrimo::swf
