// Small movies built as values, and render trees to show them: what the
// drawing tests start from, with no drawing library in it.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "game/player/render_tree.h"
#include "game/player/swf/swf.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::render::test {

constexpr int px(double pixels) { return static_cast<int>(pixels * swf::kTwipsPerPixel); }

inline swf::FillStyle solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    swf::FillStyle f;
    f.type = swf::FillType::Solid;
    f.color = swf::Rgba{r, g, b, a};
    return f;
}

// A uniform scale by `s`, then a move by (tx, ty) twips.
inline swf::Matrix scaleMatrix(double s, int tx = 0, int ty = 0) {
    swf::Matrix m;
    m.hasScale = true;
    m.scaleX = m.scaleY = static_cast<std::int32_t>(s * 65536);
    m.translateX = tx;
    m.translateY = ty;
    return m;
}

// A fill with bitmap `bitmapId`, each of its pixels `pixelsPerTexel` stage
// pixels wide, its top left at the shape's origin.
inline swf::FillStyle bitmapFill(swf::FillType type, std::uint16_t bitmapId, double pixelsPerTexel) {
    swf::FillStyle f;
    f.type = type;
    f.bitmapId = bitmapId;
    f.matrix = scaleMatrix(pixelsPerTexel * swf::kTwipsPerPixel);
    return f;
}

// A 2 x 2 lossless bitmap with alpha: red, green / blue, yellow.
inline swf::DefineBitsLossless quadBitmap(std::uint16_t id) {
    const swf::Bytes argb = {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0};
    swf::DefineBitsLossless b;
    b.id = id;
    b.version = 2;
    b.format = 5;
    b.width = 2;
    b.height = 2;
    b.zlibData = swf::deflate(argb);
    return b;
}

inline swf::StyleChange moveTo(int x, int y) {
    swf::StyleChange sc;
    sc.moveX = x;
    sc.moveY = y;
    return sc;
}

inline swf::StyleChange sides(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line = 0) {
    swf::StyleChange sc;
    sc.fill0 = fill0;
    sc.fill1 = fill1;
    sc.line = line;
    return sc;
}

// Straight edges from the current point through each of `points` in turn.
inline void edgesTo(std::vector<swf::ShapeRecord>& out, std::pair<int, int> from,
                    std::initializer_list<std::pair<int, int>> points) {
    auto cur = from;
    for (auto p : points) {
        out.push_back(swf::StraightEdge{p.first - cur.first, p.second - cur.second});
        cur = p;
    }
}

// A rectangle (twips) traced clockwise on screen with fill1 = `fill`, which
// puts the fill on the inside.
inline void rectRecords(std::vector<swf::ShapeRecord>& out, int x0, int y0, int x1, int y1, std::uint32_t fill0,
                        std::uint32_t fill1) {
    swf::StyleChange sc = moveTo(x0, y0);
    sc.fill0 = fill0;
    sc.fill1 = fill1;
    out.push_back(sc);
    edgesTo(out, {x0, y0}, {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

inline swf::DefineShape shapeWith(std::uint16_t id, swf::Rect bounds, std::vector<swf::FillStyle> fills,
                                  std::vector<swf::ShapeRecord> records, std::uint8_t version = 3) {
    swf::DefineShape s;
    s.id = id;
    s.version = version;
    s.bounds = bounds;
    s.edgeBounds = bounds;
    s.styles.fills = std::move(fills);
    s.records = std::move(records);
    return s;
}

// A filled rectangle shape, in twips.
inline swf::DefineShape rectShape(std::uint16_t id, int x0, int y0, int x1, int y1, swf::FillStyle fill) {
    std::vector<swf::ShapeRecord> recs;
    rectRecords(recs, x0, y0, x1, y1, 0, 1);
    return shapeWith(id, swf::Rect{x0, x1, y0, y1}, {std::move(fill)}, std::move(recs));
}

inline swf::GlowFilter glow(swf::Rgba color, double blur, double strength) {
    swf::GlowFilter g;
    g.color = color;
    g.blurX = g.blurY = static_cast<std::int32_t>(blur * 65536);
    g.strength = static_cast<std::int16_t>(strength * 256);
    return g;
}

inline swf::Movie movieOf(std::vector<swf::Tag> definitions) {
    swf::Movie m;
    m.frameSize = swf::Rect{0, px(640), 0, px(480)};
    m.tags = std::move(definitions);
    m.tags.push_back(swf::End{});
    return m;
}

inline RenderNode node(std::uint16_t characterId, std::uint16_t depth, Transform t = {}) {
    RenderNode n;
    n.characterId = characterId;
    n.depth = depth;
    n.transform = t;
    return n;
}

inline Transform translate(double xPixels, double yPixels) {
    Transform t;
    t.tx = xPixels * swf::kTwipsPerPixel;
    t.ty = yPixels * swf::kTwipsPerPixel;
    return t;
}

inline RenderNode rootOf(std::vector<RenderNode> children) {
    RenderNode root;
    root.children = std::move(children);
    return root;
}

}  // namespace kestrimo::player::render::test
