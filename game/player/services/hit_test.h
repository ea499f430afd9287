// Is a point inside a shape? Used for buttons' hit areas and for clip
// hit tests. Coordinates are in the shape's own space, in twips.
#pragma once

#include "game/player/swf/types.h"

namespace kestrimo::player {

enum class HitArea {
    Fills,            // inside a filled area only
    FillsAndStrokes,  // also within half a line's width of a drawn line
};

// A point is inside a fill when a ray from it crosses an odd number of edges
// that have a fill on exactly one side (fill0 set xor fill1 set): an edge
// between two fills of one shape is no boundary, and a hole's edge is. Curves
// are flattened to short straight pieces. A point outside the shape's
// declared bounds never hits.
bool hitTestShape(const swf::DefineShape& shape, double xTwips, double yTwips, HitArea area = HitArea::Fills);

}  // namespace kestrimo::player
