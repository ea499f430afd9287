// The effect clips' drawings: the count display's backing, the mash gauge,
// the moving backdrop and the super cut-in, from the pictures of
// effect_pictures.h. The structure they fill is in effects_layout.cpp.
#include <algorithm>
#include <cmath>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/fight/effect_pictures.h"
#include "assets/fight/layout.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "game/characters.h"
#include "game/fight/effects_frames.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;

namespace {

void defineCountDisplay(Dictionary& dict) {
    const std::uint16_t backing = pictures::countBacking(dict);
    dict.add(sprite(layoutOf(ch::kCountDigits), Frames(1)));
    const TimelineLayout& display = layoutOf(ch::kCountDisplay);
    dict.add(sprite(display, Frames(display.frameCount), {{count_display::kBacking, backing}}));
}

void defineMashGauge(Dictionary& dict) {
    using namespace mash_gauge;
    const double w = -2 * kBarLeft, h = kBarHeight;
    const QRectF barArea(kBarLeft, -h / 2, w, h);
    const std::uint16_t frame = pictures::mashFrame(dict, barArea);
    const std::uint16_t bar = pictures::mashBar(dict, barArea);
    const std::uint16_t cover = pictures::mashCover(dict, barArea);
    const std::uint16_t label = pictures::mashLabel(dict);
    // The mask's picture: the bar's area from the mask's origin rightwards.
    const std::uint16_t maskShape = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0, -h / 2, w, h));
    });
    dict.add(stillSprite(ch::kMashGaugeMask, maskShape));
    const std::uint16_t labelClip = dict.newId();
    Frames labelFrames(1);
    labelFrames[1] = {place({.depth = 1, .id = label, .y = -h - 6})};
    dict.add(sprite(labelClip, labelFrames));
    const TimelineLayout& gauge = layoutOf(ch::kMashGauge);
    dict.add(
        sprite(gauge, Frames(gauge.frameCount), {{kFrame, frame}, {kBar, bar}, {kCover, cover}, {kLabel, labelClip}}));
}

// The moving backdrop: a wide band of light comes in white, greys into its
// own colours and drifts left; three streaks cross it at three heights;
// at the end the band narrows away. Arena x = local x - 234.55.
void defineBackdrop(Dictionary& dict) {
    namespace bf = game::backdrop_frames;
    const std::uint16_t bandShape = pictures::backdropBand(dict);
    const std::uint16_t band = dict.newId();
    dict.add(stillSprite(band, bandShape));
    const std::uint16_t streakShape = pictures::backdropStreak(dict);
    const std::uint16_t streak = dict.newId();
    dict.add(stillSprite(streak, streakShape));
    const TimelineLayout& layout = layoutOf(ch::kBackdrop);
    Frames frames(layout.frameCount);
    auto bandX = [](int f) { return 200 - 1.5 * (f - bf::kRun); };
    frames[bf::kRun] = {place({.depth = 1, .id = band, .x = bandX(bf::kRun), .color = tint(256, 255)})};
    frames[3] = {moveTo(1, bandX(3), 0, 1, 1, tint(256, 128))};
    for (int f = 4; f <= 80; ++f) frames[f].emplace_back(moveTo(1, bandX(f), 0));
    const double narrow[] = {0.66, 0.33, 0.05};  // frames 81 to 83
    for (int f = 81; f <= 83; ++f) {
        const double s = narrow[f - 81];
        frames[f].emplace_back(moveTo(1, bandX(f), 150 * (1 - s), 1, s));
    }
    // Streaks: from the stage's right edge across to past its left edge.
    struct Run {
        std::uint16_t depth;
        int from, to;
        double y;
    };
    const Run runs[] = {{2, 4, 46, 80}, {3, 12, 63, 220}, {4, 30, 79, 150}};
    for (const Run& r : runs) {
        const double right = 880, left = -200;
        for (int f = r.from; f < r.to; ++f) {
            const double x = right + (left - right) * (f - r.from) / double(r.to - 1 - r.from);
            frames[f].emplace_back(f == r.from ? place({.depth = r.depth, .id = streak, .x = x, .y = r.y})
                                               : moveTo(r.depth, x, r.y));
        }
        frames[r.to].emplace_back(removeAt(r.depth));
    }
    frames[bf::kLast].emplace_back(removeAt(1));
    dict.add(sprite(layout, frames));
}

// The cut-in, placed at 351.95, 240, so the stage runs from -351.95 to
// 288.05 across and -240 to 240 down: a band sweeps in from the right and
// spans the stage; the player's close-up flashes in on its black backing
// with the move's name beside it; a streak stretches across, a burst grows
// and fades, a flash; then one picture of the whole slides off to the left,
// narrowing and darkening.
void defineSuperCutIn(Dictionary& dict) {
    const std::uint16_t band = pictures::cutInBand(dict);
    const std::uint16_t backing = pictures::cutInBacking(dict);
    const std::uint16_t closeUpShape = pictures::cutInCloseUp(dict);
    const std::uint16_t closeUp = dict.newId();
    dict.add(stillSprite(closeUp, closeUpShape));
    const std::uint16_t caption = pictures::cutInCaption(dict);
    const std::uint16_t streak = dict.newId();
    dict.add(stillSprite(streak, pictures::cutInStreak(dict)));
    const std::uint16_t burst = dict.newId();
    dict.add(stillSprite(burst, pictures::cutInBurst(dict)));
    const std::uint16_t flash = pictures::cutInFlash(dict, false), paleFlash = pictures::cutInFlash(dict, true);

    const double centre = -31.95;  // the stage's middle
    const double faceX = -150, captionX = 100;
    // One picture of the whole, for the slide away.
    const std::uint16_t whole = dict.newId();
    Frames wholeFrames(1);
    wholeFrames[1] = {place({.depth = 1, .id = band, .x = 0}), place({.depth = 2, .id = backing, .x = faceX - centre}),
                      place({.depth = 3, .id = closeUp, .x = faceX - centre}),
                      place({.depth = 4, .id = caption, .x = captionX - centre})};
    dict.add(sprite(whole, wholeFrames));

    const TimelineLayout& layout = layoutOf(ch::kSuperCutIn);
    Frames frames(layout.frameCount);
    // From the start (frame 2) to 7: in from the right, widening until it
    // spans the stage.
    namespace sf = game::super_frames;
    const double bandX[] = {400, 250, 120, 40, 0, centre};
    const double bandSX[] = {0.1, 0.35, 0.6, 0.8, 0.95, 1};
    const double bandSY[] = {0.15, 0.35, 0.6, 0.8, 0.95, 1};
    frames[sf::kStart] = {place({.depth = 1, .id = band, .x = bandX[0], .scaleX = bandSX[0], .scaleY = bandSY[0]})};
    for (int f = sf::kStart + 1; f <= 7; ++f)
        frames[f] = {moveTo(1, bandX[f - sf::kStart], 0, bandSX[f - sf::kStart], bandSY[f - sf::kStart])};
    frames[7].emplace_back(place({.depth = 3, .id = closeUp, .x = faceX, .color = alpha(164)}));
    frames[8] = {place({.depth = 2, .id = backing, .x = faceX}), moveTo(3, faceX, 0, 1, 1, alpha(256)),
                 place({.depth = 4, .id = caption, .x = captionX})};
    // The streak, 9 to 13, stretching across.
    frames[9].emplace_back(place({.depth = 5, .id = streak, .x = centre, .y = 62}));
    const double stretch[] = {4, 9, 14, 20};
    for (int f = 10; f <= 13; ++f) frames[f].emplace_back(moveTo(5, centre, 62, stretch[f - 10], 1));
    frames[16].emplace_back(removeAt(5));
    // The burst, 12 to 19, growing and fading; gone on 20.
    frames[12].emplace_back(place({.depth = 6, .id = burst, .x = captionX, .y = 0}));
    for (int f = 13; f <= 19; ++f) {
        const double s = 1 + 2.8 * (f - 12) / 7.0;
        frames[f].emplace_back(moveTo(6, captionX, 0, s, s, alpha(256 - 34 * (f - 12))));
    }
    frames[20].emplace_back(removeAt(6));
    // The flash on 13 and 14.
    frames[13].emplace_back(place({.depth = 7, .id = flash, .x = centre}));
    frames[14].emplace_back(removeAt(7));
    frames[14].emplace_back(place({.depth = 7, .id = paleFlash, .x = centre}));
    frames[15].emplace_back(removeAt(7));
    // 23: the whole as one picture; 24 to 28 it slides left, narrows and darkens.
    frames[23] = {removeAt(1), removeAt(2), removeAt(3), removeAt(4), place({.depth = 1, .id = whole, .x = centre})};
    for (int f = 24; f <= 28; ++f) {
        const double k = (f - 23) / 5.0;
        frames[f] = {
            moveTo(1, centre - 260 * k, 0, std::max(0.02, 1 - k), 1, tint(static_cast<int>(256 * (1 - k)), 0))};
    }
    frames[sf::kToCombo] = {removeAt(1)};
    dict.add(sprite(layout, frames));
}

}  // namespace

void defineEffects(Dictionary& dict) {
    for (std::uint16_t id : {ch::kHitTrigger, ch::kCountTrigger, ch::kBellTrigger}) {
        const TimelineLayout& layout = layoutOf(id);
        dict.add(sprite(layout, Frames(layout.frameCount)));
    }
    defineCountDisplay(dict);
    defineMashGauge(dict);
    defineBackdrop(dict);
    defineSuperCutIn(dict);
}

}  // namespace kestrimo::assets::fight
