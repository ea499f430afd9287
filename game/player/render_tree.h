// What the player hands to a drawing adapter once a tick: the visible display
// tree, reduced to what drawing needs. Plain data, no Qt, so the core can fill
// it and any painter can draw it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::player {

// An affine transform in the format's convention, translation in twips:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const Transform&) const = default;
};

// Colour transform as multipliers (1.0 = unchanged) and additions (0-255 scale),
// applied per channel: out = clamp(in * mult + add).
struct ColorXform {
    double rMult = 1, gMult = 1, bMult = 1, aMult = 1;
    double rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
    bool operator==(const ColorXform&) const = default;
};

// One placed object. Children are in ascending depth order; a node draws its
// own character (if any) and then its children. Transforms and colour
// transforms are local: each applies on top of its parent's.
struct RenderNode {
    std::uint16_t characterId = 0;  // a shape to draw; 0 for a container (sprite, button, root)
    std::uint16_t depth = 0;
    // Non-zero: this node is a mask; it is not drawn, and the siblings above it
    // with depth <= clipDepth show only inside its shape.
    std::uint16_t clipDepth = 0;
    Transform transform;
    ColorXform color;
    std::vector<swf::Filter> filters;  // applied to the node drawn as a whole
    std::vector<RenderNode> children;
};

}  // namespace kestrimo::player
