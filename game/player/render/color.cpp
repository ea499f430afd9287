#include "color.h"

#include <algorithm>
#include <cmath>

namespace kestrimo::player::render {

ColorXformKind classify(const ColorXform& x) {
    const bool noAdd = x.rAdd == 0 && x.gAdd == 0 && x.bAdd == 0 && x.aAdd == 0;
    const bool rgbUnit = x.rMult == 1 && x.gMult == 1 && x.bMult == 1;
    if (noAdd && rgbUnit && x.aMult == 1) return ColorXformKind::Identity;
    if (noAdd && rgbUnit && x.aMult >= 0 && x.aMult <= 1) return ColorXformKind::AlphaOnly;
    return ColorXformKind::General;
}

ColorXform compose(const ColorXform& p, const ColorXform& c) {
    ColorXform r;
    r.rMult = c.rMult * p.rMult;
    r.gMult = c.gMult * p.gMult;
    r.bMult = c.bMult * p.bMult;
    r.aMult = c.aMult * p.aMult;
    r.rAdd = c.rAdd * p.rMult + p.rAdd;
    r.gAdd = c.gAdd * p.gMult + p.gAdd;
    r.bAdd = c.bAdd * p.bMult + p.bAdd;
    r.aAdd = c.aAdd * p.aMult + p.aAdd;
    return r;
}

namespace {

int channel(double v, double mult, double add) {
    return std::clamp(static_cast<int>(std::lround(v * mult + add)), 0, 255);
}

// Per-channel lookup tables: an image has at most 256 values per channel.
struct Tables {
    std::uint8_t r[256], g[256], b[256], a[256];
    explicit Tables(const ColorXform& x) {
        for (int v = 0; v < 256; ++v) {
            r[v] = static_cast<std::uint8_t>(channel(v, x.rMult, x.rAdd));
            g[v] = static_cast<std::uint8_t>(channel(v, x.gMult, x.gAdd));
            b[v] = static_cast<std::uint8_t>(channel(v, x.bMult, x.bAdd));
            a[v] = static_cast<std::uint8_t>(channel(v, x.aMult, x.aAdd));
        }
    }
};

}  // namespace

QColor apply(const ColorXform& x, const swf::Rgba& c) {
    return QColor(channel(c.r, x.rMult, x.rAdd), channel(c.g, x.gMult, x.gAdd), channel(c.b, x.bMult, x.bAdd),
                  channel(c.a, x.aMult, x.aAdd));
}

QImage apply(const ColorXform& x, const QImage& premultiplied) {
    // Work on straight colour: the transform is defined on it.
    QImage img = premultiplied.convertToFormat(QImage::Format_ARGB32);
    const Tables t(x);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int i = 0; i < img.width(); ++i) {
            const QRgb p = line[i];
            line[i] = qRgba(t.r[qRed(p)], t.g[qGreen(p)], t.b[qBlue(p)], t.a[qAlpha(p)]);
        }
    }
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace kestrimo::player::render
