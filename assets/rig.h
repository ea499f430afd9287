// Cut-out animation: a boxer is a rig of drawn parts (head, torso, arms,
// gloves, legs), each an SVG file whose view-box origin is the joint it
// turns about. A move is a table of key poses, one angle, offset and scale
// per part, eased between the keys; each frame of the move's clip then
// places every part by its matrix. The drawings are defined once and shared
// by every clip of the boxer, so a clip costs a few matrices a frame.
#pragma once

#include <QPointF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/art_kit.h"
#include "assets/timeline.h"

namespace kestrimo::assets::rig {

struct Part {
    std::string name;
    std::string parent;  // empty: the clip's own origin
    // Where this part's origin sits in its parent's drawing, at rest.
    QPointF joint;
    // The drawings it can show (SVG files under the art folder); a pose
    // picks one by index, the first unless it says otherwise.
    std::vector<QString> looks;
    // Drawn mirrored left to right (one drawing serves both sides).
    bool mirrored = false;
};

// Parts in drawing order: the first is drawn at the back. `base` places the
// whole figure in its clip (its size and where its origin stands), so a
// boxer's drawings keep their own units.
struct Rig {
    std::vector<Part> parts;
    QTransform base;
};

// How one part stands in a pose, relative to its rest place in its parent:
// turned by `rot` degrees (clockwise on the stage), moved by (dx, dy) in the
// parent's drawing, and its own drawing scaled by (sx, sy). Scale is not
// handed down: a foreshortened forearm moves its glove's joint closer but
// leaves the glove its own size. `look` picks the drawing; -1 hides the part.
struct Joint {
    double rot = 0, dx = 0, dy = 0, sx = 1, sy = 1;
    int look = 0;
};

// Parts not named stand at rest.
using Pose = std::map<std::string, Joint>;

// `base` with the parts of `over` replacing its own.
Pose with(Pose base, const Pose& over);

enum class Ease {
    Linear,
    In,     // slow start, fast arrival: the strike of a punch
    Out,    // fast start, slow arrival: settling, recovery
    InOut,  // both: a bob, a sway
    Snap,   // jumps on the key's frame: a look change, a hit
    Back,   // overshoots a little and settles: follow-through
};

struct Key {
    int frame;  // from 1
    Pose pose;
    Ease ease = Ease::InOut;  // how the motion arrives at this key
};

// A part's pose at `frame` in a table of keys sorted by frame: held before
// the first key and after the last.
Joint jointAt(const std::vector<Key>& keys, const std::string& part, int frame);

// The drawn matrix of every part of `rig` in `pose`, in the clip's pixels,
// in the rig's drawing order.
std::vector<QTransform> solve(const Rig& rig, const Pose& pose);

// Every part's joint at `frame` of a table of keys.
Pose poseAt(const Rig& rig, const std::vector<Key>& keys, int frame);

// Where a point that sits on `part` moves to: `restPoint` is where it is
// (in the clip's pixels) with every part at rest, and the answer is where it
// is at `frame` of `keys`, so an effect can ride on a head as it moves.
QPointF follow(const Rig& rig, const std::vector<Key>& keys, const std::string& part, QPointF restPoint, int frame);

// Turns a two-part limb so that the joint at its end (the joint of `end` in
// `lower`) lands on `target`, given in the drawing of `upper`'s parent; the
// middle joint bends to the left of the line from root to target when
// `bend` is +1, to the right when -1. The lengths follow the parts' sy in
// `pose`; a target out of reach is approached along the same line. Other
// fields of the two joints are kept.
void reach(const Rig& rig, Pose& pose, const std::string& upper, const std::string& lower, const std::string& end,
           QPointF target, int bend);

// A rig whose drawings are in the dictionary (each file defined at its
// first use and shared by every boxer and clip that uses it).
struct Boxer {
    Rig rig;
    std::vector<std::vector<std::uint16_t>> shapes;  // per part, per look
};
Boxer defineBoxer(Dictionary& dict, Rig rig);

// The first depth the rig's parts take (one depth a part, in drawing
// order); depths below it and from kFirstEffectDepth on are free for
// effects drawn behind or over the boxer.
inline constexpr std::uint16_t kFirstPartDepth = 10;
inline constexpr std::uint16_t kFirstEffectDepth = 60;

// The frames of a clip of `count` frames posing `boxer` by `keys`: frame 1
// places every shown part, later frames move only what changed.
Frames animate(const Boxer& boxer, const std::vector<Key>& keys, int count);

// A matrix from stage pixels (what QTransform holds) to the SWF form.
swf::Matrix toMatrix(const QTransform& t);
// Places `id` at `depth` by `t`; a move of what stands there when `id` is 0.
swf::PlaceObject placeBy(std::uint16_t depth, std::uint16_t id, const QTransform& t,
                         std::optional<swf::ColorTransform> color = {});

}  // namespace kestrimo::assets::rig
