// The introduction's drawings: the ray background, the flashing rays, the
// portraits and the VS emblem with the fight button. The structure they fill
// is in screens_layout.cpp.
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
    codeShape(
        dict,
        [](QPainter& p) {
            const QRectF area(0, 0, 662, 480);
            paintRays(p, area, QPointF(331, 240), 28, 0, QColor(0xFF, 0xE1, 0x4A), QColor(0xFF, 0xB4, 0x1E));
            // A hot white-yellow core behind the emblem, orange at the corners.
            QRadialGradient heat(QPointF(331, 240), 420);
            heat.setColorAt(0, QColor(255, 255, 230, 200));
            heat.setColorAt(0.3, QColor(255, 240, 150, 60));
            heat.setColorAt(0.75, QColor(255, 150, 30, 0));
            heat.setColorAt(1, QColor(232, 80, 20, 120));
            p.setBrush(heat);
            p.drawRect(area);
        },
        ch::kIntroBackground);
    const std::uint16_t raysA = codeShape(dict, [](QPainter& p) {
        paintRays(p, QRectF(0, 0, 655, 484), QPointF(327, 242), 12, 0, QColor(255, 255, 255, 75), Qt::transparent);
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
    const std::uint16_t shadow = floorShadow(dict);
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
        portrait[f].emplace_back(place({.depth = 2,
                                        .id = opponents::definePortrait(dict, f),
                                        .x = s.x,
                                        .y = s.y,
                                        .scaleX = s.scale,
                                        .scaleY = s.scale}));
    }
    portrait[3].emplace_back(removeAt(1));
    dict.add(sprite(portraitLayout, portrait));
    // The player's portrait and the strip that slides both in are structure alone.
    dict.add(sprite(layoutOf(ch::kPlayerPortrait), Frames(1)));
    dict.add(sprite(layoutOf(ch::kPortraitStrip), Frames(layoutOf(ch::kPortraitStrip).frameCount)));

    // The VS emblem zooms in white, settles, and the fight button appears.
    // The emblem, 323.5 x 266.6 from its top left: a red-orange star with a
    // gold rim and chrome letters.
    const QSizeF emblemSize(323.5, 266.6);
    LetteringStyle chrome;
    chrome.fill = {{0, Qt::white},
                   {0.47, QColor(0xE4, 0xF2, 0xFF)},
                   {0.53, QColor(0x6F, 0xA8, 0xE8)},
                   {1, QColor(0x9F, 0xD4, 0xFF)}};
    chrome.slant = -0.14;
    chrome.outline = 1.0 / 11;
    chrome.shadowOffset = QPointF(4, 4);
    chrome.halo = Qt::white;
    chrome.haloWidth = 2;
    const std::uint16_t vsLetters = styledLettering(dict, QStringLiteral("VS"), 110, chrome, QSizeF(200, 120));
    const std::uint16_t star = codeShape(dict, [emblemSize](QPainter& p) {
        const QPointF c(emblemSize.width() / 2, emblemSize.height() / 2);
        const double rx = emblemSize.width() / 2 - 2, ry = emblemSize.height() / 2 - 2;
        QPainterPath burst;
        const int spikes = 14;
        for (int i = 0; i < 2 * spikes; ++i) {
            const double a = i * M_PI / spikes - M_PI / 2;
            const double k = i % 2 ? 0.7 : (i % 4 == 0 ? 1.0 : 0.9);
            const QPointF pt = c + QPointF(rx * k * std::cos(a), ry * k * std::sin(a));
            if (i == 0)
                burst.moveTo(pt);
            else
                burst.lineTo(pt);
        }
        burst.closeSubpath();
        const QLinearGradient gold = goldGradient(QPointF(0, 0), QPointF(0, emblemSize.height()));
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(gold);
        p.drawPath(burst);
        const QPainterPath inner =
            QTransform().translate(c.x(), c.y()).scale(0.86, 0.86).translate(-c.x(), -c.y()).map(burst);
        QRadialGradient red(c - QPointF(30, 30), rx);
        red.setColorAt(0, QColor(0xFF, 0x7A, 0x3A));
        red.setColorAt(0.6, QColor(0xE8, 0x32, 0x1E));
        red.setColorAt(1, QColor(0x9E, 0x14, 0x28));
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(red);
        p.drawPath(inner);
        // The lower right in the cel shadow.
        QPainterPath shadowSide;
        shadowSide.moveTo(c + QPointF(rx, -ry * 0.6));
        shadowSide.lineTo(c + QPointF(rx, ry));
        shadowSide.lineTo(c + QPointF(-rx, ry));
        shadowSide.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x2A, 0x6E, 70));
        p.drawPath(inner.intersected(shadowSide));
        QRadialGradient shine(c - QPointF(55, 55), 70);
        shine.setColorAt(0, QColor(255, 255, 255, 110));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(shine);
        p.drawPath(inner);
    });
    const std::uint16_t emblem = dict.newId();
    Frames emblemFrames(1);
    emblemFrames[1] = {place({.depth = 1, .id = star}),
                       place({.depth = 2, .id = vsLetters, .x = emblemSize.width() / 2, .y = emblemSize.height() / 2})};
    dict.add(sprite(emblem, emblemFrames));
    dict.add(plateButton(dict, ch::kFightButton,
                         {.size = QSizeF(118, 44),
                          .light = QColor(0x4A, 0xAE, 0xFF),
                          .dark = QColor(0x16, 0x50, 0xC8),
                          .caption = QStringLiteral("开始游戏"),
                          .captionPixels = 22,
                          .shadowScale = 1.21,
                          .downGlow = QColor(255, 255, 255),
                          .downBlur = 26},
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
