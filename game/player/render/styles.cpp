#include "styles.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>

#include "color.h"

namespace kestrimo::player::render {

QTransform toQTransform(const swf::Matrix& m) {
    constexpr double one = 65536.0;
    const double sx = m.hasScale ? m.scaleX / one : 1.0;
    const double sy = m.hasScale ? m.scaleY / one : 1.0;
    const double r0 = m.hasRotate ? m.rotateSkew0 / one : 0.0;
    const double r1 = m.hasRotate ? m.rotateSkew1 / one : 0.0;
    // QTransform maps x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
    return QTransform(sx, r0, r1, sy, m.translateX, m.translateY);
}

QTransform toQTransform(const Transform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

bool isBitmapFill(swf::FillType t) {
    return t == swf::FillType::RepeatingBitmap || t == swf::FillType::ClippedBitmap ||
           t == swf::FillType::NonSmoothedRepeatingBitmap || t == swf::FillType::NonSmoothedClippedBitmap;
}

bool isClippedBitmapFill(swf::FillType t) {
    return t == swf::FillType::ClippedBitmap || t == swf::FillType::NonSmoothedClippedBitmap;
}

bool isSmoothedBitmapFill(swf::FillType t) {
    return t == swf::FillType::RepeatingBitmap || t == swf::FillType::ClippedBitmap;
}

namespace {

QGradient::Spread spreadOf(std::uint8_t mode) {
    switch (mode) {
    case 1: return QGradient::ReflectSpread;
    case 2: return QGradient::RepeatSpread;
    default: return QGradient::PadSpread;
    }
}

QBrush gradientBrush(const swf::FillStyle& fill, const ColorXform& color) {
    const auto& records = fill.gradient.records;
    if (records.empty()) return Qt::NoBrush;
    if (records.size() == 1) return QBrush(apply(color, records.front().color));

    QGradientStops stops;
    stops.reserve(static_cast<qsizetype>(records.size()));
    double lastPos = -1;
    for (const auto& r : records) {
        // Ratios should rise; a falling one is held at the previous stop.
        double pos = std::max(r.ratio / 255.0, lastPos);
        lastPos = pos;
        stops.append({pos, apply(color, r.color)});
    }

    QGradient g;
    if (fill.type == swf::FillType::LinearGradient) {
        g = QLinearGradient(-kGradientHalfSize, 0, kGradientHalfSize, 0);
    } else {
        double focal = 0;
        if (fill.type == swf::FillType::FocalGradient)
            focal = std::clamp(fill.gradient.focalPoint / 256.0, -0.999, 0.999);
        g = QRadialGradient(QPointF(0, 0), kGradientHalfSize, QPointF(focal * kGradientHalfSize, 0));
    }
    g.setStops(stops);
    g.setSpread(spreadOf(fill.gradient.spreadMode));
    QBrush brush(g);
    brush.setTransform(toQTransform(fill.matrix));
    return brush;
}

}  // namespace

QBrush fillBrush(const swf::FillStyle& fill, const ColorXform& color, const QImage& bitmap,
                 const QTransform& bitmapToShape) {
    switch (fill.type) {
    case swf::FillType::Solid: return QBrush(apply(color, fill.color));
    case swf::FillType::LinearGradient:
    case swf::FillType::RadialGradient:
    case swf::FillType::FocalGradient: return gradientBrush(fill, color);
    default: break;
    }
    if (!isBitmapFill(fill.type) || bitmap.isNull()) return Qt::NoBrush;
    QBrush brush(bitmap);
    brush.setTransform(bitmapToShape);
    return brush;
}

LineStroke lineStroke(const swf::LineStyle& line, double twipsToDevice, double stageTwipsToDevice,
                      std::uint8_t shapeVersion) {
    LineStroke out;
    out.width = line.width;
    if (shapeVersion >= 4) {
        out.cap = line.startCap == 1 ? Qt::FlatCap : line.startCap == 2 ? Qt::SquareCap : Qt::RoundCap;
        out.join = line.join == 1 ? Qt::BevelJoin : line.join == 2 ? Qt::MiterJoin : Qt::RoundJoin;
        if (out.join == Qt::MiterJoin) out.miterLimit = std::max(1.0, line.miterLimit / 256.0);
    }
    // Lines are at least one device pixel wide: hairlines (width 0) and lines
    // scaled below a pixel are drawn as one-pixel cosmetic lines.
    if (shapeVersion >= 4 && (line.noHScale || line.noVScale)) {
        out.cosmetic = true;
        out.width = std::max(1.0, line.width * stageTwipsToDevice);
    } else if (line.width * twipsToDevice < 1.0) {
        out.cosmetic = true;
        out.width = 1.0;
    }
    return out;
}

}  // namespace kestrimo::player::render
