// The small effects the boxers' clips share: the guard flash (a ring that
// grows and fades and eight sparks for one frame), the impact burst over a
// face, the ring of stars over a dazed head, the speed arc of a big blow and
// the flame trail of the heaviest swing. Drawn in code, defined once, placed
// by the clips at their own depths.
#pragma once

#include <QPointF>

#include <cstdint>
#include <functional>

#include "assets/art_kit.h"
#include "assets/timeline.h"

namespace kestrimo::assets::effects {

struct Shapes {
    std::uint16_t ring = 0;      // unit circle band, radius 20
    std::uint16_t spark = 0;     // a four-point star, 10 across
    std::uint16_t burst = 0;     // a jagged white-yellow burst, 48 across
    std::uint16_t starRing = 0;  // sprite: stars circling, 8 frames, loops
    std::uint16_t swirlEye = 0;  // a spiral, 10 across
    std::uint16_t speedArc = 0;  // a white arc of motion lines, 80 across
    std::uint16_t flame = 0;     // a flame streak along +x, 120 long
    std::uint16_t panel = 0;     // a translucent guard panel, 60 x 72, centred
    std::uint16_t flash = 0;     // bitmap 247 shown 55 x 54, centred
};

Shapes define(Dictionary& dict);

// The guard flash: on `frame` the flash of light and the ring at small size
// with eight sparks around `centre`; over the next five frames the light and
// the ring grow while their opacity steps down to nothing; they are removed
// after. With `panel`, a translucent panel stands behind them for the first
// frames. Uses depths `depth` (panel), `depth` + 1 (light), `depth` + 2
// (ring) and `depth` + 3 (sparks, placed as one sprite).
void guardFlash(Frames& frames, const Shapes& s, Dictionary& dict, std::uint16_t depth, int frame, QPointF centre,
                double size, bool panel = false);

// Where an effect stands on each frame (riding on a moving head, or still).
using Track = std::function<QPointF(int frame)>;

// The impact burst at `at`, placed on `from`, shrinking and fading to `to`,
// then removed.
void impactBurst(Frames& frames, const Shapes& s, std::uint16_t depth, int from, int to, const Track& at, double size);

// Places `id` at `at` on frame 1 and keeps it there, frame by frame, for
// the whole clip (moved only on frames where `at` changes).
void ride(Frames& frames, std::uint16_t depth, std::uint16_t id, const Track& at, double scale);

// The ring of stars, riding on `at` for the whole clip.
void starRing(Frames& frames, const Shapes& s, std::uint16_t depth, const Track& at, double scale);

// One shape at `depth` from `from` to `to` (inclusive), placed by
// translation, scale, rotation and opacity that the frame picks.
struct Look {
    QPointF at;
    double scaleX = 1, scaleY = 1, rotation = 0;
    int alpha = 256;  // of 256
};
void placeOver(Frames& frames, std::uint16_t depth, std::uint16_t id, int from, int to,
               const std::function<Look(int frame)>& look);

}  // namespace kestrimo::assets::effects
