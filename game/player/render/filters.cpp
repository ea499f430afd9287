#include "filters.h"

#include <QMarginsF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrimo::player::render {

namespace {

constexpr double kFixed = 65536.0;

int passesOf(std::uint8_t passes) { return std::clamp<int>(passes, 1, kMaxFilterPasses); }

int boxWidth(double width) { return std::max(1, static_cast<int>(std::lround(width))); }

// One box pass along a line of `n` samples of `channels` bytes each, the
// samples `step` bytes apart. Outside the line counts as zero. The box is
// centred on each sample: an odd width takes `box` whole samples; an even
// width takes box - 1 whole samples and half of the next one on each side,
// so that the blur does not lean to one side.
void boxLine(std::uint8_t* data, int n, int step, int channels, int box, std::vector<std::uint32_t>& tmp) {
    const bool even = box % 2 == 0;
    const int r = box / 2;  // reach on each side
    tmp.resize(static_cast<std::size_t>(n));
    auto at = [&](int i) -> std::uint32_t { return i >= 0 && i < n ? tmp[i] : 0; };
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < n; ++i) tmp[i] = data[static_cast<std::ptrdiff_t>(i) * step + c];
        // Running sum of the samples i - r .. i + r.
        std::uint32_t sum = 0;
        for (int i = 0; i <= r && i < n; ++i) sum += tmp[i];
        for (int i = 0; i < n; ++i) {
            std::uint32_t v;
            if (even)  // twice the weighted sum, over twice the width
                v = (2 * sum - at(i - r) - at(i + r) + box) / (2 * box);
            else
                v = (sum + box / 2) / box;
            data[static_cast<std::ptrdiff_t>(i) * step + c] = static_cast<std::uint8_t>(v);
            sum += at(i + r + 1);
            sum -= at(i - r);
        }
    }
}

// Box-blurs an image of 1-byte (Alpha8) or 4-byte (ARGB32) pixels.
void blurPlane(QImage& img, int boxX, int boxY, int passes) {
    const int w = img.width(), h = img.height();
    const int px = img.depth() / 8;
    const auto bpl = static_cast<int>(img.bytesPerLine());
    std::uint8_t* bits = img.bits();
    std::vector<std::uint32_t> tmp;
    for (int p = 0; p < passes; ++p) {
        if (boxX > 1)
            for (int y = 0; y < h; ++y) boxLine(bits + static_cast<std::ptrdiff_t>(y) * bpl, w, px, px, boxX, tmp);
        if (boxY > 1)
            for (int x = 0; x < w; ++x) boxLine(bits + static_cast<std::ptrdiff_t>(x) * px, h, bpl, px, boxY, tmp);
    }
}

struct ShadowParams {
    swf::Rgba color;
    double blurX = 0, blurY = 0;  // device pixels
    double strength = 1;
    int passes = 1;
    bool inner = false, knockout = false, compositeSource = true;
    int dx = 0, dy = 0;  // device pixels
};

// Glow and drop shadow: the source's alpha (inverted for inner kinds),
// shifted, blurred, strengthened, tinted, then combined with the source.
void shadow(QImage& layer, const ShadowParams& s) {
    const int w = layer.width(), h = layer.height();
    QImage a(w, h, QImage::Format_Alpha8);
    if (a.isNull()) return;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = a.scanLine(y);
        const int sy = y - s.dy;
        const QRgb* src = (sy >= 0 && sy < h) ? reinterpret_cast<const QRgb*>(layer.constScanLine(sy)) : nullptr;
        for (int x = 0; x < w; ++x) {
            const int sx = x - s.dx;
            const int alpha = (src && sx >= 0 && sx < w) ? qAlpha(src[sx]) : 0;
            out[x] = static_cast<std::uint8_t>(s.inner ? 255 - alpha : alpha);
        }
    }
    blurPlane(a, boxWidth(s.blurX), boxWidth(s.blurY), s.passes);

    // The tint, premultiplied, as 0..1 factors.
    const double ca = s.color.a / 255.0;
    const double cr = s.color.r / 255.0 * ca, cg = s.color.g / 255.0 * ca, cb = s.color.b / 255.0 * ca;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const std::uint8_t* al = a.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb src = line[x];
            const double sa = qAlpha(src) / 255.0;
            double g = std::min(1.0, al[x] / 255.0 * s.strength);
            if (s.inner) g *= sa;
            double gr = cr * g, gg = cg * g, gb = cb * g, ga = ca * g;
            double outR, outG, outB, outA;
            const double sr = qRed(src) / 255.0, sg = qGreen(src) / 255.0, sb = qBlue(src) / 255.0;
            if (s.inner) {
                if (s.knockout || !s.compositeSource) {
                    outR = gr, outG = gg, outB = gb, outA = ga;
                } else {  // the glow over the source, inside it
                    outR = gr + sr * (1 - ga), outG = gg + sg * (1 - ga);
                    outB = gb + sb * (1 - ga), outA = ga + sa * (1 - ga);
                }
            } else if (s.knockout) {  // the glow only where the source is not
                outR = gr * (1 - sa), outG = gg * (1 - sa), outB = gb * (1 - sa), outA = ga * (1 - sa);
            } else if (!s.compositeSource) {
                outR = gr, outG = gg, outB = gb, outA = ga;
            } else {  // the source over its glow
                outR = sr + gr * (1 - sa), outG = sg + gg * (1 - sa);
                outB = sb + gb * (1 - sa), outA = sa + ga * (1 - sa);
            }
            auto q = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); };
            const int qa = q(outA);
            line[x] = qRgba(std::min(q(outR), qa), std::min(q(outG), qa), std::min(q(outB), qa), qa);
        }
    }
}

// Glows and drop shadows share every field but the shadow's offset.
template <class F>
ShadowParams commonParams(const F& f, double scale) {
    ShadowParams p;
    p.color = f.color;
    p.blurX = f.blurX / kFixed * scale;
    p.blurY = f.blurY / kFixed * scale;
    p.strength = f.strength / 256.0;
    p.passes = passesOf(f.passes);
    p.inner = f.inner;
    p.knockout = f.knockout;
    p.compositeSource = f.compositeSource;
    return p;
}

ShadowParams paramsOf(const swf::GlowFilter& f, double scale) { return commonParams(f, scale); }

ShadowParams paramsOf(const swf::DropShadowFilter& f, double scale) {
    ShadowParams p = commonParams(f, scale);
    const double angle = f.angle / kFixed, distance = f.distance / kFixed * scale;
    p.dx = static_cast<int>(std::lround(std::cos(angle) * distance));
    p.dy = static_cast<int>(std::lround(std::sin(angle) * distance));
    return p;
}

QMarginsF blurMargin(double blurX, double blurY, int passes) {
    const double mx = std::ceil(boxWidth(blurX) / 2.0) * passes;
    const double my = std::ceil(boxWidth(blurY) / 2.0) * passes;
    return QMarginsF(mx, my, mx, my);
}

}  // namespace

QMarginsF filterMargin(const swf::Filter& filter, double scale) {
    if (const auto* b = std::get_if<swf::BlurFilter>(&filter))
        return blurMargin(b->blurX / kFixed * scale, b->blurY / kFixed * scale, passesOf(b->passes));
    if (const auto* g = std::get_if<swf::GlowFilter>(&filter)) {
        const ShadowParams p = paramsOf(*g, scale);
        return blurMargin(p.blurX, p.blurY, p.passes);
    }
    if (const auto* d = std::get_if<swf::DropShadowFilter>(&filter)) {
        const ShadowParams p = paramsOf(*d, scale);
        QMarginsF m = blurMargin(p.blurX, p.blurY, p.passes);
        // The shadow moves by (dx, dy): room on that side.
        m.setRight(m.right() + std::max(0, p.dx));
        m.setLeft(m.left() + std::max(0, -p.dx));
        m.setBottom(m.bottom() + std::max(0, p.dy));
        m.setTop(m.top() + std::max(0, -p.dy));
        return m;
    }
    return QMarginsF();
}

void boxBlur(QImage& image, double widthX, double widthY, int passes) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_Alpha8)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blurPlane(image, boxWidth(widthX), boxWidth(widthY), std::clamp(passes, 1, kMaxFilterPasses));
}

bool applyFilter(QImage& layer, const swf::Filter& filter, double scale) {
    if (layer.isNull()) return false;
    if (const auto* b = std::get_if<swf::BlurFilter>(&filter)) {
        boxBlur(layer, b->blurX / kFixed * scale, b->blurY / kFixed * scale, passesOf(b->passes));
        return true;
    }
    if (const auto* g = std::get_if<swf::GlowFilter>(&filter)) {
        shadow(layer, paramsOf(*g, scale));
        return true;
    }
    if (const auto* d = std::get_if<swf::DropShadowFilter>(&filter)) {
        shadow(layer, paramsOf(*d, scale));
        return true;
    }
    return false;
}

}  // namespace kestrimo::player::render
