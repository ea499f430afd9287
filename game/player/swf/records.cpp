/*
 * Converts small records (rectangles, colours, matrices, colour transforms, filter lists and sound
 * settings) between structs and the bit stream. They come in write and read pairs that must visit
 * the fields in the same order, since nothing in the stream marks where a field starts. Groups of
 * signed terms share one bit width, stored ahead of them, and the bit-packed geometry and colour
 * transform records end on a byte boundary. List lengths are one byte, so writers stop at 255
 * entries, while readers charge each entry to the active budget.
 */
#include "game/player/swf/records.h"

#include <algorithm>
#include <initializer_list>

namespace kestrimo::swf::detail {
namespace {

// The width that fits the widest value: for 0, 100 and -3 it is the 8 bits of 100. If all are zero
// it is 0, and the fields then take no space.
int signedBitsOf(std::initializer_list<std::int32_t> values) {
    int bits = 0;
    for (auto v : values) bits = std::max(bits, signedBits(v));
    return bits;
}

// Filter ids of a FILTERLIST.
enum FilterId : std::uint8_t {
    kDropShadow = 0,
    kBlur = 1,
    kGlow = 2,
    kBevel = 3,
    kGradientGlow = 4,
    kConvolution = 5,
    kColorMatrix = 6,
    kGradientBevel = 7,
};

// Body length of a filter this library keeps raw, from the bytes that
// announce its size. Unknown ids cannot be skipped, so they are an error.
std::size_t otherFilterLength(BitReader& r, std::uint8_t id) {
    switch (id) {
    case kBevel: return 27;
    case kColorMatrix: return 80;
    case kGradientGlow:
    case kGradientBevel: {
        // Reads the count from a copy, so `r` stays put and the count byte remains part of the raw
        // body.
        BitReader peek = r;
        const std::size_t colors = peek.u8();
        // Two colours make 1 + 10 + 19 = 30 bytes. The leading 1 is the count byte itself.
        return 1 + colors * 5 + 19;
    }
    case kConvolution: {
        BitReader peek = r;
        const std::size_t x = peek.u8();
        const std::size_t y = peek.u8();
        // A 3x3 matrix makes 2 + 4 + 4 + 36 + 4 + 1 = 51 bytes, including the two size bytes just
        // peeked at.
        return 2 + 4 + 4 + 4 * x * y + 4 + 1;
    }
    default: r.fail(ErrorKind::BadTag, "unknown filter id " + std::to_string(id));
    }
}

// Three flags and five bits of passes fill exactly one byte, so no align is needed after it.
// `passes` must be at most 31 to survive.
void writeFilterFlags(BitWriter& w, bool inner, bool knockout, bool composite, std::uint8_t passes) {
    w.ub(inner, 1);
    w.ub(knockout, 1);
    w.ub(composite, 1);
    w.ub(passes, 5);
}

// The flag byte that closes a drop shadow or glow filter.
template <class F>
void readFilterFlags(BitReader& r, F& f) {
    f.inner = r.ub(1) != 0;
    f.knockout = r.ub(1) != 0;
    f.compositeSource = r.ub(1) != 0;
    f.passes = static_cast<std::uint8_t>(r.ub(5));
}

}  // namespace

void writeRect(BitWriter& w, const Rect& r) {
    // The width is itself a 5-bit field, hence the limit of 31. A rectangle from 0 to 11000 both
    // ways needs 15 bits per side: 5 + 4 * 15 = 65 bits, padded to 9 bytes.
    const int bits = std::min(31, signedBitsOf({r.xMin, r.xMax, r.yMin, r.yMax}));
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(r.xMin, bits);
    w.sb(r.xMax, bits);
    w.sb(r.yMin, bits);
    w.sb(r.yMax, bits);
    w.align();
}

// A stored width of 0 is valid and gives an all-zero rectangle, as sb returns 0 without reading.
Rect readRect(BitReader& r) {
    const int bits = static_cast<int>(r.ub(5));
    Rect rect;
    rect.xMin = r.sb(bits);
    rect.xMax = r.sb(bits);
    rect.yMin = r.sb(bits);
    rect.yMax = r.sb(bits);
    r.align();
    return rect;
}

void writeColor(BitWriter& w, const Rgba& c, ColorForm form) {
    w.u8(c.r);
    w.u8(c.g);
    w.u8(c.b);
    if (form == ColorForm::Rgba) w.u8(c.a);
}

Rgba readColor(BitReader& r, ColorForm form) {
    Rgba c;
    c.r = r.u8();
    c.g = r.u8();
    c.b = r.u8();
    // The form is not recorded in the stream, so the caller has to know it from the context.
    // Without an alpha byte the colour is opaque.
    c.a = form == ColorForm::Rgba ? r.u8() : 255;
    return c;
}

// Scale and rotation cost one bit each when absent, but the translation width is always written. A
// matrix with none of the three is 1 + 1 + 5 bits, padded to a single byte.
void writeMatrix(BitWriter& w, const Matrix& m) {
    w.ub(m.hasScale, 1);
    if (m.hasScale) {
        const int bits = std::min(31, signedBitsOf({m.scaleX, m.scaleY}));
        w.ub(static_cast<std::uint32_t>(bits), 5);
        w.sb(m.scaleX, bits);
        w.sb(m.scaleY, bits);
    }
    w.ub(m.hasRotate, 1);
    if (m.hasRotate) {
        const int bits = std::min(31, signedBitsOf({m.rotateSkew0, m.rotateSkew1}));
        w.ub(static_cast<std::uint32_t>(bits), 5);
        w.sb(m.rotateSkew0, bits);
        w.sb(m.rotateSkew1, bits);
    }
    const int bits = std::min(31, signedBitsOf({m.translateX, m.translateY}));
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(m.translateX, bits);
    w.sb(m.translateY, bits);
    w.align();
}

Matrix readMatrix(BitReader& r) {
    Matrix m;
    // When a flag is clear, the terms behind it keep the defaults of Matrix.
    m.hasScale = r.ub(1) != 0;
    if (m.hasScale) {
        const int bits = static_cast<int>(r.ub(5));
        m.scaleX = r.sb(bits);
        m.scaleY = r.sb(bits);
    }
    m.hasRotate = r.ub(1) != 0;
    if (m.hasRotate) {
        const int bits = static_cast<int>(r.ub(5));
        m.rotateSkew0 = r.sb(bits);
        m.rotateSkew1 = r.sb(bits);
    }
    const int bits = static_cast<int>(r.ub(5));
    m.translateX = r.sb(bits);
    m.translateY = r.sb(bits);
    r.align();
    return m;
}

void writeColorTransform(BitWriter& w, const ColorTransform& c) {
    // The field width is 4 bits, so at most 15-bit terms; wider values are
    // clamped to what the record can carry.
    int bits = 0;
    if (c.hasMult) bits = std::max(bits, signedBitsOf({c.multR, c.multG, c.multB, c.multA}));
    if (c.hasAdd) bits = std::max(bits, signedBitsOf({c.addR, c.addG, c.addB, c.addA}));
    bits = std::min(bits, 15);
    // For 5 bits the range is -16..15, for the full 15 bits -16384..16383. Zero is handled apart
    // because the shift by bits - 1 would be negative.
    const std::int32_t lo = bits == 0 ? 0 : -(1 << (bits - 1));
    const std::int32_t hi = bits == 0 ? 0 : (1 << (bits - 1)) - 1;
    auto put = [&](std::int16_t v) { w.sb(std::clamp<std::int32_t>(v, lo, hi), bits); };
    // The flags go add first, multiply second, while the terms below go the other way round. The
    // reader depends on both orders.
    w.ub(c.hasAdd, 1);
    w.ub(c.hasMult, 1);
    w.ub(static_cast<std::uint32_t>(bits), 4);
    if (c.hasMult) {
        put(c.multR);
        put(c.multG);
        put(c.multB);
        put(c.multA);
    }
    if (c.hasAdd) {
        put(c.addR);
        put(c.addG);
        put(c.addB);
        put(c.addA);
    }
    w.align();
}

ColorTransform readColorTransform(BitReader& r) {
    ColorTransform c;
    c.hasAdd = r.ub(1) != 0;
    c.hasMult = r.ub(1) != 0;
    const int bits = static_cast<int>(r.ub(4));
    // The width comes from a 4-bit field and is at most 15, so narrowing to 16 bits loses nothing.
    auto get = [&] { return static_cast<std::int16_t>(r.sb(bits)); };
    if (c.hasMult) {
        c.multR = get();
        c.multG = get();
        c.multB = get();
        c.multA = get();
    }
    if (c.hasAdd) {
        c.addR = get();
        c.addG = get();
        c.addB = get();
        c.addA = get();
    }
    r.align();
    return c;
}

void writeFilters(BitWriter& w, const std::vector<Filter>& filters) {
    // Filters after the 255th are left out, which keeps the count byte in step with what follows.
    const std::size_t count = std::min<std::size_t>(filters.size(), 255);
    w.u8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Filter& f = filters[i];
        if (auto* d = std::get_if<DropShadowFilter>(&f)) {
            w.u8(kDropShadow);
            writeColor(w, d->color, ColorForm::Rgba);
            w.s32(d->blurX);
            w.s32(d->blurY);
            w.s32(d->angle);
            w.s32(d->distance);
            w.s16(d->strength);
            writeFilterFlags(w, d->inner, d->knockout, d->compositeSource, d->passes);
        } else if (auto* b = std::get_if<BlurFilter>(&f)) {
            w.u8(kBlur);
            w.s32(b->blurX);
            w.s32(b->blurY);
            w.ub(b->passes, 5);
            // Three filler bits complete the byte begun by the passes; readFilters discards them.
            w.ub(0, 3);
        } else if (auto* g = std::get_if<GlowFilter>(&f)) {
            w.u8(kGlow);
            writeColor(w, g->color, ColorForm::Rgba);
            w.s32(g->blurX);
            w.s32(g->blurY);
            w.s16(g->strength);
            writeFilterFlags(w, g->inner, g->knockout, g->compositeSource, g->passes);
        } else {
            // Takes whatever is left in the variant. A new Filter alternative needs its own branch
            // above, or std::get throws here.
            const auto& o = std::get<OtherFilter>(f);
            w.u8(o.id);
            // No length is written, so the body must have the size that otherFilterLength works
            // out from the id and the body's first bytes. Otherwise the filters after it are read
            // from the wrong place.
            w.bytes(o.body);
        }
    }
}

std::vector<Filter> readFilters(BitReader& r) {
    const std::size_t count = r.u8();
    std::vector<Filter> filters;
    for (std::size_t i = 0; i < count; ++i) {
        // Charged before parsing, so a list over the budget fails before it grows further.
        chargeRecord<Filter>(r);
        const std::uint8_t id = r.u8();
        switch (id) {
        case kDropShadow: {
            DropShadowFilter d;
            d.color = readColor(r, ColorForm::Rgba);
            d.blurX = r.s32();
            d.blurY = r.s32();
            d.angle = r.s32();
            d.distance = r.s32();
            d.strength = r.s16();
            readFilterFlags(r, d);
            filters.emplace_back(d);
            break;
        }
        case kBlur: {
            BlurFilter b;
            b.blurX = r.s32();
            b.blurY = r.s32();
            b.passes = static_cast<std::uint8_t>(r.ub(5));
            r.ub(3);
            filters.emplace_back(b);
            break;
        }
        case kGlow: {
            GlowFilter g;
            g.color = readColor(r, ColorForm::Rgba);
            g.blurX = r.s32();
            g.blurY = r.s32();
            g.strength = r.s16();
            readFilterFlags(r, g);
            filters.emplace_back(g);
            break;
        }
        default: {
            OtherFilter o;
            o.id = id;
            // The length is found by peeking, so this takes the body from its first byte, counts
            // included. The bytes are then copied, because the span only borrows the reader's
            // data.
            const auto body = r.bytes(otherFilterLength(r, id));
            o.body.assign(body.begin(), body.end());
            filters.emplace_back(std::move(o));
        }
        }
    }
    return filters;
}

void writeSoundInfo(BitWriter& w, const SoundInfo& info) {
    // Two zero bits and six flags make up one byte, so the values after it start aligned.
    w.ub(0, 2);
    w.ub(info.syncStop, 1);
    w.ub(info.syncNoMultiple, 1);
    w.ub(info.envelope.has_value(), 1);
    w.ub(info.loopCount.has_value(), 1);
    w.ub(info.outPoint.has_value(), 1);
    w.ub(info.inPoint.has_value(), 1);
    // Values follow in the reverse order of their flags: in point, out point, loops, envelope.
    // Each is present only if its flag was set.
    if (info.inPoint) w.u32(*info.inPoint);
    if (info.outPoint) w.u32(*info.outPoint);
    if (info.loopCount) w.u16(*info.loopCount);
    if (info.envelope) {
        const std::size_t n = std::min<std::size_t>(info.envelope->size(), 255);
        w.u8(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const auto& p = (*info.envelope)[i];
            w.u32(p.pos44);
            w.u16(p.leftLevel);
            w.u16(p.rightLevel);
        }
    }
}

SoundInfo readSoundInfo(BitReader& r) {
    SoundInfo info;
    r.ub(2);
    info.syncStop = r.ub(1) != 0;
    info.syncNoMultiple = r.ub(1) != 0;
    const bool hasEnvelope = r.ub(1) != 0;
    const bool hasLoops = r.ub(1) != 0;
    const bool hasOut = r.ub(1) != 0;
    const bool hasIn = r.ub(1) != 0;
    if (hasIn) info.inPoint = r.u32();
    if (hasOut) info.outPoint = r.u32();
    if (hasLoops) info.loopCount = r.u16();
    if (hasEnvelope) {
        const std::size_t n = r.u8();
        // Created even when the count is 0, so an empty envelope stays distinct from none and is
        // written back with its flag.
        info.envelope.emplace();
        for (std::size_t i = 0; i < n; ++i) {
            SoundEnvelopePoint p;
            p.pos44 = r.u32();
            p.leftLevel = r.u16();
            p.rightLevel = r.u16();
            chargeRecord<SoundEnvelopePoint>(r);
            info.envelope->push_back(p);
        }
    }
    return info;
}

}  // namespace kestrimo::swf::detail
