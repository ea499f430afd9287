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
#include "assets/shell/layout.h"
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

    // Opponent portrait: one frame per level, each the opponent of that
    // level in its idle loop, as it stands in the ring; the first two over
    // a shadow.
    const std::uint16_t shadow = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x2A, 0x6E, 90));
        p.drawEllipse(QPointF(0, 0), 80, 14);
    });
    struct Stand {
        double x, y, scale, floor;
    };
    // Where each opponent's clip origin goes, and its size, so that each
    // stands whole right of the emblem; `floor`: where its feet are.
    constexpr Stand kStands[] = {{90, 73, 1.0, 281}, {90, 128, 0.95, 343}, {90, 120, 1.1, 274}, {90, 67, 0.75, 307}};
    const TimelineLayout& portraitLayout = layoutOf(ch::kOpponentPortrait);
    Frames portrait(portraitLayout.frameCount);
    portrait[1].emplace_back(place({.depth = 1, .id = shadow, .x = kStands[0].x, .y = kStands[0].floor}));
    portrait[2].emplace_back(moveTo(1, kStands[1].x, kStands[1].floor));
    for (int f = 1; f <= 4; ++f) {
        const Stand& s = kStands[f - 1];
        if (f > 1) portrait[f].emplace_back(removeAt(2));
        portrait[f].emplace_back(
            place({.depth = 2, .id = opponents::definePortrait(dict, f), .x = s.x, .y = s.y, .scaleX = s.scale, .scaleY = s.scale}));
    }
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
    const std::uint16_t placeholder = placeholderShape(dict);
    // Frame 1 off the stage; from frame 2 the structure zooms the emblem in
    // and places the fight button.
    namespace vf = game::vs_burst_frames;
    const TimelineLayout& vsLayout = layoutOf(ch::kVsBurst);
    Frames vs(vsLayout.frameCount);
    vs[vf::kHidden].emplace_back(place({.depth = 1, .id = placeholder, .x = -300, .y = -300}));
    vs[vf::kEmblem].emplace_back(removeAt(1));
    dict.add(sprite(vsLayout, vs, {{vs_burst::kEmblem, emblem}}));
}

}  // namespace kestrimo::assets::shell
