// The stage view's cached drawing (a kept frame, damaged areas redrawn,
// shapes copied from rasters, filtered layers kept, the page left unfilled
// under an opaque backdrop) shows the same picture as drawing every frame
// whole; a frame where nothing moved redraws nothing; the raster cache keeps
// to its memory bound.
#include <QThreadPool>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "game/player/render/raster_cache.h"
#include "stage_frames.h"

namespace kestrimo::player::render::test {
namespace {

constexpr QSizeF kStage(640, 480);

// Shapes with something for every kind of drawing: a square with an
// outline, one with a thick outline, a gradient bar, a bitmap-less plain
// bar, a mask shape, a picture (a bitmap fill).
swf::Movie fixtureMovie() {
    std::vector<swf::ShapeRecord> outlined;
    rectRecords(outlined, 0, 0, px(60), px(60), 0, 1);
    swf::DefineShape square = shapeWith(1, swf::Rect{0, px(60), 0, px(60)}, {solid(220, 40, 40)}, outlined);
    swf::LineStyle line;
    line.width = px(3);
    line.color = swf::Rgba{20, 20, 20, 255};
    square.styles.lines.push_back(line);
    std::get<swf::StyleChange>(square.records.front()).line = 1;

    // A fill under a thick outline: faded, the fill shows through the
    // inner half of the outline.
    std::vector<swf::ShapeRecord> thick;
    rectRecords(thick, 0, 0, px(80), px(80), 0, 1);
    swf::DefineShape framed = shapeWith(5, swf::Rect{0, px(80), 0, px(80)}, {solid(40, 60, 220)}, thick);
    line.width = px(24);
    line.color = swf::Rgba{250, 240, 20, 255};
    framed.styles.lines.push_back(line);
    std::get<swf::StyleChange>(framed.records.front()).line = 1;

    swf::FillStyle gradient;
    gradient.type = swf::FillType::LinearGradient;
    gradient.matrix = scaleMatrix(0.02, px(150), px(20));
    gradient.gradient.records = {{0, swf::Rgba{0, 80, 200, 255}}, {255, swf::Rgba{250, 220, 40, 255}}};
    // Backdrops over all of the stage that do not hide what is under them:
    // a see-through colour, and a tiled bitmap with a clear pixel.
    swf::DefineBitsLossless holed = quadBitmap(10);
    holed.zlibData = swf::deflate(swf::Bytes{255, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 255, 255, 255, 0});
    return movieOf(
        {square, framed, rectShape(2, 0, 0, px(300), px(40), gradient),
         rectShape(3, 0, 0, px(640), px(480), solid(90, 140, 90)),
         rectShape(4, 0, 0, px(120), px(120), solid(0, 255, 0)), quadBitmap(7),
         rectShape(6, 0, 0, px(60), px(60), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 7, 30)),
         rectShape(9, 0, 0, px(640), px(480), solid(200, 120, 40, 140)), holed,
         rectShape(11, 0, 0, px(640), px(480), bitmapFill(swf::FillType::NonSmoothedRepeatingBitmap, 10, 40))});
}

Transform placed(double x, double y, double degrees = 0, double scale = 1) {
    const double r = degrees * M_PI / 180;
    Transform t;
    t.a = std::cos(r) * scale;
    t.b = std::sin(r) * scale;
    t.c = -std::sin(r) * scale;
    t.d = std::cos(r) * scale;
    t.tx = x * swf::kTwipsPerPixel;
    t.ty = y * swf::kTwipsPerPixel;
    return t;
}

// A scene as a function of the tick: a static background and bar under
// whatever the case moves.
using Scene = std::function<RenderNode(int tick)>;

RenderNode withBackground(std::vector<RenderNode> above) {
    std::vector<RenderNode> all = {node(3, 1), node(2, 2, placed(40, 400))};
    for (RenderNode& n : above) all.push_back(std::move(n));
    return rootOf(std::move(all));
}

struct Case {
    const char* name;
    Scene scene;
    int ticks;
    // The frame's size at a tick: a resize in the middle of a case.
    std::function<QSize(int tick)> size = [](int) { return QSize(320, 240); };
};

std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back({"a shape moving by fractions of a pixel, back and forth",
                   [](int t) { return withBackground({node(1, 5, placed(100 + 0.37 * (t % 12), 80 + 0.21 * t))}); },
                   30});
    all.push_back(
        {"a rotating shape", [](int t) { return withBackground({node(1, 5, placed(300, 200, 13.0 * t))}); }, 30});
    all.push_back({"a picture that turns, grows and tints, under a square moving across it",
                   [](int t) {
                       RenderNode picture = node(6, 5, placed(260, 160, 7.0 * (t % 5), 1 + 0.3 * (t % 4)));
                       picture.color.gMult = t % 3 ? 1 : 0.6;
                       return withBackground({picture, node(1, 6, placed(240 + 9 * (t % 8), 170))});
                   },
                   30});
    all.push_back({"a colour transform that changes, then holds",
                   [](int t) {
                       RenderNode n = node(1, 5, placed(200, 150));
                       n.color.rMult = std::max(0.2, 1 - 0.1 * t);
                       n.color.aMult = std::max(0.3, 1 - 0.05 * t);
                       n.color.bAdd = std::min(120, 10 * t);
                       return withBackground({n, node(2, 6, placed(100, 100 + t % 3))});
                   },
                   30});
    all.push_back({"fades that come back: a plain square faded whole, and one whose thick outline shows "
                   "over its fill",
                   [](int t) {
                       const double alpha[] = {1.0, 0.7, 0.4, 0.7};
                       RenderNode plain = node(4, 5, placed(60, 60));
                       plain.color.aMult = alpha[t % 4];
                       RenderNode outlined = node(5, 6, placed(300, 120, 20));
                       outlined.color.aMult = alpha[(t + 1) % 4];
                       return withBackground({plain, outlined});
                   },
                   24});
    all.push_back({"a mask that moves across a bar, and a shape that moves under a still mask",
                   [](int t) {
                       RenderNode moving = node(4, 4, placed(100 + 10 * (t % 10), 120));
                       moving.clipDepth = 5;
                       RenderNode still = node(4, 6, placed(400, 260));
                       still.clipDepth = 7;
                       return withBackground(
                           {moving, node(2, 5, placed(80, 150)), still, node(1, 7, placed(380 + 6 * (t % 7), 300))});
                   },
                   30});
    all.push_back({"a glowing sprite that moves, and one that holds still and pulses",
                   [](int t) {
                       RenderNode moving = node(0, 5, placed(220 + 3 * (t % 8), 180));
                       moving.children.push_back(node(1, 1));
                       moving.filters.push_back(glow(swf::Rgba{0, 0, 255, 255}, 8, 2));
                       RenderNode still = node(0, 6, placed(450, 60));
                       still.children.push_back(node(1, 1));
                       still.filters.push_back(glow(swf::Rgba{255, 255, 0, 255}, 24, t % 2 ? 3 : 0.5));
                       return withBackground({moving, still});
                   },
                   24});
    // The page needs no fill under an opaque backdrop (as the one above),
    // but does under these.
    all.push_back({"a square moving under backdrops that let the page through",
                   [](int t) {
                       return rootOf({node(9, 1), node(11, 2), node(1, 5, placed(100 + 7 * (t % 9), 90 + 3 * t))});
                   },
                   16});
    all.push_back({"shapes that come and go",
                   [](int t) {
                       std::vector<RenderNode> shown;
                       for (int i = 0; i < 6; ++i)
                           if ((t + i) % 4 != 0)
                               shown.push_back(node(1, std::uint16_t(5 + i), placed(60 + 90 * i, 200)));
                       return withBackground(std::move(shown));
                   },
                   20});
    all.push_back({"a change of size in the middle of a moving scene",
                   [](int t) { return withBackground({node(1, 5, placed(100 + 4 * (t % 6), 100, 0, 1.5))}); }, 24,
                   [](int t) { return t < 12 ? QSize(320, 240) : QSize(421, 277); }});
    return all;
}

// Keeps Qt's drawing pool at `threads` while it lives.
struct DrawingThreads {
    const int before = QThreadPool::globalInstance()->maxThreadCount();
    explicit DrawingThreads(int threads) { limitDrawingThreads(threads); }
    ~DrawingThreads() { limitDrawingThreads(before); }
};

TEST(StageCache, CachedDrawingShowsTheSamePictureAsDrawingWhole) {
    MovieArt art(fixtureMovie());
    int copied = 0, layersKept = 0;
    // Drawn where the caller is, and, as the program has it, handed to the
    // drawing pool's one thread.
    for (const auto& [k, threads] : [] {
             std::vector<std::pair<Case, int>> all;
             for (const Case& c : cases())
                 for (int threads : {QThreadPool::globalInstance()->maxThreadCount(), 1}) all.push_back({c, threads});
             return all;
         }()) {
        SCOPED_TRACE(k.name);
        SCOPED_TRACE("drawing threads " + std::to_string(threads));
        const DrawingThreads pool(threads);
        StageView cached(art, kStage), direct(art, kStage);
        direct.setMode(StageView::Mode::Direct);
        QImage frame;
        for (int t = 0; t < k.ticks; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            const RenderNode tree = k.scene(t);
            const QSize size = k.size(t);
            if (frame.size() != size) {
                frame = QImage(size, QImage::Format_RGB32);
                frame.fill(Qt::white);  // a resized widget is painted whole
            }
            paintChanged(cached, tree, frame);
            copied += cached.lastFrame().copied;
            layersKept += cached.lastFrame().layersKept;
            ASSERT_TRUE(samePicture(frame, paintWhole(direct, tree, size)));
        }
    }
    EXPECT_GT(copied, 100);     // the cached side really copied rasters
    EXPECT_GT(layersKept, 10);  // and composited filtered layers it kept
}

TEST(StageCache, OnADenseScreenTheBufferHoldsDevicePixels) {
    // Two device pixels to a logical one: the cached view draws at the
    // device's resolution, as the direct drawing does.
    MovieArt art(fixtureMovie());
    StageView cached(art, kStage), direct(art, kStage);
    direct.setMode(StageView::Mode::Direct);
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.setDevicePixelRatio(2);
    frame.fill(Qt::white);
    for (int t = 0; t < 12; ++t) {
        SCOPED_TRACE("tick " + std::to_string(t));
        const RenderNode tree = withBackground({node(1, 5, placed(100 + 3.3 * t, 80, 5.0 * (t % 3)))});
        paintChanged(cached, tree, frame);
        const QImage whole = paintWhole(direct, tree, frame.size(), 2);
        ASSERT_TRUE(samePicture(frame, whole));
        // Drawn at half the resolution and scaled up, every edge would be
        // off by much; at the device's own, next to none is.
        int off = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                off += std::abs(qGreen(frame.pixel(x, y)) - qGreen(whole.pixel(x, y))) > 32;
        EXPECT_LE(off, 20);
    }
    EXPECT_LT(cached.lastFrame().redrawnPixels, 640 * 480 / 4);  // only around the moving square
}

TEST(StageCache, AFrameWhereNothingMovedRedrawsNothing) {
    MovieArt art(fixtureMovie());
    StageView view(art, kStage);
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(Qt::white);
    const QRectF target(0, 0, 320, 240);
    const RenderNode still = withBackground({node(1, 5, placed(100, 80))});
    EXPECT_EQ(view.damage(still, target, 1.0), target.toRect());  // nothing painted yet: all of it
    paintChanged(view, still, frame);
    EXPECT_EQ(view.lastFrame().redrawnPixels, 320 * 240);

    const RenderNode same = withBackground({node(1, 5, placed(100, 80))});
    EXPECT_TRUE(view.damage(same, target, 1.0).isEmpty());
    QPainter p(&frame);
    view.paint(p, same, target);
    EXPECT_EQ(view.lastFrame().redrawnPixels, 0);
    // A widget's painter is offset by where the widget sits in its window;
    // the frame it keeps is no different for that.
    QImage window(400, 300, QImage::Format_RGB32);
    QPainter offset(&window);
    offset.translate(30, 40);
    view.paint(offset, same, target);
    offset.end();
    EXPECT_EQ(view.lastFrame().redrawnPixels, 0);
    EXPECT_TRUE(view.damage(same, target, 1.0).isEmpty());
    EXPECT_EQ(window.pixel(30 + 60, 40 + 45), frame.pixel(60, 45));  // the square, copied to its place
    p.end();

    // The square (60 px on the stage, 30 on this frame) moves 20 stage
    // pixels right: what changed is its old and new place, no more.
    const QRect moved = view.damage(withBackground({node(1, 5, placed(120, 80))}), target, 1.0);
    EXPECT_TRUE(moved.contains(QRect(50, 40, 40, 30)));
    EXPECT_LE(moved.width() * moved.height(), 46 * 36);
    // A different size: all of it again.
    EXPECT_EQ(view.damage(same, QRectF(0, 0, 400, 300), 1.0), QRect(0, 0, 400, 300));
}

TEST(StageCache, ShapesAndBitmapsNothingDrawsFromForAWhileAreLetGoAndMadeAgainWhenNeeded) {
    // The whole pictures come from art of their own, which draws the
    // picture every frame and so keeps its bitmap.
    MovieArt art(fixtureMovie()), wholeArt(fixtureMovie());
    StageView cached(art, kStage), direct(wholeArt, kStage);
    direct.setMode(StageView::Mode::Direct);
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::white);
    // A square moving to and fro across the picture, so that every frame
    // redraws it, from its raster once one is kept.
    ColorXform tint;
    tint.rMult = 0.5;
    auto scene = [&](int t, bool picture, double turn, const ColorXform& color) {
        std::vector<RenderNode> shown;
        if (picture) {
            RenderNode p = node(6, 5, placed(400, 80, turn));
            p.color = color;
            shown.push_back(p);
        }
        shown.push_back(node(1, 6, placed(380 + 4 * (t % 10), 90)));
        return withBackground(std::move(shown));
    };
    const auto stale = static_cast<int>(MovieArt::kStaleFrames);
    const auto shapeStale = static_cast<int>(MovieArt::kShapeStaleFrames);
    ASSERT_GT(shapeStale, stale + 5);
    int t = 0;
    auto run = [&](int frames, bool picture, double turn, const ColorXform& color) {
        for (int end = t + frames; t < end; ++t) paintChanged(cached, scene(t, picture, turn, color), frame);
        return paintWhole(direct, scene(t - 1, picture, turn, color), frame.size());
    };

    run(1, true, 0, {});
    EXPECT_GT(art.heldBitmapBytes(), 0u);
    EXPECT_GT(art.convertedShapes(), 0u);
    // Copied from their rasters, the picture no longer draws from its
    // bitmap, nor any shape from its paths.
    QImage whole = run(shapeStale + 5, true, 0, {});
    EXPECT_GT(cached.lastFrame().copied, 0);
    EXPECT_EQ(art.heldBitmapBytes(), 0u);
    EXPECT_EQ(art.convertedShapes(), 0u);
    EXPECT_TRUE(samePicture(frame, whole));
    // Turned and tinted it needs new rasters: converted and decoded again,
    // a tinted copy made, drawn as the whole drawing draws it.
    whole = run(3, true, 30, tint);
    EXPECT_GT(art.heldBitmapBytes(), 0u);
    EXPECT_GT(art.convertedShapes(), 0u);
    EXPECT_TRUE(samePicture(frame, whole));
    // Gone from the stage, the bitmap goes in time, then the shape's parts,
    // each not before its time.
    run(stale - 1, false, 0, {});
    EXPECT_GT(art.heldBitmapBytes(), 0u);
    run(3, false, 0, {});
    EXPECT_EQ(art.heldBitmapBytes(), 0u);
    EXPECT_EQ(art.convertedShapes(), 1u);  // the picture (the square is copied)
    run(shapeStale - stale - 3, false, 0, {});
    EXPECT_EQ(art.convertedShapes(), 1u);
    run(3, false, 0, {});
    EXPECT_EQ(art.convertedShapes(), 0u);
    EXPECT_TRUE(samePicture(frame, run(2, true, 10, {})));
}

TEST(StageCache, RasterCacheKeepsToItsBound) {
    MovieArt art(fixtureMovie());
    StageView view(art, kStage);
    constexpr std::size_t kBudget = 256 * 1024;
    view.setCacheBudget(kBudget);
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::white);
    std::size_t most = 0;
    for (int t = 0; t < 120; ++t) {
        // Many shapes at many scales, each shown again a few ticks later.
        std::vector<RenderNode> shown;
        for (int i = 0; i < 12; ++i)
            shown.push_back(
                node(1, std::uint16_t(5 + i), placed(40 * i, 100 + (t % 3), 0, 0.5 + 0.25 * ((t / 4 + i) % 8))));
        paintChanged(view, withBackground(std::move(shown)), frame);
        ASSERT_LE(view.cache().bytes(), kBudget);
        most = std::max(most, view.cache().bytes());
    }
    EXPECT_GT(most, kBudget / 2);  // it was used, not left empty
}

TEST(RasterCache, PlacesShareARasterUnlessTheyDifferByMoreThanItsSteps) {
    const RectF bounds{0, 0, double(px(100)), double(px(100))};
    const Matrix base{0.05, 0, 0, 0.05, 10.25, 20.5};
    const RasterPlacement made = placeRaster(1, bounds, base, {});
    auto landed = [&](const RasterPlacement& place, Point p) {
        const Point local = made.local.map(p);
        return Point{place.originX + local.x, place.originY + local.y};
    };
    // The raster is made with the exact transform, less the whole pixels.
    EXPECT_EQ(landed(made, Point{0, 0}), (Point{10.25, 20.5}));
    struct Probe {
        const char* name;
        Matrix transform;
        ColorXform color;
        bool same;
    };
    ColorXform tinted;
    tinted.gMult = 0.5;
    const std::vector<Probe> probes = {
        {"whole pixels away", Matrix{0.05, 0, 0, 0.05, 13.25, 19.5}, {}, true},
        {"a hundredth of a pixel away", Matrix{0.05, 0, 0, 0.05, 10.26, 20.49}, {}, true},
        {"a third of a pixel away", Matrix{0.05, 0, 0, 0.05, 10.58, 20.5}, {}, false},
        {"scaled by a millionth", Matrix{0.05000005, 0, 0, 0.05, 10.25, 20.5}, {}, true},
        {"scaled by a hundredth", Matrix{0.0505, 0, 0, 0.05, 10.25, 20.5}, {}, false},
        {"turned a little", Matrix{0.05, 0.001, -0.001, 0.05, 10.25, 20.5}, {}, false},
        {"tinted", base, tinted, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        const RasterPlacement place = placeRaster(1, bounds, p.transform, p.color);
        EXPECT_EQ(place.key == made.key, p.same);
        if (!p.same) continue;
        // The shared raster lands within 1/8 + 1/16 pixel of the exact place,
        // at the shape's far corner too.
        for (const Point corner : {Point{0, 0}, Point{double(px(100)), double(px(100))}}) {
            const Point exact = p.transform.map(corner);
            const Point at = landed(place, corner);
            EXPECT_LE(std::abs(exact.x - at.x), 0.1875);
            EXPECT_LE(std::abs(exact.y - at.y), 0.1875);
        }
    }
}

RasterKey keyOf(std::uint16_t id) { return placeRaster(id, RectF{0, 0, 100, 100}, Matrix{}, {}).key; }

// A raster as the cache holds it: a drawing target's bitmap and its bytes.
KeptBitmap raster(BitmapKey bitmap, std::size_t bytes) { return KeptBitmap{bitmap, IntRect{0, 0, 1, 1}, 1, bytes}; }

TEST(RasterCache, AKeyIsCachedWhenItComesBackSoonEnoughForItsSize) {
    constexpr std::size_t kBudget = 16u << 20;
    struct Probe {
        const char* name;
        std::size_t bytes;
        int gap;  // frames between the two sightings
        bool cached;
    };
    const std::vector<Probe> probes = {
        {"a small raster seen again a second later", 64 * 1024, 30, true},
        {"a small raster seen again after it would have gone stale", 64 * 1024, int(RasterCache::kStaleFrames) + 1,
         false},
        {"a stage-sized raster seen again the next frame", kBudget / 5, 1, true},
        {"a stage-sized raster seen again once a loop", kBudget / 5, 40, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        RasterCache cache(kBudget, nullptr);
        EXPECT_FALSE(cache.admit(keyOf(1), p.bytes));
        for (int f = 0; f < p.gap; ++f) cache.nextFrame();
        EXPECT_EQ(cache.admit(keyOf(1), p.bytes), p.cached);
    }
}

TEST(RasterCache, ARasterNotUsedForAWhileIsDroppedAndItsBitmapLetGo) {
    std::vector<BitmapKey> dropped;
    RasterCache cache(1u << 20, [&](BitmapKey k) { dropped.push_back(k); });
    const std::size_t size = 100 * 100 * 4;
    ASSERT_NE(cache.insert(keyOf(1), raster(11, size)), nullptr);
    ASSERT_NE(cache.insert(keyOf(2), raster(12, size)), nullptr);
    for (std::uint64_t f = 0; f <= RasterCache::kStaleFrames; ++f) {
        cache.nextFrame();
        ASSERT_NE(cache.find(keyOf(1)), nullptr);  // in use every frame
    }
    cache.nextFrame();
    EXPECT_NE(cache.find(keyOf(1)), nullptr);
    EXPECT_EQ(cache.find(keyOf(2)), nullptr);
    EXPECT_EQ(dropped, std::vector<BitmapKey>{12});
    EXPECT_EQ(cache.bytes(), size);
    cache.clear();
    EXPECT_EQ(dropped, (std::vector<BitmapKey>{12, 11}));
}

TEST(RasterCache, AFullCacheTakesANewRasterOnlyForOneUsedMoreOften) {
    std::vector<BitmapKey> dropped;
    RasterCache cache(4 * 100 * 100 * 4, [&](BitmapKey k) { dropped.push_back(k); });  // four 100 x 100 rasters
    const std::size_t size = 100 * 100 * 4;
    for (std::uint16_t id = 1; id <= 4; ++id) {
        EXPECT_FALSE(cache.admit(keyOf(id), size));  // first sighting: drawn directly
        ASSERT_TRUE(cache.admit(keyOf(id), size));
        ASSERT_NE(cache.insert(keyOf(id), raster(10 + id, size)), nullptr);
    }
    for (int frame = 0; frame < 5; ++frame) {
        cache.nextFrame();
        for (std::uint16_t id = 1; id <= 3; ++id) ASSERT_NE(cache.find(keyOf(id)), nullptr);
    }
    // A fifth key seen twice does not push out rasters used five times.
    cache.admit(keyOf(5), size);
    EXPECT_FALSE(cache.admit(keyOf(5), size));
    // Seen more often than the fourth raster was used, it takes its place.
    for (int i = 0; i < 3; ++i) cache.admit(keyOf(5), size);
    ASSERT_TRUE(cache.admit(keyOf(5), size));
    ASSERT_NE(cache.insert(keyOf(5), raster(15, size)), nullptr);
    EXPECT_EQ(cache.find(keyOf(4)), nullptr);
    EXPECT_NE(cache.find(keyOf(1)), nullptr);
    EXPECT_EQ(dropped, std::vector<BitmapKey>{14});
    EXPECT_LE(cache.bytes(), cache.budget());
}

TEST(RasterCache, RastersMadeAheadTakeAtMostTheirBoundOfTheBudgetTheWorthiestFirst) {
    std::vector<BitmapKey> dropped;
    const std::size_t size = 100 * 100 * 4;
    RasterCache cache(10 * size, [&](BitmapKey k) { dropped.push_back(k); });
    const std::size_t bound = 3 * size;
    // Eight rasters shown now, the first used most.
    for (std::uint16_t id = 1; id <= 8; ++id) {
        ASSERT_NE(cache.insert(keyOf(id), raster(id, size)), nullptr);
        for (int use = 0; use < 9 - id; ++use) cache.find(keyOf(id));
    }
    auto ahead = [&](std::uint16_t id, double worth, bool first) {
        return cache.insertAhead(keyOf(id), raster(id, size), bound, 1, worth, first) != nullptr;
    };
    EXPECT_TRUE(ahead(21, 5, false));  // in the room left free
    EXPECT_TRUE(ahead(22, 1, false));
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(ahead(23, 3, true));  // the budget is full: the raster shown now used least goes
    EXPECT_EQ(dropped, std::vector<BitmapKey>{8});
    EXPECT_TRUE(ahead(24, 2, false));  // the bound is full: the one made ahead worth least goes
    EXPECT_EQ(dropped, (std::vector<BitmapKey>{8, 22}));
    EXPECT_FALSE(ahead(25, 0.5, false));  // worth less than any: nothing goes
    EXPECT_TRUE(ahead(26, 0.1, true));    // a first frame's goes before a later frame's
    EXPECT_EQ(dropped, (std::vector<BitmapKey>{8, 22, 24}));
    EXPECT_EQ(cache.aheadBytes(), bound);
    EXPECT_EQ(cache.bytes(), cache.budget());
    // A raster shown now takes room from the others shown, never from those made ahead.
    cache.admit(keyOf(9), size);
    for (int i = 0; i < 20; ++i) cache.admit(keyOf(9), size);
    ASSERT_NE(cache.insert(keyOf(9), raster(9, size)), nullptr);
    for (std::uint16_t id : {21, 23, 26}) EXPECT_TRUE(cache.has(keyOf(id)));
    EXPECT_LE(cache.bytes(), cache.budget());
    // Let go, they age as any other.
    cache.releaseAhead(1);
    EXPECT_EQ(cache.aheadBytes(), 0u);
    for (std::uint64_t f = 0; f <= RasterCache::kStaleFrames + 1; ++f) cache.nextFrame();
    for (std::uint16_t id : {21, 23, 26}) EXPECT_FALSE(cache.has(keyOf(id)));
}

}  // namespace
}  // namespace kestrimo::player::render::test
