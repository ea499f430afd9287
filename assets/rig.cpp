/*
 * Animates a jointed figure from key tables and writes the result as SWF placements. For each
 * frame, jointAt eases every part between two keys, solve chains the joints through their parents
 * into one transform per part, and animate emits only what differs from the frame before. reach
 * works earlier, while poses are being built, and finds the arm turns that bring a wrist to a
 * target. Shape ids and transforms are matched to parts by index, so the order of the rig's parts
 * must stay the same from defineBoxer to animate.
 */
#include "assets/rig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

#include "assets/shape_recorder.h"

namespace kestrimo::assets::rig {

namespace {

double eased(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::In: return t * t * t;
    case Ease::Out: return 1 - (1 - t) * (1 - t);
    case Ease::InOut: return t * t * (3 - 2 * t);
    // jointAt passes a t below 1, so the old pose holds until the new key's own frame.
    case Ease::Snap: return t >= 1 ? 1 : 0;
    // Overshoots before settling: at t = 0.5 it already gives about 1.09.
    case Ease::Back: {
        const double c1 = 1.70158, c3 = c1 + 1, u = t - 1;
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

// A part the key does not name is at rest, not carried over from an earlier key.
Joint jointIn(const Key& key, const std::string& part) {
    const auto it = key.pose.find(part);
    return it == key.pose.end() ? Joint{} : it->second;
}

}  // namespace

// Replaces whole joints, not single fields: a part given only a turn in `over` loses the offset it
// had in `base`.
Pose with(Pose base, const Pose& over) {
    for (const auto& [name, joint] : over) base[name] = joint;
    return base;
}

// Keys must be in ascending frame order, as the scan keeps the last key at or before the frame and
// the first one after it.
Joint jointAt(const std::vector<Key>& keys, const std::string& part, int frame) {
    if (keys.empty()) return {};
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const Key& k : keys) {
        if (k.frame <= frame)
            before = &k;
        else if (!after)
            after = &k;
    }
    // Outside the keys' range the nearest end key holds.
    if (!before) return jointIn(*after, part);
    if (!after) return jointIn(*before, part);
    const Joint a = jointIn(*before, part), b = jointIn(*after, part);
    // The ease belongs to the key being approached. With InOut keys at 1 and 6, frame 3 has t =
    // 0.4, eased to 0.352, so a bob going from 0 to 4 stands at 1.408.
    const double t = eased(after->ease, double(frame - before->frame) / double(after->frame - before->frame));
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    Joint j;
    j.rot = mix(a.rot, b.rot);
    j.dx = mix(a.dx, b.dx);
    j.dy = mix(a.dy, b.dy);
    j.sx = mix(a.sx, b.sx);
    j.sy = mix(a.sy, b.sy);
    // Drawings cannot be blended, so the look changes only when the next key's frame arrives.
    j.look = a.look;
    return j;
}

std::vector<QTransform> solve(const Rig& rig, const Pose& pose) {
    const std::size_t n = rig.parts.size();
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < n; ++i) index[rig.parts[i].name] = i;
    // Each part's frame (its joint, turned, without its own scale) and scale.
    std::vector<std::optional<QTransform>> frames(n);
    std::vector<QPointF> scales(n);
    // Resolves parents first and stores each result, so parts may be listed in any order, a child
    // even before its parent. A chain deeper than the number of parts can only be a loop.
    std::function<const QTransform&(std::size_t, int)> frameOf = [&](std::size_t i, int depth) -> const QTransform& {
        if (frames[i]) return *frames[i];
        if (depth > int(n)) throw std::logic_error("rig parts form a loop at " + rig.parts[i].name);
        const Part& part = rig.parts[i];
        const auto it = pose.find(part.name);
        const Joint j = it == pose.end() ? Joint{} : it->second;
        QTransform parent = rig.base;
        QPointF parentScale(1, 1);
        if (!part.parent.empty()) {
            const auto p = index.find(part.parent);
            if (p == index.end()) throw std::logic_error("rig part " + part.name + " has no parent " + part.parent);
            parent = frameOf(p->second, depth + 1);
            parentScale = scales[p->second];
        }
        // The parent's own scale moves the joint, so an upper arm of 22 stretched by 0.45 has its
        // elbow at 9.9. That scale is not handed further down the chain.
        const QPointF at(part.joint.x() * parentScale.x() + j.dx, part.joint.y() * parentScale.y() + j.dy);
        // Qt applies the left factor first: turn about the joint, move to it, then go through the
        // parent.
        frames[i] = QTransform().rotate(j.rot) * QTransform::fromTranslate(at.x(), at.y()) * parent;
        scales[i] = QPointF(j.sx, j.sy);
        return *frames[i];
    };
    std::vector<QTransform> drawn(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QTransform& f = frameOf(i, 0);
        const double mirror = rig.parts[i].mirrored ? -1 : 1;
        // Scale and mirror act on the part's drawing alone; its children are neither flipped nor
        // resized by them.
        drawn[i] = QTransform::fromScale(scales[i].x() * mirror, scales[i].y()) * f;
    }
    return drawn;
}

Pose poseAt(const Rig& rig, const std::vector<Key>& keys, int frame) {
    Pose pose;
    for (const Part& part : rig.parts) pose[part.name] = jointAt(keys, part.name, frame);
    return pose;
}

QPointF follow(const Rig& rig, const std::vector<Key>& keys, const std::string& part, QPointF restPoint, int frame) {
    std::size_t i = 0;
    while (i < rig.parts.size() && rig.parts[i].name != part) ++i;
    if (i == rig.parts.size()) throw std::logic_error("rig has no part " + part);
    const QPointF local = solve(rig, {})[i].inverted().map(restPoint);
    return solve(rig, poseAt(rig, keys, frame))[i].map(local);
}

// Solves the two-bone arm with the law of cosines. The target is in the drawing of the upper
// part's parent, and the offsets and stretches must be in the pose beforehand, since they set the
// shoulder and the bone lengths. Only the turns of the upper and lower parts are written.
void reach(const Rig& rig, Pose& pose, const std::string& upper, const std::string& lower, const std::string& end,
           QPointF target, int bend) {
    auto partOf = [&](const std::string& name) -> const Part& {
        for (const Part& p : rig.parts)
            if (p.name == name) return p;
        throw std::logic_error("rig has no part " + name);
    };
    const Part& u = partOf(upper);
    const Part& l = partOf(lower);
    const Part& e = partOf(end);
    Joint& ju = pose[upper];
    Joint& jl = pose[lower];
    const QPointF root = u.joint + QPointF(ju.dx, ju.dy);
    const double a = std::hypot(l.joint.x(), l.joint.y()) * ju.sy;
    const double b = std::hypot(e.joint.x(), e.joint.y()) * jl.sy;
    const QPointF to = target - root;
    // A target out of reach leaves the arm almost straight towards it: Brick's bones of 24 and 22
    // cut a distance of 50.04 to 45.999. The margin also keeps d above zero for the division
    // below.
    const double d = std::clamp(std::hypot(to.x(), to.y()), std::abs(a - b) + 1e-3, a + b - 1e-3);
    const double toward = std::atan2(to.y(), to.x());
    // The angle at the shoulder: bones of 24 and 22 over a distance of 36.06 give about 36
    // degrees. `bend` then picks the side the elbow goes to.
    const double spread = std::acos(std::clamp((a * a + d * d - b * b) / (2 * a * d), -1.0, 1.0));
    const double upperDir = toward - bend * spread;
    const QPointF elbow = root + a * QPointF(std::cos(upperDir), std::sin(upperDir));
    const QPointF wrist = root + d * QPointF(std::cos(toward), std::sin(toward));
    const double lowerDir = std::atan2(wrist.y() - elbow.y(), wrist.x() - elbow.x());
    // A part at rest points down (+y), a direction of 90 degrees. Angles are
    // kept in one turn chosen so that poses of the same limb ease the short
    // way: the upper part's about pointing out to its own side (a raised
    // arm is far from the wrap), the lower part's within half a turn.
    constexpr double kDeg = 180 / M_PI;
    // jointAt blends plain numbers, so equal directions need nearby values: 200 stays 200 about 90
    // but becomes -160 about -90.
    auto wrap = [](double a, double centre) { return centre + std::remainder(a - centre, 360.0); };
    const double outward = u.joint.x() > 0 ? -90 : u.joint.x() < 0 ? 90 : 0;
    ju.rot = wrap(upperDir * kDeg - 90, outward);
    jl.rot = wrap((lowerDir - upperDir) * kDeg, 0);
}

Boxer defineBoxer(Dictionary& dict, Rig rig) {
    Boxer boxer;
    for (const Part& part : rig.parts) {
        std::vector<std::uint16_t> ids;
        for (const QString& file : part.looks) ids.push_back(sharedSvgShape(dict, file));
        boxer.shapes.push_back(std::move(ids));
    }
    boxer.rig = std::move(rig);
    return boxer;
}

swf::Matrix toMatrix(const QTransform& t) {
    // The shapes' own conversion, with the offset in twips.
    return toSwfMatrix(
        QTransform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx() * swf::kTwipsPerPixel, t.dy() * swf::kTwipsPerPixel));
}

// An id of 0 means no new character: the one already at this depth is moved.
swf::PlaceObject placeBy(std::uint16_t depth, std::uint16_t id, const QTransform& t,
                         std::optional<swf::ColorTransform> color) {
    swf::PlaceObject po;
    po.version = 2;
    po.depth = depth;
    po.move = id == 0;
    if (id) po.characterId = id;
    po.matrix = toMatrix(t);
    po.colorTransform = color;
    return po;
}

Frames animate(const Boxer& boxer, const std::vector<Key>& keys, int count) {
    const std::vector<Part>& parts = boxer.rig.parts;
    // Parts take consecutive depths and must end below those kept for effects.
    if (kFirstPartDepth + parts.size() > kFirstEffectDepth) throw std::logic_error("a rig of too many parts");
    Frames frames(count);
    std::vector<std::uint16_t> shown(parts.size(), 0);
    std::vector<swf::Matrix> last(parts.size());
    for (int f = 1; f <= count; ++f) {
        Pose pose = poseAt(boxer.rig, keys, f);
        const std::vector<QTransform> drawn = solve(boxer.rig, pose);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto depth = static_cast<std::uint16_t>(kFirstPartDepth + i);
            const int look = pose[parts[i].name].look;
            if (look >= int(boxer.shapes[i].size()))
                throw std::logic_error("rig part " + parts[i].name + " has no look " + std::to_string(look));
            // A negative look hides the part.
            const std::uint16_t id = look < 0 ? 0 : boxer.shapes[i][static_cast<std::size_t>(look)];
            const swf::Matrix m = toMatrix(drawn[i]);
            // A changed drawing needs a removal before the new placement; an unchanged one needs
            // at most a move. Matrices are compared after conversion, so a shift too small for the
            // SWF format writes nothing.
            if (id != shown[i]) {
                if (shown[i]) frames[f].emplace_back(removeAt(depth));
                if (id) frames[f].emplace_back(placeBy(depth, id, drawn[i]));
            } else if (id && !(m == last[i])) {
                frames[f].emplace_back(placeBy(depth, 0, drawn[i]));
            }
            shown[i] = id;
            last[i] = m;
        }
    }
    return frames;
}

}  // namespace kestrimo::assets::rig
