#include "assets/timeline.h"

#include <cmath>

namespace kestrimo::assets {

namespace {
std::int32_t twips(double px) { return static_cast<std::int32_t>(std::lround(px * swf::kTwipsPerPixel)); }
std::int32_t fixed16(double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); }
}  // namespace

swf::Matrix placementMatrix(double x, double y, double scaleX, double scaleY) {
    swf::Matrix m;
    m.scaleX = fixed16(scaleX);
    m.scaleY = fixed16(scaleY);
    m.hasScale = m.scaleX != (1 << 16) || m.scaleY != (1 << 16);
    m.translateX = twips(x);
    m.translateY = twips(y);
    return m;
}

swf::PlaceObject place(const Placement& p) {
    swf::PlaceObject po;
    po.version = 2;
    po.depth = p.depth;
    po.characterId = p.id;
    po.matrix = placementMatrix(p.x, p.y, p.scaleX, p.scaleY);
    po.colorTransform = p.color;
    if (!p.name.empty()) po.name = p.name;
    po.clipDepth = p.clipDepth;
    return po;
}

swf::PlaceObject moveTo(std::uint16_t depth, double x, double y, double scaleX, double scaleY,
                        std::optional<swf::ColorTransform> color) {
    swf::PlaceObject po;
    po.version = 2;
    po.move = true;
    po.depth = depth;
    po.matrix = placementMatrix(x, y, scaleX, scaleY);
    po.colorTransform = color;
    return po;
}

swf::RemoveObject2 removeAt(std::uint16_t depth) { return swf::RemoveObject2{depth}; }

swf::ColorTransform tint(int mult, int add) { return tint(mult, mult, mult, add, add, add); }

swf::ColorTransform tint(int multR, int multG, int multB, int addR, int addG, int addB) {
    swf::ColorTransform c;
    c.hasMult = true;
    c.multR = static_cast<std::int16_t>(multR);
    c.multG = static_cast<std::int16_t>(multG);
    c.multB = static_cast<std::int16_t>(multB);
    c.hasAdd = addR || addG || addB;
    c.addR = static_cast<std::int16_t>(addR);
    c.addG = static_cast<std::int16_t>(addG);
    c.addB = static_cast<std::int16_t>(addB);
    return c;
}

swf::ColorTransform alpha(int multA) {
    swf::ColorTransform c;
    c.hasMult = true;
    c.multA = static_cast<std::int16_t>(multA);
    return c;
}

swf::DefineSprite sprite(std::uint16_t id, const std::vector<Frame>& frames) {
    swf::DefineSprite s;
    s.id = id;
    s.frameCount = static_cast<std::uint16_t>(frames.size());
    for (const Frame& f : frames) {
        s.tags.insert(s.tags.end(), f.begin(), f.end());
        s.tags.emplace_back(swf::ShowFrame{});
    }
    s.tags.emplace_back(swf::End{});
    return s;
}

swf::DefineSprite stillSprite(std::uint16_t id, std::uint16_t shapeId, int count) {
    std::vector<Frame> frames(static_cast<std::size_t>(std::max(count, 1)));
    frames[0].emplace_back(place({.depth = 1, .id = shapeId}));
    return sprite(id, frames);
}

}  // namespace kestrimo::assets
