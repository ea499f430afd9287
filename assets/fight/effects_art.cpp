// The effect clips' drawings: the count display's backing, the mash gauge,
// the moving backdrop and the super cut-in. Simple first drawings; the
// structure they fill is in effects_layout.cpp.
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/fight/layout.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "game/characters.h"
#include "game/fight/effects_frames.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;

namespace {

void defineCountDisplay(Dictionary& dict) {
    const std::uint16_t backing = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(QColor(255, 230, 150), 3));
        p.setBrush(QColor(20, 10, 30, 200));
        p.drawEllipse(QPointF(0, 0), 48, 40);
    });
    dict.add(sprite(layoutOf(ch::kCountDigits), Frames(1)));
    const TimelineLayout& display = layoutOf(ch::kCountDisplay);
    dict.add(sprite(display, Frames(display.frameCount), {{count_display::kBacking, backing}}));
}

void defineMashGauge(Dictionary& dict) {
    using namespace mash_gauge;
    const double w = -2 * kBarLeft, h = kBarHeight;
    const QRectF barArea(kBarLeft, -h / 2, w, h);
    const std::uint16_t frame = codeShape(dict, [&](QPainter& p) {
        p.setPen(QPen(QColor(255, 230, 150), 2));
        p.setBrush(QColor(30, 20, 40));
        p.drawRoundedRect(barArea.adjusted(-6, -6, 6, 6), 6, 6);
    });
    const std::uint16_t bar = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(twoTone(QLinearGradient(barArea.topLeft(), barArea.topRight()), QColor(40, 160, 255),
                           QColor(140, 255, 255)));
        p.drawRect(barArea);
    });
    const std::uint16_t cover = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(QRectF(barArea.topLeft(), QSizeF(w, h / 2)));
    });
    const std::uint16_t label = letteringShape(dict, QStringLiteral("SPACE"), 14, QBrush(Qt::white), QColor(0, 40, 90));
    // The mask's picture: the bar's area from the mask's origin rightwards.
    const std::uint16_t maskShape = codeShape(dict, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0, -h / 2, w, h));
    });
    dict.add(stillSprite(ch::kMashGaugeMask, maskShape));
    const std::uint16_t labelClip = dict.newId();
    Frames labelFrames(1);
    labelFrames[1] = {place({.depth = 1, .id = label, .y = -h - 4})};
    dict.add(sprite(labelClip, labelFrames));
    const TimelineLayout& gauge = layoutOf(ch::kMashGauge);
    dict.add(sprite(gauge, Frames(gauge.frameCount),
                    {{kFrame, frame}, {kBar, bar}, {kCover, cover}, {kLabel, labelClip}}));
}

// A wide band of light drifting left behind the boxers.
void defineBackdrop(Dictionary& dict) {
    const std::uint16_t band = codeShape(dict, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 300);
        g.setColorAt(0, QColor(255, 120, 40, 0));
        g.setColorAt(0.5, QColor(255, 200, 80, 200));
        g.setColorAt(1, QColor(255, 120, 40, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(0, 0, 1100, 300));
    });
    const TimelineLayout& layout = layoutOf(ch::kBackdrop);
    Frames frames(layout.frameCount);
    frames[game::backdrop_frames::kRun] = {place({.depth = 1, .id = band, .x = 300, .color = tint(256, 255)})};
    frames[3] = {moveTo(1, 280, 0, 1, 1, tint(256, 128))};
    for (int f = 4; f < game::backdrop_frames::kLast; ++f) frames[f] = {moveTo(1, 280 - 2.0 * (f - 3), 0, 1, 1, tint(256, 0))};
    frames[game::backdrop_frames::kLast] = {removeAt(1)};
    dict.add(sprite(layout, frames));
}

// The cut-in: a band sweeps in and spans the stage, a burst flashes, and
// the whole slides off to the left, darkening.
void defineSuperCutIn(Dictionary& dict) {
    const std::uint16_t band = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(twoTone(QLinearGradient(0, -90, 0, 90), QColor(255, 230, 80), QColor(200, 40, 0)));
        p.drawRect(QRectF(-400, -90, 800, 180));
    });
    const std::uint16_t burst = codeShape(dict, [](QPainter& p) {
        QPainterPath star;
        for (int k = 0; k < 24; ++k) {
            const double a = k * 3.14159265 / 12, r = (k % 2) ? 30 : 90;
            const QPointF pt(r * std::cos(a), r * std::sin(a));
            if (k == 0) star.moveTo(pt);
            else star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 220));
        p.drawPath(star);
    });
    const TimelineLayout& layout = layoutOf(ch::kSuperCutIn);
    Frames frames(layout.frameCount);
    // The arena places the cut-in at 351.95, 240: the band is centred there.
    frames[2] = {place({.depth = 1, .id = band, .x = 400, .scaleX = 0.1, .scaleY = 0.2})};
    for (int f = 3; f <= 7; ++f) frames[f] = {moveTo(1, 400 - 80.0 * (f - 2), 0, 0.1 + 0.18 * (f - 2), 0.2 + 0.16 * (f - 2))};
    frames[12] = {place({.depth = 2, .id = burst})};
    for (int f = 13; f <= 19; ++f)
        frames[f] = {moveTo(2, 0, 0, 1 + 0.4 * (f - 12), 1 + 0.4 * (f - 12), alpha(256 - 32 * (f - 12)))};
    frames[20] = {removeAt(2)};
    for (int f = 24; f <= 28; ++f)
        frames[f] = {moveTo(1, -60.0 * (f - 23), 0, 1 - 0.2 * (f - 23), 1, tint(256 - 51 * (f - 23), 0))};
    frames[game::super_frames::kToCombo] = {removeAt(1)};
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
