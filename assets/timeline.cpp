/*
 * Builds the tags of Flash sprites from frames numbered from 1. Small makers give single place,
 * move, remove and colour values, and frameTags turns the layout of one frame into an ordered tag
 * list. The sprite function that takes a layout merges those lists into a copy of the art's
 * frames, then passes them to the plain one, which flattens frames into a single tag stream.
 * Merged frames are sorted stably by order(), so tags of equal rank keep the order in which they
 * were added.
 */
#include "assets/timeline.h"
#include "game/player/swf/units.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace kestrimo::assets {

namespace {
// Where a tag goes in a merged frame: removals first, then by depth, sounds last.
int order(const swf::Tag& tag) {
    // Below any depth, including 0.
    if (std::holds_alternative<swf::RemoveObject2>(tag)) return -1;
    if (const auto* p = std::get_if<swf::PlaceObject>(&tag)) return p->depth;
    // Sounds and any other kind of tag rank above every 16-bit depth.
    return std::numeric_limits<int>::max();
}
}  // namespace

swf::PlaceObject place(const Placement& p) {
    swf::PlaceObject po;
    po.version = 2;
    po.depth = p.depth;
    po.characterId = p.id;
    po.matrix = swf::placementMatrix(p.x, p.y, p.scaleX, p.scaleY);
    po.colorTransform = p.color;
    if (!p.name.empty()) po.name = p.name;
    po.clipDepth = p.clipDepth;
    return po;
}

swf::PlaceObject moveTo(std::uint16_t depth, double x, double y, double scaleX, double scaleY,
                        std::optional<swf::ColorTransform> color) {
    swf::PlaceObject po;
    po.version = 2;
    // Changes the object already at this depth, which is why no character id is set.
    po.move = true;
    po.depth = depth;
    po.matrix = swf::placementMatrix(x, y, scaleX, scaleY);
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
    // With all additions zero, as in tint(128, 0), the transform is marked as multiplying only.
    // Alpha keeps its default in both forms of tint.
    c.hasAdd = addR || addG || addB;
    c.addR = static_cast<std::int16_t>(addR);
    c.addG = static_cast<std::int16_t>(addG);
    c.addB = static_cast<std::int16_t>(addB);
    return c;
}

swf::ColorTransform alpha(int multA) {
    swf::ColorTransform c;
    // One flag covers all four multipliers, so the colour ones go along at their defaults.
    c.hasMult = true;
    c.multA = static_cast<std::int16_t>(multA);
    return c;
}

// A count of zero or less still gives one frame, so frames[1] always exists, as stillSprite needs.
// The maximum is taken before the cast, which would make a negative count huge.
Frames::Frames(int count) : frames_(static_cast<std::size_t>(std::max(count, 1))) {}

Frame& Frames::operator[](int number) {
    if (number < 1 || number > count()) {
        throw std::out_of_range("frame " + std::to_string(number) + " of a timeline of " + std::to_string(count()));
    }
    return frames_[static_cast<std::size_t>(number - 1)];
}

// Reuses the bounds check above. The cast is harmless to a const object because nothing is written
// and the result is const again.
const Frame& Frames::operator[](int number) const { return const_cast<Frames&>(*this)[number]; }

swf::DefineSprite sprite(std::uint16_t id, const Frames& frames) {
    swf::DefineSprite s;
    s.id = id;
    s.frameCount = static_cast<std::uint16_t>(frames.count());
    for (int f = 1; f <= frames.count(); ++f) {
        // An empty frame still adds its ShowFrame, which keeps the picture for one more frame. Two
        // frames, the second empty, give the first one's tags, ShowFrame, ShowFrame, End.
        s.tags.insert(s.tags.end(), frames[f].begin(), frames[f].end());
        s.tags.emplace_back(swf::ShowFrame{});
    }
    s.tags.emplace_back(swf::End{});
    return s;
}

swf::DefineSprite stillSprite(std::uint16_t id, std::uint16_t shapeId, int count) {
    Frames frames(count);
    // Placed once: Flash keeps an object on display until it is removed, so the later frames stay
    // empty.
    frames[1].emplace_back(place({.depth = 1, .id = shapeId}));
    return sprite(id, frames);
}

// Null means that the layout lists nothing for this frame. The pointer leads into `frames` and
// holds only while that vector is unchanged.
const FrameLayout* TimelineLayout::frame(int number) const {
    for (const FrameLayout& f : frames)
        if (f.frame == number) return &f;
    return nullptr;
}

std::vector<std::string> TimelineLayout::names() const {
    // The set drops names repeated across frames and returns the rest sorted.
    std::set<std::string> names;
    for (const FrameLayout& f : frames)
        for (const Placement& p : f.places)
            if (!p.name.empty()) names.insert(p.name);
    return {names.begin(), names.end()};
}

const Placement* TimelineLayout::placementOf(std::uint16_t id) const {
    // The first match in stored order wins. Placements that take their character from the art
    // still have id 0 here, since frameTags fills the id in on a copy.
    for (const FrameLayout& f : frames)
        for (const Placement& p : f.places)
            if (p.id == id) return &p;
    return nullptr;
}

Frame frameTags(const FrameLayout& frame, const std::map<std::string, std::uint16_t>& artIds) {
    Frame tags;
    std::vector<std::uint16_t> removes = frame.removes;
    std::sort(removes.begin(), removes.end());
    for (std::uint16_t depth : removes) tags.emplace_back(removeAt(depth));
    Frame placed;
    // A copy, so that the id found below does not change the layout.
    for (Placement p : frame.places) {
        // Id 0 means that the art supplies the character, looked up by `art` or, if that is empty,
        // by the instance name. An empty key is refused even if the map should hold one.
        if (p.id == 0) {
            const std::string& key = p.art.empty() ? p.name : p.art;
            const auto it = artIds.find(key);
            if (key.empty() || it == artIds.end()) {
                throw std::logic_error("the art gives no character for \"" + key + "\" at depth " +
                                       std::to_string(p.depth) + " on frame " + std::to_string(frame.frame));
            }
            p.id = it->second;
        }
        placed.emplace_back(place(p));
    }
    for (const Placement& m : frame.moves) placed.emplace_back(moveTo(m.depth, m.x, m.y, m.scaleX, m.scaleY, m.color));
    // Stable, so a placement and a move at the same depth keep the order of the two loops above:
    // placement first.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const swf::Tag& a, const swf::Tag& b) { return order(a) < order(b); });
    tags.insert(tags.end(), placed.begin(), placed.end());
    for (const swf::StartSound& s : frame.sounds) tags.emplace_back(s);
    return tags;
}

swf::DefineSprite sprite(const TimelineLayout& layout, const Frames& art,
                         const std::map<std::string, std::uint16_t>& artIds) {
    // Checked before merging, so that the sprite's frame count agrees with both sources.
    if (art.count() != layout.frameCount) {
        throw std::logic_error("the art of timeline " + std::to_string(layout.id) + " has " +
                               std::to_string(art.count()) + " frames, its structure " +
                               std::to_string(layout.frameCount));
    }
    Frames merged = art;
    for (const FrameLayout& f : layout.frames) {
        Frame structure = frameTags(f, artIds);
        // Throws if the layout names a frame outside 1 to frameCount.
        Frame& frame = merged[f.frame];
        // frameTags has already ordered its result, so it can be used as it is.
        if (frame.empty()) {
            frame = std::move(structure);
            continue;
        }
        // Structure goes behind the art, so at equal depth the art's tag stays first. Art placing
        // depth 5 and structure removing 3 and placing 2 come out as remove 3, place 2, place 5.
        frame.insert(frame.end(), structure.begin(), structure.end());
        std::stable_sort(frame.begin(), frame.end(),
                         [](const swf::Tag& a, const swf::Tag& b) { return order(a) < order(b); });
    }
    return sprite(layout.id, merged);
}

}  // namespace kestrimo::assets
