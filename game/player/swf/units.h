// The format's units from plain numbers, rounded to the nearest step:
// twips (1/20 of a pixel) for positions and 16.16 fixed point for scales,
// filter blurs, angles and distances. The writer's callers (the builder, the
// tool) make their records with these.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/player/swf/types.h"

namespace kestrimo::swf {

constexpr std::int32_t kFixed16One = 1 << 16;

inline std::int32_t twips(double pixels) { return static_cast<std::int32_t>(std::lround(pixels * kTwipsPerPixel)); }
inline std::int32_t fixed16(double value) { return static_cast<std::int32_t>(std::lround(value * kFixed16One)); }

// A matrix that scales by (scaleX, scaleY) and then moves to (x, y), in
// pixels; no scale is written when both are 1.
inline Matrix placementMatrix(double x, double y, double scaleX = 1, double scaleY = 1) {
    Matrix m;
    m.scaleX = fixed16(scaleX);
    m.scaleY = fixed16(scaleY);
    m.hasScale = m.scaleX != kFixed16One || m.scaleY != kFixed16One;
    m.translateX = twips(x);
    m.translateY = twips(y);
    return m;
}

}  // namespace kestrimo::swf
