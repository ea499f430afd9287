// The walk of a frame through the drawing interface, pinned call by call: a
// fake target writes each call as a line, and a table of small trees says
// which lines their frames must give (masks pushed and popped, layers begun
// and ended, colours and bitmaps handed over). No drawing library is used.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/player/render/art_cache.h"
#include "game/player/render/cached_stage.h"
#include "game/player/render/draw_list.h"
#include "game/player/render/stage_painter.h"
#include "tests/player/render/movie_fixtures.h"

namespace kestrimo::player::render::test {
namespace {

// %g keeps up to six significant digits and drops trailing zeros, so 5.0 gives "5" and 0.5 gives
// "0.5". The expected lines below depend on that short form.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A colour transform's fields that are not the identity's.
std::string colorText(const ColorXform& c) {
    // Each entry brings its own leading space and the identity gives an empty string, so callers
    // append the result without a separator. Multipliers come before additions, both in r, g, b, a
    // order: rMult 0.5 with gAdd 10 reads " r*0.5 g+10".
    std::string out;
    auto mult = [&](const char* name, double v) {
        if (v != 1) out += std::string(" ") + name + "*" + number(v);
    };
    auto add = [&](const char* name, double v) {
        if (v != 0) out += std::string(" ") + name + "+" + number(v);
    };
    mult("r", c.rMult), mult("g", c.gMult), mult("b", c.bMult), mult("a", c.aMult);
    add("r", c.rAdd), add("g", c.gAdd), add("b", c.bAdd), add("a", c.aAdd);
    return out;
}

// Hands out bitmap keys 1, 2, 3 in the order of the calls, so a key in an expected line also pins
// when that bitmap was registered. A dropped key is not reused and its size stays in the map.
class RecordingRegistry final : public ArtRegistry {
public:
    void addShape(std::uint16_t id, std::span<const ShapePath> paths) override {
        lines.push_back("add shape " + std::to_string(id) + ", " + std::to_string(paths.size()) + " paths");
    }
    void dropShape(std::uint16_t id) override { lines.push_back("drop shape " + std::to_string(id)); }
    BitmapKey addBitmap(SharedPixels pixels) override {
        sizes[++next] = std::to_string(pixels->width) + "x" + std::to_string(pixels->height);
        lines.push_back("add bitmap " + std::to_string(next) + " " + sizes[next]);
        return next;
    }
    void dropBitmap(BitmapKey key) override { lines.push_back("drop bitmap " + std::to_string(key)); }
    std::vector<std::string> lines;
    std::map<BitmapKey, std::string> sizes;
    BitmapKey next = 0;
};

// Writes each call as one line and draws nothing. A line holds only part of the arguments: of a
// matrix just the translation, and of the rectangles given to fillRect, clearRect and pushClip
// nothing at all. A change in the parts left out does not fail these tests.
class RecordingPainter final : public Painter {
public:
    void fillPath(PathRef path, const Paint& paint, const Matrix& m, const ColorXform& color) override {
        lines.push_back("fill " + ref(path) + " " + paintText(paint) + at(m) + colorText(color));
    }
    void strokePath(PathRef path, const Paint& paint, const Pen& pen, const Matrix& m,
                    const ColorXform& color) override {
        lines.push_back("stroke " + ref(path) + " " + paintText(paint) + " width " + number(pen.width) + at(m) +
                        colorText(color));
    }
    void drawBitmap(BitmapKey bitmap, const Matrix& m, double opacity, bool) override {
        lines.push_back("draw bitmap " + std::to_string(bitmap) + at(m) + " opacity " + number(opacity));
    }
    void fillRect(const RectF&, Rgba) override { lines.push_back("fill rect"); }
    void clearRect(const IntRect&) override { lines.push_back("clear rect"); }
    void pushClip(const RectF&) override { lines.push_back("push clip"); }
    void pushMask(std::uint64_t, std::span<const MaskPart> parts) override {
        std::string line = "push mask of";
        for (const MaskPart& p : parts) line += " shape " + std::to_string(p.shape) + at(p.toDevice);
        lines.push_back(line);
    }
    // Masks and plain clips end through the same call, so only the order of the lines tells which
    // of them a "pop" closes.
    void popClip() override { lines.push_back("pop"); }
    void beginLayer(const IntRect& area) override {
        lines.push_back("begin layer " + std::to_string(area.w) + "x" + std::to_string(area.h) + " at " +
                        std::to_string(area.x) + "," + std::to_string(area.y));
    }
    void endLayer(const LayerEffects& effects) override { lines.push_back("end layer" + effectsText(effects)); }
    // A kept layer gets a key of its own (from 100, apart from the art's).
    KeptBitmap keepLayer(const LayerEffects& effects, bool) override {
        lines.push_back("keep layer" + effectsText(effects) + " as " + std::to_string(++kept));
        // The area is the same 1 by 1 at the origin for every kept layer, whatever was begun. That
        // is why the later copies read "at 0,0" even for a layer begun at 38,-2.
        return KeptBitmap{kept, IntRect{0, 0, 1, 1}, 1, 4};
    }
    BitmapKey kept = 99;

    const RecordingRegistry* registry = nullptr;
    std::vector<std::string> lines;

private:
    static std::string ref(PathRef p) { return std::to_string(p.shape) + "." + std::to_string(p.index); }
    static std::string at(const Matrix& m) { return " at " + number(m.tx) + "," + number(m.ty); }
    std::string paintText(const Paint& paint) const {
        if (const auto* c = std::get_if<Rgba>(&paint))
            return "rgba(" + std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) + "," +
                   std::to_string(c->a) + ")";
        if (const auto* g = std::get_if<Gradient>(&paint)) return "gradient of " + std::to_string(g->stops.size());
        const auto& b = std::get<BitmapPaint>(paint);
        // The scale is only the matrix's `a`, in twips to a texel: at 20 twips a pixel, a fill of
        // 4 px to a texel reads 80 and one of 2 px reads 40.
        return "bitmap " + std::to_string(b.bitmap) + (b.repeat ? " repeated" : " clipped") +
               (b.smooth ? " smoothed" : "") + " scale " + number(b.toShape.a);
    }
    // Filters are listed in the order they are held, then the layer's colour transform. What is
    // not a blur must be ShadowParams, since std::get throws on any other alternative; of those
    // only blurX is written.
    static std::string effectsText(const LayerEffects& e) {
        std::string out;
        for (const FilterParams& f : e.filters) {
            if (const auto* b = std::get_if<BlurParams>(&f))
                out += " blur " + number(b->blurX) + "x" + number(b->blurY);
            else
                out += " glow " + number(std::get<ShadowParams>(f).blurX);
        }
        return out + colorText(e.color);
    }
};

// The frame of `root` drawn whole at one device pixel to a stage pixel.
std::vector<std::string> walk(const swf::Movie& movie, const RenderNode& root, RecordingRegistry& registry) {
    // The cache, list and painter live for this call only, so no art carries over from one walk to
    // the next. The registry belongs to the caller, who can read its lines after the walk.
    NoImageDecoder decoder;
    ArtCache art(std::make_shared<const swf::Movie>(movie), registry, decoder);
    DrawList list;
    list.build(art, root, Matrix{}, IntRect{0, 0, 640, 480}, 1);
    RecordingPainter painter;
    StagePainter(painter, art, list).paintAll();
    return painter.lines;
}

swf::BlurFilter blur(double pixels) {
    swf::BlurFilter b;
    // The format holds blur sizes as 16.16 fixed point, so 2 px is stored as 131072.
    b.blurX = b.blurY = static_cast<std::int32_t>(pixels * 65536);
    return b;
}

// A sprite here is a node of character 0 that has only children to show. Its transform moves them
// all: a child at the origin of a sprite at 10,10 is filled at 10,10.
RenderNode sprite(std::uint16_t depth, Transform t, std::vector<RenderNode> children) {
    RenderNode n = node(0, depth, t);
    n.children = std::move(children);
    return n;
}

TEST(RenderWalk, EachFrameReachesTheTargetAsTheseCalls) {
    const swf::Movie movie = movieOf({
        rectShape(1, 0, 0, px(10), px(10), solid(255, 0, 0)),
        rectShape(2, 0, 0, px(10), px(10), solid(0, 0, 255)),
        rectShape(3, 0, 0, px(40), px(40), solid(0, 255, 0)),  // a mask
        quadBitmap(7),
        rectShape(4, 0, 0, px(40), px(20), bitmapFill(swf::FillType::RepeatingBitmap, 7, 4)),
        rectShape(5, 0, 0, px(6), px(6), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 7, 2)),
    });
    struct Case {
        const char* name;
        RenderNode root;
        std::vector<std::string> lines;
    };
    RenderNode mask = node(3, 1, translate(5, 5));
    // Clips depths 2 and 3, so both layers lie between the push and the pop, and the shape at
    // depth 4 comes after it. The mask's own green shape gives no fill line.
    mask.clipDepth = 3;
    RenderNode glowing = sprite(2, translate(10, 10), {node(1, 1)});
    glowing.filters.push_back(glow(swf::Rgba{0, 0, 255, 255}, 4, 1));
    RenderNode blurred = sprite(3, translate(20, 10), {node(2, 1)});
    blurred.filters.push_back(blur(2));

    RenderNode shortMask = node(3, 1);
    // Covers depth 2 alone, so the pop has to come before the sibling at depth 3, not at the end
    // of the list.
    shortMask.clipDepth = 2;

    RenderNode tinted = sprite(1, translate(30, 30), {node(1, 1)});
    // The sprite's own multiplier must act on the blurred result, so it is expected on the "end
    // layer" line. The child's addition stays with the child's fill; if the two were merged, the
    // fill would show r*0.5 as well.
    tinted.color.rMult = 0.5;
    tinted.children[0].color.gAdd = 10;
    tinted.filters.push_back(blur(2));

    // A layer's area is the content grown by half the blur on each side. The 10 px square at 10,10
    // under a glow of 4 gains 2 px all round, giving 14x14 at 8,8; at 20,10 under a blur of 2 it
    // gains 1, giving 12x12 at 19,9. In the last case the clipped fill has a key of its own, 2,
    // because it paints from the grown copy.
    const std::vector<Case> cases = {
        {"a mask over two layers, and a shape above its clip depth",
         rootOf({mask, glowing, blurred, node(1, 4, translate(50, 0))}),
         {"push mask of shape 3 at 5,5", "begin layer 14x14 at 8,8", "fill 1.0 rgba(255,0,0,255) at 10,10",
          "end layer glow 4", "begin layer 12x12 at 19,9", "fill 2.0 rgba(0,0,255,255) at 20,10", "end layer blur 2x2",
          "pop", "fill 1.0 rgba(255,0,0,255) at 50,0"}},
        {"a clip depth that ends before the siblings above it",
         rootOf({shortMask, node(1, 2), node(2, 3, translate(5, 0)), node(1, 4, translate(10, 0))}),
         {"push mask of shape 3 at 0,0", "fill 1.0 rgba(255,0,0,255) at 0,0", "pop",
          "fill 2.0 rgba(0,0,255,255) at 5,0", "fill 1.0 rgba(255,0,0,255) at 10,0"}},
        {"a colour transform under a filter: the content keeps its own, the layer takes the filtered node's",
         rootOf({tinted}),
         {"begin layer 12x12 at 29,29", "fill 1.0 rgba(255,0,0,255) at 30,30 g+10", "end layer blur 2x2 r*0.5"}},
        {"a bitmap fill that repeats, and one the format clips (a grown copy)",
         rootOf({node(4, 1), node(5, 2, translate(50, 0))}),
         {"fill 4.0 bitmap 1 repeated smoothed scale 80 at 0,0", "fill 5.0 bitmap 2 clipped scale 40 at 50,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new registry for each case starts the bitmap keys at 1 again, so the expected keys do
        // not depend on the cases before.
        RecordingRegistry registry;
        EXPECT_EQ(walk(movie, c.root, registry), c.lines);
    }
}

TEST(RenderWalk, ArtIsRegisteredOnceAndTheClippedFillsCopyGrownToWhatTheShapeCovers) {
    const swf::Movie movie = movieOf({
        quadBitmap(7),
        rectShape(4, 0, 0, px(40), px(20), bitmapFill(swf::FillType::RepeatingBitmap, 7, 4)),
        // 2 x 2 texels of 2 px under a 6 px square: 1 texel short each way,
        // and a pixel more all round for smoothing at the edge.
        rectShape(5, 0, 0, px(6), px(6), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 7, 2)),
    });
    RecordingRegistry registry;
    // Shape 4 is placed twice but must be added once. The calls the walk returns are ignored here,
    // as only the registry's lines matter.
    walk(movie, rootOf({node(4, 1), node(5, 2), node(4, 3, translate(0, 30))}), registry);
    // The copy's side is the 3 texels that 6 px cover at 2 px each, plus one on either side: 5.
    // Both shapes are added before the first bitmap. No drop lines are expected, although the
    // walk's cache is already gone by now.
    EXPECT_EQ(registry.lines, (std::vector<std::string>{"add shape 4, 1 paths", "add shape 5, 1 paths",
                                                        "add bitmap 1 2x2", "add bitmap 2 5x5"}));
}

TEST(RenderWalk, AKeptFrameRedrawsFromRastersAndKeptLayers) {
    // A shape and a glowing sprite holding still, redrawn whole three times:
    // the shape is filled, then (seen again) rasterised, then copied; the
    // sprite's layer is filtered once and kept.
    const swf::Movie movie = movieOf({rectShape(1, 0, 0, px(10), px(10), solid(255, 0, 0))});
    RenderNode glowing = sprite(2, translate(40, 0), {node(1, 1)});
    glowing.filters.push_back(glow(swf::Rgba{0, 0, 255, 255}, 4, 1));
    const RenderNode root = rootOf({node(1, 1), glowing});
    RecordingRegistry registry;
    NoImageDecoder decoder;
    ArtCache art(std::make_shared<const swf::Movie>(movie), registry, decoder);
    CachedStage cached(art, registry, 1u << 20);
    DrawList list;
    // Built once and handed to all three redraws, so nothing moves between frames and what was
    // kept stays usable.
    list.build(art, root, Matrix{}, IntRect{0, 0, 64, 64}, 1);
    Damage all;
    // Damages the whole area, and the same damage is given each time, so a frame cannot get
    // shorter by skipping what did not change; it can only reuse kept bitmaps.
    all.add(IntRect{0, 0, 64, 64});
    // The glow's layer is 14x14 at 38,-2, 2 px beyond the square at 40,0. The raster made in the
    // second frame is 12x12 at -1,-1, 1 px beyond the shape, and is kept with no effects. It gets
    // the later key, 101, yet is drawn first because the shape lies below the sprite.
    const std::vector<std::vector<std::string>> frames = {
        {"fill 1.0 rgba(255,0,0,255) at 0,0", "begin layer 14x14 at 38,-2", "fill 1.0 rgba(255,0,0,255) at 40,0",
         "keep layer glow 4 as 100", "draw bitmap 100 at 0,0 opacity 1"},
        {"begin layer 12x12 at -1,-1", "fill 1.0 rgba(255,0,0,255) at 0,0", "keep layer as 101",
         "draw bitmap 101 at 0,0 opacity 1", "draw bitmap 100 at 0,0 opacity 1"},
        {"draw bitmap 101 at 0,0 opacity 1", "draw bitmap 100 at 0,0 opacity 1"},
    };
    RecordingPainter painter;
    painter.kept = 99;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        // Only the lines are reset. The key counter runs on across frames, which is what makes the
        // second frame's raster 101.
        painter.lines.clear();
        cached.redraw(painter, list, all, RectF{0, 0, 64, 48}, Rgba{255, 255, 255, 255});
        // These calls surround every redraw whatever was kept, so the table lists only what comes
        // between the clip and its pop.
        std::vector<std::string> want = {"clear rect", "fill rect", "push clip"};
        want.insert(want.end(), frames[f].begin(), frames[f].end());
        want.push_back("pop");
        EXPECT_EQ(painter.lines, want);
    }
    // Both counts are for the third frame alone: the shape's raster copied once and the glowing
    // layer reused once.
    EXPECT_EQ(cached.lastFrame().copied, 1);
    EXPECT_EQ(cached.lastFrame().layersKept, 1);
}

}  // namespace
}  // namespace kestrimo::player::render::test
