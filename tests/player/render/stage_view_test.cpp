// The stage as shown: fitted and centred in any box, and drawn at the
// device's own resolution on a dense screen. Picture checks, with stated
// tolerances, because no trace shows where pixels land.
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/render/stage_view.h"
#include "tests/player/render/fixtures.h"

namespace kestrimo::player::render::test {
namespace {

// The bounding box of the pixels that are not white.
QRect coloured(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(StageView, StageIsFittedUniformlyAndCentredInWideTallAndScreenShapedBoxes) {
    swf::Movie movie = movieOf({});
    movie.tags.insert(movie.tags.begin(), swf::SetBackgroundColor{{20, 40, 160}});
    MovieArt art(movie);
    struct Case {
        QSize box;
        QRect stage;  // where the background must show, to a pixel
    } const cases[] = {
        {{640, 480}, {0, 0, 640, 480}},
        {{400, 100}, {133, 0, 134, 100}},  // wide: 133.3 px wide, centred
        {{90, 300}, {0, 116, 90, 68}},     // tall: 67.5 px high, centred
        {{1920, 1080}, {240, 0, 1440, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.width());
        const QRectF fitted = fitStageRect({640, 480}, QRectF(QPointF(), QSizeF(c.box)));
        EXPECT_NEAR(fitted.width() / fitted.height(), 640.0 / 480.0, 1e-9);
        EXPECT_NEAR(fitted.center().x(), c.box.width() / 2.0, 1e-9);
        EXPECT_NEAR(fitted.center().y(), c.box.height() / 2.0, 1e-9);
        const QImage picture = stagePicture(c.box, {640, 480}, art, rootOf({}));
        ASSERT_EQ(picture.size(), c.box);
        // Edge pixels are partly covered: allow one pixel either way.
        const QRect got = coloured(picture);
        EXPECT_LE(std::abs(got.left() - c.stage.left()), 1) << got.left();
        EXPECT_LE(std::abs(got.right() - c.stage.right()), 1) << got.right();
        EXPECT_LE(std::abs(got.top() - c.stage.top()), 1) << got.top();
        EXPECT_LE(std::abs(got.bottom() - c.stage.bottom()), 1) << got.bottom();
        EXPECT_TRUE(near(picture, c.box.width() / 2, c.box.height() / 2, QColor(20, 40, 160), 0));
    }
}

// On a screen with two device pixels to a logical one, everything, filter
// layers included, is drawn at the device's resolution: the same pixels as
// a stage twice as large on a plain device.
TEST(StageView, DenseScreensGetDeviceResolutionFilterLayersIncluded) {
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(24), px(24), solid(220, 30, 30))});
    MovieArt art(movie);
    RenderNode tilted = node(1, 1);
    const double a = 0.5, c = std::cos(a), s = std::sin(a);
    tilted.transform = {c, s, -s, c, px(40), px(12)};
    swf::GlowFilter glow;
    glow.color = {0, 0, 255, 255};
    glow.blurX = glow.blurY = 3 << 16;
    glow.strength = 2 << 8;
    tilted.filters.push_back(glow);
    const RenderNode root = rootOf({tilted});
    const QSizeF stage(80, 60);

    QImage dense(160, 120, QImage::Format_ARGB32_Premultiplied);
    dense.fill(Qt::white);
    dense.setDevicePixelRatio(2);
    {
        QPainter p(&dense);
        paintStage(p, QRectF(0, 0, 80, 60), stage, art, root);
    }
    QImage plain(160, 120, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    {
        QPainter p(&plain);
        paintStage(p, QRectF(0, 0, 160, 120), stage, art, root);
    }
    dense.setDevicePixelRatio(1);
    // Tolerance: rounding in the layer's placement, no more.
    int worst = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor g = dense.pixelColor(x, y), w = plain.pixelColor(x, y);
            worst = std::max(
                {worst, std::abs(g.red() - w.red()), std::abs(g.green() - w.green()), std::abs(g.blue() - w.blue())});
        }
    EXPECT_LE(worst, 2);
    EXPECT_NE(coloured(plain), QRect());
}

}  // namespace
}  // namespace kestrimo::player::render::test
