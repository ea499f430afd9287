#include "game/player/render/filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrimo::player::render {

namespace {

constexpr double kFixed = 65536.0;

int passesOf(int passes) { return std::clamp(passes, 1, kMaxFilterPasses); }

int boxWidth(double width) { return std::max(1, static_cast<int>(std::lround(width))); }

// One box pass along a line of `n` samples of `channels` bytes each, the
// samples `step` bytes apart. Outside the line counts as zero. The box is
// centred on each sample: an odd width takes `box` whole samples; an even
// width takes box - 1 whole samples and half of the next one on each side,
// so that the blur does not lean to one side.
void boxLine(std::uint8_t* data, int n, std::ptrdiff_t step, int channels, int box, std::vector<std::uint32_t>& tmp) {
    const bool even = box % 2 == 0;
    const int r = box / 2;  // reach on each side
    tmp.resize(static_cast<std::size_t>(n));
    auto at = [&](int i) -> std::uint32_t { return i >= 0 && i < n ? tmp[i] : 0; };
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < n; ++i) tmp[i] = data[i * step + c];
        // Running sum of the samples i - r .. i + r.
        std::uint32_t sum = 0;
        for (int i = 0; i <= r && i < n; ++i) sum += tmp[i];
        for (int i = 0; i < n; ++i) {
            std::uint32_t v;
            if (even)  // twice the weighted sum, over twice the width
                v = (2 * sum - at(i - r) - at(i + r) + box) / (2 * box);
            else
                v = (sum + box / 2) / box;
            data[i * step + c] = static_cast<std::uint8_t>(v);
            sum += at(i + r + 1);
            sum -= at(i - r);
        }
    }
}

// Box-blurs rows of `px`-byte samples (1: an alpha plane; 4: pixels, each
// byte a channel), `rowBytes` apart.
void blurPlane(std::uint8_t* bits, int w, int h, std::ptrdiff_t rowBytes, int px, int boxX, int boxY, int passes) {
    std::vector<std::uint32_t> tmp;
    for (int p = 0; p < passes; ++p) {
        if (boxX > 1)
            for (int y = 0; y < h; ++y) boxLine(bits + y * rowBytes, w, px, px, boxX, tmp);
        if (boxY > 1)
            for (int x = 0; x < w; ++x) boxLine(bits + std::ptrdiff_t(x) * px, h, rowBytes, px, boxY, tmp);
    }
}

// Glow and drop shadow: the source's alpha (inverted for inner kinds),
// shifted, blurred, strengthened, tinted, then combined with the source.
void shadow(const PixelsView& layer, const ShadowParams& s) {
    const int w = layer.width, h = layer.height;
    std::vector<std::uint8_t> a(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = a.data() + std::size_t(y) * std::size_t(w);
        const int sy = y - s.dy;
        const std::uint32_t* src = (sy >= 0 && sy < h) ? layer.row(sy) : nullptr;
        for (int x = 0; x < w; ++x) {
            const int sx = x - s.dx;
            const std::uint32_t alpha = (src && sx >= 0 && sx < w) ? alphaOf(src[sx]) : 0;
            out[x] = static_cast<std::uint8_t>(s.inner ? 255 - alpha : alpha);
        }
    }
    blurPlane(a.data(), w, h, w, 1, boxWidth(s.blurX), boxWidth(s.blurY), s.passes);

    // The tint, premultiplied, as 0..1 factors.
    const double ca = s.color.a / 255.0;
    const double cr = s.color.r / 255.0 * ca, cg = s.color.g / 255.0 * ca, cb = s.color.b / 255.0 * ca;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* line = layer.row(y);
        const std::uint8_t* al = a.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t src = line[x];
            const double sa = alphaOf(src) / 255.0;
            double g = std::min(1.0, al[x] / 255.0 * s.strength);
            if (s.inner) g *= sa;
            double gr = cr * g, gg = cg * g, gb = cb * g, ga = ca * g;
            double outR, outG, outB, outA;
            const double sr = redOf(src) / 255.0, sg = greenOf(src) / 255.0, sb = blueOf(src) / 255.0;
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
            auto q = [](double v) { return std::uint32_t(std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255)); };
            const std::uint32_t qa = q(outA);
            line[x] = pixelOf(std::min(q(outR), qa), std::min(q(outG), qa), std::min(q(outB), qa), qa);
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

Margins blurSpread(double blurX, double blurY, int passes) {
    const double mx = std::ceil(boxWidth(blurX) / 2.0) * passes;
    const double my = std::ceil(boxWidth(blurY) / 2.0) * passes;
    return Margins{mx, my, mx, my};
}

}  // namespace

std::optional<FilterParams> filterParams(const swf::Filter& filter, double scale) {
    if (const auto* b = std::get_if<swf::BlurFilter>(&filter))
        return BlurParams{b->blurX / kFixed * scale, b->blurY / kFixed * scale, passesOf(b->passes)};
    if (const auto* g = std::get_if<swf::GlowFilter>(&filter)) return commonParams(*g, scale);
    if (const auto* d = std::get_if<swf::DropShadowFilter>(&filter)) {
        ShadowParams p = commonParams(*d, scale);
        const double angle = d->angle / kFixed, distance = d->distance / kFixed * scale;
        p.dx = static_cast<int>(std::lround(std::cos(angle) * distance));
        p.dy = static_cast<int>(std::lround(std::sin(angle) * distance));
        return p;
    }
    return std::nullopt;
}

Margins spreadOf(const FilterParams& filter) {
    if (const auto* b = std::get_if<BlurParams>(&filter)) return blurSpread(b->blurX, b->blurY, b->passes);
    const auto& s = std::get<ShadowParams>(filter);
    Margins m = blurSpread(s.blurX, s.blurY, s.passes);
    // The shadow moves by (dx, dy): room on that side.
    m.right += std::max(0, s.dx);
    m.left += std::max(0, -s.dx);
    m.bottom += std::max(0, s.dy);
    m.top += std::max(0, -s.dy);
    return m;
}

void boxBlur(const PixelsView& pixels, double widthX, double widthY, int passes) {
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return;
    blurPlane(reinterpret_cast<std::uint8_t*>(pixels.data), pixels.width, pixels.height,
              pixels.stride * std::ptrdiff_t(sizeof(std::uint32_t)), 4, boxWidth(widthX), boxWidth(widthY),
              passesOf(passes));
}

void applyFilter(const PixelsView& pixels, const FilterParams& filter) {
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return;
    if (const auto* b = std::get_if<BlurParams>(&filter)) return boxBlur(pixels, b->blurX, b->blurY, b->passes);
    shadow(pixels, std::get<ShadowParams>(filter));
}

}  // namespace kestrimo::player::render
