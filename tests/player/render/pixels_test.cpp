// Filters and colour transforms on plain premultiplied pixels, the code every
// drawing target shares, against pixels worked out by hand. Tolerances: the
// filters are integer box sums and rounded products, so blurs and glows must
// match exactly; a colour transform goes through straight colour and back,
// so it may be one level off the exact product.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/render/color.h"
#include "game/player/render/filters.h"
#include "game/player/render/pixels.h"

namespace kestrimo::player::render::test {
namespace {

std::string hex(std::uint32_t p) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", p);
    return text;
}

std::vector<std::string> row(const Pixels& p, int y) {
    std::vector<std::string> out;
    for (int x = 0; x < p.width; ++x) out.push_back(hex(p.row(y)[x]));
    return out;
}

constexpr std::uint32_t kWhite = 0xffffffff;

// `w` x `h`, the first `opaque` columns white, the rest clear.
Pixels halfPlane(int w, int h, int opaque) {
    Pixels p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < opaque; ++x) p.row(y)[x] = kWhite;
    return p;
}

TEST(RenderPixels, BoxBlurSpreadsEvenlyAndStaysCentredForEvenWidths) {
    struct Case {
        const char* name;
        double width;
        std::vector<std::string> want;  // the row around a white pixel at x = 3
    };
    const std::vector<Case> cases = {
        {"odd width: a third each",
         3,
         {"00000000", "00000000", "55555555", "55555555", "55555555", "00000000", "00000000"}},
        {"even width: a quarter, a half, a quarter",
         2,
         {"00000000", "00000000", "40404040", "80808080", "40404040", "00000000", "00000000"}},
        {"a width under a pixel leaves it",
         0.4,
         {"00000000", "00000000", "00000000", "ffffffff", "00000000", "00000000", "00000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels p(7, 1);
        p.row(0)[3] = kWhite;
        boxBlur(p.view(), c.width, 0, 1);
        EXPECT_EQ(row(p, 0), c.want);
    }
}

TEST(RenderPixels, GlowsAndShadowsAgainstTheirEdge) {
    // A white half-plane (columns 0..3 of 7), blurred across only: the
    // alpha at the edge is a third on either side of it.
    auto glowOf = [](double strength, bool inner, bool knockout, bool composite) {
        ShadowParams s;
        s.color = Rgba{0, 0, 255, 255};
        s.blurX = 3;
        s.strength = strength;
        s.inner = inner;
        s.knockout = knockout;
        s.compositeSource = composite;
        return s;
    };
    struct Case {
        const char* name;
        ShadowParams filter;
        std::vector<std::string> want;  // columns 2 .. 5
    };
    const std::vector<Case> cases = {
        {"outer glow: blue outside, a third strong",
         glowOf(1, false, false, true),
         {"ffffffff", "ffffffff", "55000055" /* blue at a third, premultiplied */, "00000000"}},
        {"twice as strong", glowOf(2, false, false, true), {"ffffffff", "ffffffff", "aa0000aa", "00000000"}},
        {"knockout: the glow alone, where the object is not",
         glowOf(1, false, true, true),
         {"00000000", "00000000", "55000055", "00000000"}},
        {"inner glow: over the object, inside its edge",
         glowOf(1, true, false, true),
         {"ffffffff", "ffaaaaff", "00000000", "00000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels p = halfPlane(7, 1, 4);
        applyFilter(p.view(), c.filter);
        const auto got = row(p, 0);
        EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.begin() + 6), c.want);
    }

    // A drop shadow two pixels to the right of a red pixel; hiding the
    // object leaves the shadow alone.
    ShadowParams shadow;
    shadow.color = Rgba{0, 0, 0, 255};
    shadow.dx = 2;
    for (bool composite : {true, false}) {
        SCOPED_TRACE(composite ? "with the object" : "object hidden");
        Pixels p(6, 1);
        p.row(0)[1] = 0xffff0000;
        shadow.compositeSource = composite;
        applyFilter(p.view(), shadow);
        EXPECT_EQ(row(p, 0), (std::vector<std::string>{"00000000", composite ? "ffff0000" : "00000000", "00000000",
                                                       "ff000000", "00000000", "00000000"}));
    }
}

TEST(RenderPixels, SpreadsCoverWhatTheFiltersReach) {
    ShadowParams shadow;
    shadow.blurX = 3;
    shadow.blurY = 5;
    shadow.passes = 2;
    shadow.dx = 4;
    shadow.dy = -1;
    const Margins m = spreadOf(shadow);
    // Half a box (rounded up) a pass, and the offset on its side.
    EXPECT_EQ(m.left, 4);
    EXPECT_EQ(m.right, 4 + 4);
    EXPECT_EQ(m.top, 6 + 1);
    EXPECT_EQ(m.bottom, 6);
    // The format's filter at twice the scale: twice the blur, in device pixels.
    swf::GlowFilter g;
    g.blurX = g.blurY = 3 << 16;
    const auto params = filterParams(g, 2.0);
    ASSERT_TRUE(params);
    EXPECT_EQ(std::get<ShadowParams>(*params).blurX, 6);
    EXPECT_FALSE(filterParams(swf::OtherFilter{}, 1.0));
}

TEST(RenderPixels, ColourTransformsWorkOnStraightColourWithinALevel) {
    ColorXform redHalfGreenUp;
    redHalfGreenUp.rMult = 0.5;
    redHalfGreenUp.gAdd = 50;
    ColorXform halfAlpha;
    halfAlpha.aMult = 0.5;
    struct Case {
        const char* name;
        ColorXform color;
        std::uint32_t in, want;  // premultiplied
    };
    const std::vector<Case> cases = {
        {"opaque", redHalfGreenUp, pixelOf(200, 100, 50, 255), pixelOf(100, 150, 50, 255)},
        // Straight (199, 100, 50) at half alpha: (100, 150, 50) straight.
        {"half transparent: the transform is on straight colour", redHalfGreenUp, pixelOf(100, 50, 25, 128),
         pixelOf(50, 75, 25, 128)},
        {"an alpha multiplier premultiplies the colour too", halfAlpha, pixelOf(200, 100, 50, 255),
         pixelOf(100, 50, 25, 128)},
        {"clear stays clear", redHalfGreenUp, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels p(1, 1, c.in);
        transformPixels(c.color, p.view());
        const std::uint32_t got = p.row(0)[0];
        for (int shift : {0, 8, 16, 24}) {
            const int a = int(got >> shift & 0xff), b = int(c.want >> shift & 0xff);
            EXPECT_LE(std::abs(a - b), 1) << hex(got) << " want " << hex(c.want);
        }
    }
    // The identity gives back every premultiplied pixel exactly.
    Pixels all(256, 256);
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) all.row(a)[v] = pixelOf(std::min(v, a), a / 2, 0, a);
    const Pixels before = all;
    transformPixels(ColorXform{}, all.view());
    EXPECT_EQ(all.data, before.data);
}

}  // namespace
}  // namespace kestrimo::player::render::test
