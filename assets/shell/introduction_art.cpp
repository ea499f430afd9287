// The introduction's drawings: the ray background, the flashing rays, the
// portraits and the VS emblem with the fight button. The structure they fill
// is in layout.cpp.
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "game/characters.h"
#include "game/shell/vs_burst_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;

namespace {

// Rays from `centre` filling `area`, alternating two colours.
void paintRays(QPainter& p, QRectF area, QPointF centre, int count, double turn, QColor ray, QColor back) {
    p.setPen(Qt::NoPen);
    if (back.alpha() > 0) {
        p.setBrush(back);
        p.drawRect(area);
    }
    p.setBrush(ray);
    const double reach = std::hypot(area.width(), area.height());
    QPainterPath bounds;
    bounds.addRect(area);
    for (int i = 0; i < count; ++i) {
        const double a0 = (i + turn) * 2 * M_PI / count, a1 = a0 + M_PI / count;
        QPainterPath wedge(centre);
        wedge.lineTo(centre + reach * QPointF(std::cos(a0), std::sin(a0)));
        wedge.lineTo(centre + reach * QPointF(std::cos(a1), std::sin(a1)));
        wedge.closeSubpath();
        p.drawPath(wedge.intersected(bounds));
    }
}

}  // namespace

void defineIntroduction(Dictionary& dict) {
    codeShape(dict, [](QPainter& p) {
        paintRays(p, QRectF(0, 0, 662, 480), QPointF(331, 240), 24, 0, QColor(255, 236, 80), QColor(255, 190, 30));
    }, ch::kIntroBackground);
    const std::uint16_t raysA = codeShape(dict, [](QPainter& p) {
        paintRays(p, QRectF(0, 0, 655, 484), QPointF(327, 242), 12, 0, QColor(255, 255, 255, 70), Qt::transparent);
    });
    const std::uint16_t raysB = codeShape(dict, [](QPainter& p) {
        paintRays(p, QRectF(0, 0, 655, 484), QPointF(327, 242), 12, 0.5, QColor(255, 255, 255, 70), Qt::transparent);
    });
    const TimelineLayout& raysLayout = layoutOf(ch::kFlashingRays);
    Frames rays(raysLayout.frameCount);
    rays[1].emplace_back(place({.depth = 1, .id = raysA}));
    rays[5].emplace_back(removeAt(1));
    rays[5].emplace_back(place({.depth = 1, .id = raysB}));
    dict.add(sprite(raysLayout, rays));

    // Opponent portrait: one frame per level, each opponent in its own colours.
    const std::uint16_t opponent = svgShape(dict, "opponent.svg");
    const std::uint16_t shadow = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawEllipse(QPointF(0, 0), 70, 12);
    });
    const auto colours = opponents::colours();
    const TimelineLayout& portraitLayout = layoutOf(ch::kOpponentPortrait);
    Frames portrait(portraitLayout.frameCount);
    portrait[1].emplace_back(place({.depth = 1, .id = shadow, .x = 80, .y = 330}));
    portrait[1].emplace_back(place({.depth = 2, .id = opponent, .x = 80, .y = 190, .scaleX = 1.3, .scaleY = 1.3, .color = colours[0]}));
    for (int f = 2; f <= 4; ++f) portrait[f].emplace_back(moveTo(2, 80, 190, 1.3, 1.3, colours[static_cast<std::size_t>(f - 1)]));
    portrait[3].emplace_back(removeAt(1));
    dict.add(sprite(portraitLayout, portrait));
    // The player's portrait and the strip that slides both in are structure alone.
    dict.add(sprite(layoutOf(ch::kPlayerPortrait), Frames(1)));
    dict.add(sprite(layoutOf(ch::kPortraitStrip), Frames(layoutOf(ch::kPortraitStrip).frameCount)));

    // The VS emblem zooms in white, settles, and the fight button appears.
    const std::uint16_t vsLetters = dict.newId();
    const auto steel = twoTone(QLinearGradient(0, -40, 0, 40), Qt::white, QColor(150, 200, 255));
    letteringShape(dict, QStringLiteral("VS"), 110, QBrush(steel), QColor(20, 20, 80), vsLetters);
    const std::uint16_t burst = svgShape(dict, "vs_emblem.svg");
    const std::uint16_t emblem = dict.newId();
    Frames emblemFrames(1);
    emblemFrames[1] = {place({.depth = 1, .id = burst}), place({.depth = 2, .id = vsLetters, .x = 161.75, .y = 133.3})};
    dict.add(sprite(emblem, emblemFrames));
    dict.add(plateButton(dict, ch::kFightButton,
                         {QSizeF(118, 44), QColor(90, 170, 255), QColor(20, 70, 190), QStringLiteral("开始游戏"), 22, {}},
                         onRelease(player::KeyCode::Space)));
    struct Step { double x, y, scale; int mult, add; };
    const Step steps[] = {{-485.25, -399.9, 4.0, 0, 255}, {-313.3, -258.25, 2.937, 0, 255},
                          {-141.2, -116.45, 1.873, 0, 255}, {30.8, 25.35, 0.81, 0, 255},
                          {4.75, 3.9, 0.971, 64, 191}, {-10.9, -9.0, 1.068, 102, 153},
                          {-16.15, -13.35, 1.1, 115, 140}, {-8.0, -6.7, 1.05, 162, 93},
                          {0, 0, 1.0, 209, 47}, {8.1, 6.65, 0.95, 256, 0},
                          {4.55, 3.7, 0.972, 256, 0}, {0.95, 0.75, 0.994, 256, 0}, {0, 0, 1.0, 256, 0}};
    const std::uint16_t placeholder = placeholderShape(dict);
    // Frame 1 off the stage; 2 to the fight button's frame the emblem zooms
    // in and settles (the fight button's place is structure).
    const TimelineLayout& vsLayout = layoutOf(ch::kVsBurst);
    Frames vs(vsLayout.frameCount);
    vs[1].emplace_back(place({.depth = 1, .id = placeholder, .x = -300, .y = -300}));
    vs[2].emplace_back(removeAt(1));
    vs[2].emplace_back(place({.depth = 2, .id = emblem, .x = steps[0].x, .y = steps[0].y, .scaleX = steps[0].scale,
                              .scaleY = steps[0].scale, .color = tint(steps[0].mult, steps[0].add)}));
    for (int f = 3; f <= game::vs_burst_frames::kFightButton; ++f) {
        const Step& s = steps[f - 2];
        vs[f].emplace_back(moveTo(2, s.x, s.y, s.scale, s.scale, tint(s.mult, s.add)));
    }
    dict.add(sprite(vsLayout, vs));
}

}  // namespace kestrimo::assets::shell
