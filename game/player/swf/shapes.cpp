/*
 * Converts a shape tag's body between a DefineShape value and its bit stream. Writer and reader
 * mirror each other field by field, so a change to the order or width of a field on one side needs
 * the same change on the other. The shape version is passed down and picks the colour form, the
 * count form and the line style layout. After the style arrays comes a run of records, whose style
 * indices are stored in widths that a style change with new arrays replaces midway. Both sides
 * therefore carry the current pair of widths from record to record.
 */
#include "game/player/swf/shapes.h"

#include <algorithm>

#include "game/player/swf/records.h"

namespace kestrimo::swf::detail {
namespace {

ColorForm colorForm(std::uint8_t version) { return version >= 3 ? ColorForm::Rgba : ColorForm::Rgb; }

bool isGradient(FillType t) {
    return t == FillType::LinearGradient || t == FillType::RadialGradient || t == FillType::FocalGradient;
}

bool isBitmap(FillType t) {
    return t == FillType::RepeatingBitmap || t == FillType::ClippedBitmap ||
           t == FillType::NonSmoothedRepeatingBitmap || t == FillType::NonSmoothedClippedBitmap;
}

// Style array counts: one byte, or 0xFF and a 16-bit count from version 2 on.
// Version 1 has no extended form and 0xFF would be taken for one by some
// readers, so its arrays are cut at 254.
std::size_t writeCount(BitWriter& w, std::size_t n, std::uint8_t version) {
    if (version == 1) {
        // The caller must write as many entries as the returned count, not as many as it holds, or
        // the count and the entries would disagree.
        n = std::min<std::size_t>(n, 254);
        w.u8(static_cast<std::uint8_t>(n));
        return n;
    }
    n = std::min<std::size_t>(n, 0xFFFF);
    // An array of exactly 255 takes the long form too, since a lone 0xFF byte would be read as the
    // escape: 254 is written as one byte, 255 as 0xFF followed by a 16-bit 255.
    if (n >= 0xFF) {
        w.u8(0xFF);
        w.u16(static_cast<std::uint16_t>(n));
    } else {
        w.u8(static_cast<std::uint8_t>(n));
    }
    return n;
}

std::size_t readCount(BitReader& r, std::uint8_t version) {
    std::size_t n = r.u8();
    // In version 1 a byte of 0xFF is a plain count of 255, with no 16-bit field after it.
    if (n == 0xFF && version >= 2) n = r.u16();
    return n;
}

void writeGradient(BitWriter& w, const Gradient& g, FillType type, std::uint8_t version) {
    // The count has four bits, so records past the fifteenth are dropped. Together with the two
    // modes it fills exactly one byte.
    const std::size_t n = std::min<std::size_t>(g.records.size(), 15);
    w.ub(g.spreadMode, 2);
    w.ub(g.interpolationMode, 2);
    w.ub(static_cast<std::uint32_t>(n), 4);
    for (std::size_t i = 0; i < n; ++i) {
        w.u8(g.records[i].ratio);
        writeColor(w, g.records[i].color, colorForm(version));
    }
    // The focal point is stored for this one type. Reading it for a linear or radial gradient
    // would swallow the first two bytes of whatever follows.
    if (type == FillType::FocalGradient) w.s16(g.focalPoint);
}

Gradient readGradient(BitReader& r, FillType type, std::uint8_t version) {
    Gradient g;
    g.spreadMode = static_cast<std::uint8_t>(r.ub(2));
    g.interpolationMode = static_cast<std::uint8_t>(r.ub(2));
    const std::size_t n = r.ub(4);
    for (std::size_t i = 0; i < n; ++i) {
        GradientRecord rec;
        rec.ratio = r.u8();
        rec.color = readColor(r, colorForm(version));
        chargeRecord<GradientRecord>(r);
        g.records.push_back(rec);
    }
    if (type == FillType::FocalGradient) g.focalPoint = r.s16();
    return g;
}

void writeFillStyle(BitWriter& w, const FillStyle& f, std::uint8_t version) {
    w.u8(static_cast<std::uint8_t>(f.type));
    if (f.type == FillType::Solid) {
        writeColor(w, f.color, colorForm(version));
    } else if (isGradient(f.type)) {
        writeMatrix(w, f.matrix);
        writeGradient(w, f.gradient, f.type, version);
    } else {
        w.u16(f.bitmapId);
        writeMatrix(w, f.matrix);
    }
}

FillStyle readFillStyle(BitReader& r, std::uint8_t version) {
    FillStyle f;
    const std::uint8_t type = r.u8();
    // The enum has a fixed 8-bit base, so casting a byte with no enumerator is well defined, and
    // the chain below sorts it out.
    f.type = static_cast<FillType>(type);
    if (f.type == FillType::Solid) {
        f.color = readColor(r, colorForm(version));
    } else if (isGradient(f.type)) {
        f.matrix = readMatrix(r);
        f.gradient = readGradient(r, f.type, version);
    } else if (isBitmap(f.type)) {
        f.bitmapId = r.u16();
        f.matrix = readMatrix(r);
    } else {
        // An unknown type gives no hint of how many bytes its style takes, so nothing after it in
        // the array could be located.
        r.fail(ErrorKind::BadTag, "unknown fill style type " + std::to_string(type));
    }
    return f;
}

void writeLineStyle(BitWriter& w, const LineStyle& l, std::uint8_t version) {
    w.u16(l.width);
    // Before version 4 a line is just a width and a colour; caps, joins, flags and any fill are
    // not written.
    if (version < 4) {
        writeColor(w, l.color, colorForm(version));
        return;
    }
    // The fields from here to the end cap add up to 16 bits, with five unused ones in the middle,
    // so what follows starts on a byte boundary.
    w.ub(l.startCap, 2);
    w.ub(l.join, 2);
    w.ub(l.fill.has_value(), 1);
    w.ub(l.noHScale, 1);
    w.ub(l.noVScale, 1);
    w.ub(l.pixelHinting, 1);
    w.ub(0, 5);
    w.ub(l.noClose, 1);
    w.ub(l.endCap, 2);
    if (l.join == 2) w.u16(l.miterLimit);
    // A fill takes the place of the colour, so a line with a fill loses its own colour on writing
    // and reads back with the default one.
    if (l.fill)
        writeFillStyle(w, *l.fill, version);
    else
        writeColor(w, l.color, ColorForm::Rgba);
}

LineStyle readLineStyle(BitReader& r, std::uint8_t version) {
    LineStyle l;
    l.width = r.u16();
    if (version < 4) {
        l.color = readColor(r, colorForm(version));
        return l;
    }
    l.startCap = static_cast<std::uint8_t>(r.ub(2));
    l.join = static_cast<std::uint8_t>(r.ub(2));
    const bool hasFill = r.ub(1) != 0;
    l.noHScale = r.ub(1) != 0;
    l.noVScale = r.ub(1) != 0;
    l.pixelHinting = r.ub(1) != 0;
    r.ub(5);
    l.noClose = r.ub(1) != 0;
    l.endCap = static_cast<std::uint8_t>(r.ub(2));
    if (l.join == 2) l.miterLimit = r.u16();
    if (hasFill)
        l.fill = readFillStyle(r, version);
    else
        l.color = readColor(r, ColorForm::Rgba);
    return l;
}

// Widths in bits of the style indices in the records. They hold from one set of style arrays to
// the next.
struct StyleBits {
    int fill = 0, line = 0;
};

// Writes the style arrays and returns the index widths they call for.
StyleBits writeStyles(BitWriter& w, const Styles& s, std::uint8_t version) {
    const std::size_t fills = writeCount(w, s.fills.size(), version);
    for (std::size_t i = 0; i < fills; ++i) writeFillStyle(w, s.fills[i], version);
    const std::size_t lines = writeCount(w, s.lines.size(), version);
    for (std::size_t i = 0; i < lines; ++i) writeLineStyle(w, s.lines[i], version);
    // Indices are 1-based, so the highest one equals the count itself: 3 fills fit in 2 bits, but
    // 4 fills need 3.
    return {unsignedBits(static_cast<std::uint32_t>(fills)), unsignedBits(static_cast<std::uint32_t>(lines))};
}

Styles readStyles(BitReader& r, std::uint8_t version) {
    Styles s;
    const std::size_t fills = readCount(r, version);
    for (std::size_t i = 0; i < fills; ++i) {
        // Charged before the style is read and stored, so a large count is accounted for entry by
        // entry and not after the array has grown.
        chargeRecord<FillStyle>(r);
        s.fills.push_back(readFillStyle(r, version));
    }
    const std::size_t lines = readCount(r, version);
    for (std::size_t i = 0; i < lines; ++i) {
        chargeRecord<LineStyle>(r);
        s.lines.push_back(readLineStyle(r, version));
    }
    return s;
}

// Index widths must also hold any index the records use up to the next
// new-styles record, should a record point past its array.
StyleBits widenForRecords(StyleBits bits, const std::vector<ShapeRecord>& records, std::size_t from) {
    // The scan begins at the first record the new widths apply to. For example, 2 fills ask for 2
    // bits, but a later fill0 of 5 raises the fill width to 3.
    for (std::size_t i = from; i < records.size(); ++i) {
        const auto* sc = std::get_if<StyleChange>(&records[i]);
        if (!sc) continue;
        if (sc->fill0) bits.fill = std::max(bits.fill, unsignedBits(*sc->fill0));
        if (sc->fill1) bits.fill = std::max(bits.fill, unsignedBits(*sc->fill1));
        if (sc->line) bits.line = std::max(bits.line, unsignedBits(*sc->line));
        // The indices of a record with new styles still use the old widths.
        if (sc->newStyles) break;
    }
    // Each width is itself stored in four bits, so 15 is the largest that can be announced.
    bits.fill = std::min(bits.fill, 15);
    bits.line = std::min(bits.line, 15);
    return bits;
}

void writeBitCounts(BitWriter& w, StyleBits bits) {
    w.ub(static_cast<std::uint32_t>(bits.fill), 4);
    w.ub(static_cast<std::uint32_t>(bits.line), 4);
}

// Tests whether fields are set, not their values: a fill0 of 0 switches the fill off and so counts
// as content.
bool isEmpty(const StyleChange& sc) {
    return !sc.moveX && !sc.moveY && !sc.fill0 && !sc.fill1 && !sc.line && !sc.newStyles;
}

// Here `bits` is both input and output: this record's own indices use the widths passed in, and
// new styles replace them for the records from `index` + 1 on.
void writeStyleChange(BitWriter& w, const StyleChange& sc, StyleBits& bits, const std::vector<ShapeRecord>& records,
                      std::size_t index, std::uint8_t version) {
    const bool move = sc.moveX || sc.moveY;
    w.ub(0, 1);
    w.ub(sc.newStyles.has_value(), 1);
    w.ub(sc.line.has_value(), 1);
    w.ub(sc.fill1.has_value(), 1);
    w.ub(sc.fill0.has_value(), 1);
    w.ub(move, 1);
    if (move) {
        const std::int32_t x = sc.moveX.value_or(0), y = sc.moveY.value_or(0);
        // Both coordinates share one width, which has a 5-bit field and so stops at 31. For x =
        // 100 and y = -3 the wider value decides: 7 bits plus a sign make 8.
        const int n = std::min(31, std::max(signedBits(x), signedBits(y)));
        w.ub(static_cast<std::uint32_t>(n), 5);
        w.sb(x, n);
        w.sb(y, n);
    }
    if (sc.fill0) w.ub(*sc.fill0, bits.fill);
    if (sc.fill1) w.ub(*sc.fill1, bits.fill);
    if (sc.line) w.ub(*sc.line, bits.line);
    if (sc.newStyles) {
        // Style arrays start on a byte boundary; the reader aligns at the same point.
        w.align();
        // The styles are written while the argument is evaluated, so they are already in the
        // stream when the widths are computed and written after them.
        bits = widenForRecords(writeStyles(w, *sc.newStyles, version), records, index + 1);
        writeBitCounts(w, bits);
    }
}

void writeEdge(BitWriter& w, const StraightEdge& e) {
    // The field stores the width less 2 in four bits, which gives the range 2 to 17. An edge with
    // dx = 100 and dy = 0 needs 8 bits and stores 6.
    const int n = std::clamp(std::max(signedBits(e.dx), signedBits(e.dy)), 2, 17);
    w.ub(1, 1);
    w.ub(1, 1);
    w.ub(static_cast<std::uint32_t>(n - 2), 4);
    if (e.dx != 0 && e.dy != 0) {
        w.ub(1, 1);
        w.sb(e.dx, n);
        w.sb(e.dy, n);
    } else {
        w.ub(0, 1);
        // An edge that goes nowhere also lands here and is written as a vertical one of length 0,
        // which reads back equal.
        const bool vertical = e.dx == 0;
        w.ub(vertical, 1);
        w.sb(vertical ? e.dy : e.dx, n);
    }
}

void writeEdge(BitWriter& w, const CurvedEdge& e) {
    // One width serves all four deltas, so the largest sets the cost of the curve.
    const int n = std::clamp(
        std::max({signedBits(e.controlDx), signedBits(e.controlDy), signedBits(e.anchorDx), signedBits(e.anchorDy)}), 2,
        17);
    w.ub(1, 1);
    w.ub(0, 1);
    w.ub(static_cast<std::uint32_t>(n - 2), 4);
    w.sb(e.controlDx, n);
    w.sb(e.controlDy, n);
    w.sb(e.anchorDx, n);
    w.sb(e.anchorDy, n);
}

}  // namespace

void writeDefineShape(BitWriter& w, const DefineShape& shape) {
    // A version outside 1 to 4 is brought to the nearest end, and this local value, not the
    // shape's own, decides every layout choice below.
    const std::uint8_t version = std::clamp<std::uint8_t>(shape.version, 1, 4);
    w.u16(shape.id);
    writeRect(w, shape.bounds);
    if (version == 4) {
        writeRect(w, shape.edgeBounds);
        w.ub(0, 5);
        w.ub(shape.usesFillWindingRule, 1);
        w.ub(shape.usesNonScalingStrokes, 1);
        w.ub(shape.usesScalingStrokes, 1);
    }
    StyleBits bits = widenForRecords(writeStyles(w, shape.styles, version), shape.records, 0);
    writeBitCounts(w, bits);
    for (std::size_t i = 0; i < shape.records.size(); ++i) {
        const ShapeRecord& rec = shape.records[i];
        if (const auto* sc = std::get_if<StyleChange>(&rec)) {
            // A style change with nothing in it would read as the end of the
            // shape; it changes nothing, so it is left out.
            if (!isEmpty(*sc)) writeStyleChange(w, *sc, bits, shape.records, i, version);
        } else if (const auto* s = std::get_if<StraightEdge>(&rec)) {
            writeEdge(w, *s);
        } else {
            writeEdge(w, std::get<CurvedEdge>(rec));
        }
    }
    // A type bit of 0 and five clear flags: the pattern on which the reader leaves its loop.
    w.ub(0, 6);  // end of shape
    w.align();
}

DefineShape readDefineShape(BitReader& r, std::uint8_t version) {
    DefineShape shape;
    shape.version = version;
    shape.id = r.u16();
    shape.bounds = readRect(r);
    if (version == 4) {
        shape.edgeBounds = readRect(r);
        r.ub(5);
        shape.usesFillWindingRule = r.ub(1) != 0;
        shape.usesNonScalingStrokes = r.ub(1) != 0;
        shape.usesScalingStrokes = r.ub(1) != 0;
    }
    shape.styles = readStyles(r, version);
    int fillBits = static_cast<int>(r.ub(4));
    int lineBits = static_cast<int>(r.ub(4));
    for (;;) {
        // Charged once a pass, before the record is stored; the end record is counted as well.
        chargeRecord<ShapeRecord>(r);
        const bool edge = r.ub(1) != 0;
        if (!edge) {
            const std::uint32_t flags = r.ub(5);
            if (flags == 0) break;
            StyleChange sc;
            if (flags & 0x01) {
                const int n = static_cast<int>(r.ub(5));
                sc.moveX = r.sb(n);
                sc.moveY = r.sb(n);
            }
            if (flags & 0x02) sc.fill0 = r.ub(fillBits);
            if (flags & 0x04) sc.fill1 = r.ub(fillBits);
            if (flags & 0x08) sc.line = r.ub(lineBits);
            // This step must stay last: the indices above were written with the old widths, and
            // the new ones apply from the next record.
            if (flags & 0x10) {
                r.align();
                sc.newStyles = readStyles(r, version);
                fillBits = static_cast<int>(r.ub(4));
                lineBits = static_cast<int>(r.ub(4));
            }
            shape.records.emplace_back(std::move(sc));
        } else if (r.ub(1) != 0) {
            const int n = static_cast<int>(r.ub(4)) + 2;
            StraightEdge e;
            if (r.ub(1) != 0) {
                e.dx = r.sb(n);
                e.dy = r.sb(n);
            } else if (r.ub(1) != 0) {
                e.dy = r.sb(n);
            } else {
                e.dx = r.sb(n);
            }
            shape.records.emplace_back(e);
        } else {
            const int n = static_cast<int>(r.ub(4)) + 2;
            CurvedEdge e;
            e.controlDx = r.sb(n);
            e.controlDy = r.sb(n);
            e.anchorDx = r.sb(n);
            e.anchorDy = r.sb(n);
            shape.records.emplace_back(e);
        }
    }
    // Skips the padding after the end record, so that the check for leftover bytes in the tag
    // starts from a byte boundary.
    r.align();
    shape.records.shrink_to_fit();  // kept as long as the movie plays: no room to grow
    return shape;
}

}  // namespace kestrimo::swf::detail
