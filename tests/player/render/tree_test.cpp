// Drawing the tree: colour transforms composed down the tree, masks, filters
// and bad input that must draw nothing rather than fail.
#include <QBuffer>
#include <QPainter>
#include <algorithm>

#include "fixtures.h"
#include "game/player/services/host.h"
#include "game/player/swf/swf.h"

namespace kestrimo::player::render::test {
namespace {

const QColor kWhite(255, 255, 255);

TEST(RenderTree, ColourTransformsMultiplyAddAndCompose) {
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(10), px(10), solid(200, 100, 50))});
    ColorXform half;
    half.rMult = 0.5;
    ColorXform plusGreen;
    plusGreen.gAdd = 50;
    ColorXform halfAlpha;
    halfAlpha.aMult = 0.5;
    ColorXform whiteTint;  // the fade-from-white tint: x * 51/256 + 204
    whiteTint.rMult = whiteTint.gMult = whiteTint.bMult = 51 / 256.0;
    whiteTint.rAdd = whiteTint.gAdd = whiteTint.bAdd = 204;
    struct Case {
        const char* name;
        ColorXform parent, child;
        QColor want;
    };
    const std::vector<Case> cases = {
        {"multiply", {}, half, QColor(100, 100, 50)},
        {"add", {}, plusGreen, QColor(200, 150, 50)},
        {"add clamps", {}, ColorXform{1, 1, 1, 1, 100, 0, 0, 0}, QColor(255, 100, 50)},
        {"alpha over white", {}, halfAlpha, QColor(228, 178, 153)},
        {"white tint", {}, whiteTint, QColor(244, 224, 214)},
        // The child's transform applies first: (200 * 1 + 0) * 0.5, (100 + 50) * 1.
        {"parent over child", half, plusGreen, QColor(100, 150, 50)},
        {"child over parent", plusGreen, half, QColor(100, 150, 50)},
        // The parent's multiplier scales what the child added: (200 + 50) * 0.5.
        {"parent scales the child's addition", half, ColorXform{1, 1, 1, 1, 50, 0, 0, 0}, QColor(125, 100, 50)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RenderNode clip = node(0, 1);
        clip.color = k.parent;
        RenderNode shape = node(1, 1);
        shape.color = k.child;
        clip.children.push_back(shape);
        const QImage img = draw(movie, rootOf({clip}));
        EXPECT_TRUE(near(img, 5, 5, k.want, 2));
    }
}

TEST(RenderTree, MaskShowsItsClippedSiblingsOnlyInsideIt) {
    // The mask (green, never drawn) covers x 0..20 at depth 1, clipping up to
    // depth 2. A red 40 px square at depth 2 is cut to it; a blue bar at
    // depth 3 is above the clip depth and drawn whole.
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(20), px(40), solid(0, 255, 0)),
                                      rectShape(2, 0, 0, px(40), px(40), solid(255, 0, 0)),
                                      rectShape(3, 0, 0, px(40), px(5), solid(0, 0, 255))});
    RenderNode mask = node(1, 1);
    mask.clipDepth = 2;
    const RenderNode root = rootOf({mask, node(2, 2), node(3, 3, translate(0, 50))});
    const QImage img = draw(movie, root);
    EXPECT_TRUE(near(img, 10, 10, QColor(255, 0, 0), 0));
    EXPECT_TRUE(near(img, 30, 10, kWhite, 0));  // red, but outside the mask
    EXPECT_TRUE(near(img, 30, 52, QColor(0, 0, 255), 0));
    EXPECT_TRUE(near(img, 10, 45, kWhite, 0));  // under the mask, nothing drawn there
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_NE(img.pixelColor(x, y), QColor(0, 255, 0)) << x << "," << y;
}

TEST(RenderTree, MaskMadeOfASpriteFollowsItsTransform) {
    // A sprite mask holding a 20 px wide shape that starts at its origin,
    // over a red 40 px square; like a gauge, scaling the mask about its
    // origin uncovers more or less of the square.
    const swf::Movie movie = movieOf(
        {rectShape(1, 0, 0, px(20), px(40), solid(0, 255, 0)), rectShape(2, 0, 0, px(40), px(40), solid(255, 0, 0))});
    struct Case {
        const char* name;
        Transform maskTransform;
        int redColumns;  // how many of the 64 columns on row 10 show red
        int firstRed;
    };
    const std::vector<Case> cases = {
        {"moved right", translate(20, 0), 20, 20},
        {"half width", Transform{0.5, 0, 0, 1, 0, 0}, 10, 0},
        {"scaled to nothing", Transform{0, 0, 0, 1, 0, 0}, 0, -1},
        {"mirrored off the square", Transform{-1, 0, 0, 1, 0, 0}, 0, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RenderNode mask = node(0, 1, k.maskTransform);
        mask.clipDepth = 5;
        mask.children.push_back(node(1, 1));
        const QImage img = draw(movie, rootOf({mask, node(2, 2)}));
        int count = 0, first = -1;
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixelColor(x, 10) == QColor(255, 0, 0)) {
                ++count;
                if (first < 0) first = x;
            } else {
                EXPECT_EQ(img.pixelColor(x, 10), kWhite) << "column " << x;
            }
        }
        EXPECT_EQ(count, k.redColumns);
        EXPECT_EQ(first, k.firstRed);
    }
}

TEST(RenderTree, GlowAndShadowColourPixelsOutsideTheShape) {
    // A red 10 px square at (20, 20).
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(10), px(10), solid(255, 0, 0))});
    auto drawWith = [&](swf::Filter f) {
        RenderNode n = node(1, 1, translate(20, 20));
        n.filters.push_back(std::move(f));
        return draw(movie, rootOf({n}));
    };

    const QImage glowed = drawWith(glow(swf::Rgba{0, 0, 255, 255}, 6, 2));
    EXPECT_TRUE(near(glowed, 25, 25, QColor(255, 0, 0), 0));  // the source stays on top
    EXPECT_LT(glowed.pixelColor(31, 25).red(), 200);          // just right of it: blue-ish
    EXPECT_LT(glowed.pixelColor(25, 18).green(), 200);        // just above it
    EXPECT_TRUE(near(glowed, 45, 25, kWhite, 0));             // far away: untouched

    swf::GlowFilter knocked = glow(swf::Rgba{0, 0, 255, 255}, 6, 2);
    knocked.knockout = true;
    const QImage ko = drawWith(knocked);
    EXPECT_TRUE(near(ko, 25, 25, kWhite, 0));  // the source is cut out
    EXPECT_LT(ko.pixelColor(31, 25).red(), 200);

    swf::GlowFilter inner = glow(swf::Rgba{0, 0, 255, 255}, 6, 2);
    inner.inner = true;
    const QImage in = drawWith(inner);
    EXPECT_TRUE(near(in, 31, 25, kWhite, 0));     // nothing outside
    EXPECT_GT(in.pixelColor(20, 25).blue(), 60);  // the rim inside turns blue
    EXPECT_TRUE(near(in, 25, 25, QColor(255, 0, 0), 40));

    // A black shadow 4 px to the right (angle 0).
    swf::DropShadowFilter shadow;
    shadow.color = swf::Rgba{0, 0, 0, 255};
    shadow.blurX = shadow.blurY = 2 << 16;
    shadow.distance = 4 << 16;
    const QImage shadowed = drawWith(shadow);
    EXPECT_TRUE(near(shadowed, 25, 25, QColor(255, 0, 0), 0));
    EXPECT_LT(shadowed.pixelColor(32, 25).red(), 100);  // the shadow on the right
    EXPECT_TRUE(near(shadowed, 18, 25, kWhite, 0));     // none on the left
}

TEST(RenderTree, ColourTransformAppliesToTheFilteredResult) {
    // A red square with a blue glow, faded to half or darkened: the glow
    // fades and darkens with it and never shows through the square.
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(10), px(10), solid(255, 0, 0))});
    ColorXform fade;
    fade.aMult = 0.5;
    ColorXform dark;
    dark.rMult = dark.gMult = dark.bMult = 0.25;
    struct Case {
        const char* name;
        ColorXform color;
        QColor inside, glowNextToIt;  // at (25, 25) and (31, 25)
    };
    const std::vector<Case> cases = {
        {"faded", fade, QColor(255, 128, 128), QColor(128, 128, 255)},
        {"darkened", dark, QColor(64, 0, 0), QColor(0, 0, 64)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RenderNode n = node(1, 1, translate(20, 20));
        n.color = k.color;
        n.filters.push_back(glow(swf::Rgba{0, 0, 255, 255}, 6, 4));  // strong: solid next to the edge
        const QImage img = draw(movie, rootOf({n}));
        EXPECT_TRUE(near(img, 25, 25, k.inside, 2));
        EXPECT_TRUE(near(img, 31, 25, k.glowNextToIt, 3));
    }
}

TEST(RenderTree, BlurSpreadsAFilteredSpriteAsAWhole) {
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(10), px(10), solid(0, 0, 0))});
    RenderNode sprite = node(0, 1, translate(20, 20));
    sprite.children.push_back(node(1, 1));
    swf::BlurFilter blur;
    blur.blurX = blur.blurY = 8 << 16;
    sprite.filters.push_back(blur);
    const QImage img = draw(movie, rootOf({sprite}));
    const int edgeOutside = img.pixelColor(31, 25).red();  // 1 px right of the square
    EXPECT_LT(edgeOutside, 250);
    EXPECT_GT(img.pixelColor(20, 25).red(), 40);  // its own edge got lighter
    EXPECT_TRUE(near(img, 45, 25, kWhite, 0));
}

TEST(RenderTree, BadInputDrawsNothingAndWarnsOnce) {
    swf::DefineBitsLossless garbled;
    garbled.id = 7;
    garbled.version = 2;
    garbled.width = 100;
    garbled.height = 100;
    garbled.zlibData = {1, 2, 3, 4, 5};
    swf::DefineBitsLossless huge;  // declares more pixels than we accept
    huge.id = 8;
    huge.version = 2;
    huge.width = 65535;
    huge.height = 65535;
    huge.zlibData = swf::deflate(swf::Bytes(64, 0));
    swf::DefineBitsJpeg notJpeg;
    notJpeg.id = 9;
    notJpeg.imageData = {0xFF, 0xD8, 0xFF, 0xE0, 0, 3, 1};
    swf::DefineBitsJpeg badAlpha;  // a valid JPEG whose alpha plane is garbage
    badAlpha.id = 10;
    badAlpha.version = 3;
    {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::black);
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG");
        badAlpha.imageData.assign(out.begin(), out.end());
    }
    badAlpha.alphaZlib = {0x78, 0x9C, 0xFF, 0xFF};

    std::vector<swf::Tag> defs = {garbled, huge, notJpeg, badAlpha};
    const std::vector<std::uint16_t> bitmapIds = {7, 8, 9, 10, 99 /* not defined */};
    std::vector<RenderNode> nodes;
    std::uint16_t shapeId = 20;
    for (std::uint16_t b : bitmapIds) {
        defs.push_back(rectShape(shapeId, 0, 0, px(60), px(60), bitmapFill(swf::FillType::RepeatingBitmap, b, 1)));
        nodes.push_back(node(shapeId, shapeId));
        ++shapeId;
    }
    nodes.push_back(node(123, 200));  // no such character
    const swf::Movie movie = movieOf(defs);
    MovieArt art(movie);
    RecordingTraceSink warnings;
    art.setWarnings(&warnings);
    for (int tick = 0; tick < 3; ++tick) {
        const QImage img = draw(art, rootOf(nodes));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixelColor(x, y), kWhite) << x << "," << y;
    }
    for (std::uint16_t b : bitmapIds) {
        EXPECT_TRUE(art.bitmapImage(b).isNull()) << "bitmap " << b;
        const std::string subject = "render: bitmap " + std::to_string(b) + " ";
        EXPECT_EQ(std::count_if(warnings.lines.begin(), warnings.lines.end(),
                                [&](const std::string& w) { return w.find(subject) != std::string::npos; }),
                  1)
            << "warnings about bitmap " << b;
    }
    EXPECT_EQ(
        std::count_if(warnings.lines.begin(), warnings.lines.end(),
                      [](const std::string& w) { return w.find("character 123 is not a shape") != std::string::npos; }),
        1);
}

TEST(RenderTree, StageFitsTheBoxUniformlyAndCentred) {
    const QTransform wide = MovieArt::fitStage(QSizeF(640, 480), QSizeF(1280, 720));
    EXPECT_EQ(wide.map(QPointF(0, 0)), QPointF(160, 0));
    EXPECT_EQ(wide.map(QPointF(640, 480)), QPointF(1120, 720));
    const QTransform tall = MovieArt::fitStage(QSizeF(640, 480), QSizeF(320, 480));
    EXPECT_EQ(tall.map(QPointF(0, 0)), QPointF(0, 120));
    EXPECT_EQ(tall.map(QPointF(640, 480)), QPointF(320, 360));

    // Drawing through it: a shape at the stage's corner lands at the box's.
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(10), px(10), solid(255, 0, 0))});
    MovieArt art(movie);
    QImage img(128, 72, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    art.drawTree(p, rootOf({node(1, 1)}), MovieArt::fitStage(QSizeF(640, 480), img.size()));
    p.end();
    EXPECT_TRUE(near(img, 16, 0, QColor(255, 0, 0), 0));
    EXPECT_TRUE(near(img, 15, 0, kWhite, 0));
}

}  // namespace
}  // namespace kestrimo::player::render::test
