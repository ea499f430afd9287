/*
 * Applies colour transforms as per-channel arithmetic: multiply, add, round, clamp to a byte. A
 * single colour is computed directly. A pixel buffer goes through four tables built once per call,
 * each pixel leaving premultiplied form for the lookup and returning to it afterwards.
 */
#include "game/player/render/color.h"

#include <algorithm>
#include <cmath>

namespace kestrimo::player::render {

ColorXformKind classify(const ColorXform& x) {
    const bool noAdd = x.rAdd == 0 && x.gAdd == 0 && x.bAdd == 0 && x.aAdd == 0;
    const bool rgbUnit = x.rMult == 1 && x.gMult == 1 && x.bMult == 1;
    // Tested before AlphaOnly, whose range also takes in an alpha multiplier of 1. Comparisons are
    // exact, and a multiplier above 1 falls to General.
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
    // The parent scales the child's add too: child add 10 under parent multiplier 0.5 and add 20
    // gives 25. Nothing is clamped here.
    r.rAdd = c.rAdd * p.rMult + p.rAdd;
    r.gAdd = c.gAdd * p.gMult + p.gAdd;
    r.bAdd = c.bAdd * p.bMult + p.bAdd;
    r.aAdd = c.aAdd * p.aMult + p.aAdd;
    return r;
}

namespace {

std::uint8_t channel(double v, double mult, double add) {
    // Clamped while still an int: 200 * 1.5 is 300 and gives 255, where a bare cast would wrap to
    // 44.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v * mult + add)), 0, 255));
}

// Per-channel lookup tables: pixels have at most 256 values per channel.
struct Tables {
    std::uint8_t r[256], g[256], b[256], a[256];
    explicit Tables(const ColorXform& x) {
        for (int v = 0; v < 256; ++v) {
            r[v] = channel(v, x.rMult, x.rAdd);
            g[v] = channel(v, x.gMult, x.gAdd);
            b[v] = channel(v, x.bMult, x.bAdd);
            a[v] = channel(v, x.aMult, x.aAdd);
        }
    }
};

}  // namespace

Rgba transformColor(const ColorXform& x, const Rgba& c) {
    return Rgba{channel(c.r, x.rMult, x.rAdd), channel(c.g, x.gMult, x.gAdd), channel(c.b, x.bMult, x.bAdd),
                channel(c.a, x.aMult, x.aAdd)};
}

std::uint32_t premultiply(std::uint32_t p) {
    const std::uint32_t a = alphaOf(p);
    auto mul = [a](std::uint32_t c) {
        const std::uint32_t v = c * a;
        // Divides by 255, rounded, using shifts: c 200 at alpha 128 gives 25600, then 100.
        return (v + (v >> 8) + 0x80) >> 8;
    };
    return pixelOf(mul(redOf(p)), mul(greenOf(p)), mul(blueOf(p)), a);
}

std::uint32_t unpremultiply(std::uint32_t p) {
    const std::uint32_t a = alphaOf(p);
    if (a == 255) return p;
    // Must come before the division by alpha below.
    if (a == 0) return 0;
    // (c * (0x00ff00ff / a)) >> 16 is c * 255 / a; the half rounds.
    const std::uint32_t inv = 0x00ff00ffu / a;
    // Needs c no greater than alpha, which keeps the result within 255.
    auto div = [inv](std::uint32_t c) { return (c * inv + 0x8000) >> 16; };
    return pixelOf(div(redOf(p)), div(greenOf(p)), div(blueOf(p)), a);
}

void transformPixels(const ColorXform& x, const PixelsView& pixels) {
    const Tables t(x);
    for (int y = 0; y < pixels.height; ++y) {
        std::uint32_t* line = pixels.row(y);
        for (int i = 0; i < pixels.width; ++i) {
            const std::uint32_t s = unpremultiply(line[i]);
            // Premultiplied by the transformed alpha, not the old one. Clear pixels are looked up
            // as zeros, so an alpha add can make them visible.
            line[i] = premultiply(pixelOf(t.r[redOf(s)], t.g[greenOf(s)], t.b[blueOf(s)], t.a[alphaOf(s)]));
        }
    }
}

Pixels transformedCopy(const ColorXform& x, const Pixels& pixels) {
    Pixels out = pixels;
    transformPixels(x, out.view());
    return out;
}

}  // namespace kestrimo::player::render
