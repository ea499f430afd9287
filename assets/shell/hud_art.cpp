// The HUD's drawings and the announcements': gauges, clock, dial, lamp,
// logo, score, paper overlay; the fight call, the knockout, the game over,
// the round announcement, the result panel and the match music holder. The
// structure they fill is in layout.cpp.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "assets/shell/layout.h"
#include "game/characters.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;

namespace {

void defineGauge(Dictionary& dict) {
    const QRectF fillArea(QPointF(-58.4, -30.65), QPointF(123.95, -2.85));
    const std::uint16_t frame = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(QColor(255, 230, 150), 2));
        p.setBrush(QColor(30, 20, 40));
        p.drawRoundedRect(QRectF(QPointF(-65.4, -36.3), QPointF(131.8, 5.05)), 8, 8);
    });
    auto paintFill = [fillArea](QPainter& p) {
        const auto g = twoTone(QLinearGradient(fillArea.topLeft(), fillArea.topRight()),
                               QColor(255, 60, 30), QColor(255, 220, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(fillArea);
    };
    const std::uint16_t fill = codeShape(dict, paintFill);
    const std::uint16_t gloss = codeShape(dict, [fillArea](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRect(QRectF(fillArea.topLeft(), QSizeF(fillArea.width(), fillArea.height() / 2)));
    });
    // `bar` draws the fill's own shape with its origin at the fill's inner end.
    const std::uint16_t barShape = codeShape(dict, [&](QPainter& p) {
        p.translate(-123.95, 16.75);
        paintFill(p);
    });
    const std::uint16_t bar = dict.newId();
    dict.add(stillSprite(bar, barShape));
    Frames gauge(1);
    gauge[1] = {place({.depth = 1, .id = frame}), place({.depth = 5, .id = fill}), place({.depth = 7, .id = gloss})};
    dict.add(sprite(layoutOf(ch::kEnergyGauge), gauge, {{"bar", bar}}));
}

void defineDial(Dictionary& dict) {
    const std::uint16_t face = codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QRadialGradient(QPointF(0, 0), 70), QColor(90, 40, 120), QColor(30, 10, 50));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), 65, 70);
    });
    const std::uint16_t segments = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            QPainterPath seg;
            const double a0 = 180 + i * 15.0, span = 13.0;
            seg.arcMoveTo(QRectF(-60, -60, 120, 120), -a0);
            seg.arcTo(QRectF(-60, -60, 120, 120), -a0, -span);
            seg.arcTo(QRectF(-40, -40, 80, 80), -(a0 + span), span);
            seg.closeSubpath();
            p.setBrush(QColor::fromHsv(40 - i * 7, 230, 255));
            p.drawPath(seg);
        }
    });
    const std::uint16_t rim = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(QColor(255, 210, 90), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 64, 69);
    });
    // Half a disc: as it turns it uncovers more of the segments.
    const std::uint16_t half = codeShape(dict, [](QPainter& p) {
        QPainterPath d;
        d.moveTo(0, 0);
        d.arcTo(QRectF(-119.5, -115.5, 239, 231), 180, -180);
        d.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(d);
    });
    dict.add(stillSprite(ch::kSuperDialMask, half));
    Frames dial(1);
    dial[1] = {place({.depth = 1, .id = face}), place({.depth = 3, .id = segments}), place({.depth = 6, .id = rim})};
    dict.add(sprite(layoutOf(ch::kSuperDial), dial));
}

void defineReadyLamp(Dictionary& dict) {
    auto flame = [&](double size, QColor tip) {
        return codeShape(dict, [size, tip](QPainter& p) {
            QPainterPath f;
            f.moveTo(0, -size);
            f.cubicTo(size * 0.6, -size * 0.3, size * 0.6, size * 0.5, 0, size * 0.5);
            f.cubicTo(-size * 0.6, size * 0.5, -size * 0.6, -size * 0.3, 0, -size);
            const auto g = twoTone(QRadialGradient(QPointF(0, size * 0.2), size), QColor(255, 255, 200), tip);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(f);
        });
    };
    const std::uint16_t small = flame(12, QColor(255, 120, 0));
    const std::uint16_t bigA = flame(30, QColor(255, 60, 0));
    const std::uint16_t bigB = flame(34, QColor(255, 150, 0));
    const std::uint16_t prompt = letteringShape(dict, QStringLiteral("点击空格键 释放查克拉"), 16,
                                                QBrush(QColor(255, 240, 120)), QColor(120, 0, 0));
    const std::uint16_t loop = dict.newId();
    Frames pulse(6);
    pulse[1] = {place({.depth = 1, .id = bigA}),
                place({.depth = 2, .id = prompt, .x = -65.15, .y = -73.65, .scaleX = 1.167, .scaleY = 1.167})};
    pulse[4] = {removeAt(1), place({.depth = 1, .id = bigB}), moveTo(2, -57.2, -65.7)};
    dict.add(sprite(loop, pulse));
    Frames lamp(layoutOf(ch::kReadyLamp).frameCount);
    lamp[1] = {place({.depth = 1, .id = small})};
    lamp[2] = {removeAt(1), place({.depth = 1, .id = loop})};
    dict.add(sprite(layoutOf(ch::kReadyLamp), lamp));
}

// Lettering that zooms in from 0.1, holds, and zooms out fading (fight call
// and knockout).
swf::DefineSprite zoomAnnouncement(Dictionary& dict, std::uint16_t id, const QString& text,
                                   std::uint16_t placeholder, double frame8Scale) {
    const auto g = twoTone(QLinearGradient(0, -40, 0, 40), QColor(255, 250, 160), QColor(255, 90, 20));
    const std::uint16_t word = letteringShape(dict, text, 96, QBrush(g), QColor(90, 0, 0));
    const std::uint16_t letters = dict.newId();
    dict.add(stillSprite(letters, word));
    // The lettering's scale on frames 2 to 36.
    std::vector<double> scale = {0.1, 0.611, 0.944, 1.1, 0.998, 0.931, frame8Scale, 0.933, 0.967};
    while (scale.size() < 29) scale.push_back(1.0);
    for (double s : {0.951, 0.925, 0.9, 1.443, 1.809, 2.0}) scale.push_back(s);
    const int fade[] = {131, 44, 0};  // frames 34 to 36
    const TimelineLayout& layout = layoutOf(id);
    Frames frames(layout.frameCount);
    frames[1].emplace_back(place({.depth = 1, .id = placeholder, .x = -400, .y = -400}));
    frames[2].emplace_back(removeAt(1));
    frames[2].emplace_back(place({.depth = 2, .id = letters, .x = 11, .y = -3.85, .scaleX = 0.1, .scaleY = 0.1}));
    for (int f = 3; f <= 36; ++f) {
        std::optional<swf::ColorTransform> c;
        if (f >= 34) c = alpha(fade[f - 34]);
        const double s = scale[static_cast<std::size_t>(f - 2)];
        frames[f].emplace_back(moveTo(2, 11, -3.85, s, s, c));
    }
    frames[37].emplace_back(removeAt(2));
    return sprite(layout, frames);
}

void defineAnnouncements(Dictionary& dict, std::uint16_t placeholder) {
    dict.add(zoomAnnouncement(dict, ch::kFightCall, QStringLiteral("FIGHT"), placeholder, 0.9));
    dict.add(zoomAnnouncement(dict, ch::kKnockout, QStringLiteral("K.O"), placeholder, 0.932));

    // Game over: drops in white, bounces, holds, swells and shrinks away.
    const auto grey = twoTone(QLinearGradient(0, -40, 0, 40), QColor(230, 230, 255), QColor(90, 90, 140));
    const std::uint16_t overWord = letteringShape(dict, QStringLiteral("GAME OVER"), 80, QBrush(grey), QColor(20, 0, 40));
    const std::uint16_t overLetters = dict.newId();
    Frames lettersFrames(1);
    lettersFrames[1].emplace_back(place({.depth = 1, .id = overWord, .x = 16.7, .y = 15.4}));
    dict.add(sprite(overLetters, lettersFrames));
    const TimelineLayout& overLayout = layoutOf(ch::kGameOver);
    Frames over(overLayout.frameCount);
    over[1].emplace_back(place({.depth = 1, .id = placeholder, .x = -400, .y = -400}));
    over[2] = {removeAt(1), place({.depth = 2, .id = overLetters, .x = -16.7, .y = -244.3, .scaleY = 0.444, .color = tint(0, 255)})};
    const double drop[] = {-172.75, -76.1, 45.7};  // frames 3 to 5
    for (int f = 3; f <= 5; ++f) over[f].emplace_back(moveTo(2, -16.7, drop[f - 3], 1, 0.444, tint(0, 255)));
    const double settle[] = {-65.4, -45.4, -25.4, -5.4, -11.4, -17.4, -23.4, -20.7, -18.05, -15.4};  // 6 to 15
    for (int f = 6; f <= 15; ++f) over[f].emplace_back(moveTo(2, -16.7, settle[f - 6], 1, 1, tint(256, 0)));
    const double swell[] = {1.032, 1.064, 1.08, 1.096, 1.1, 1.064};  // 39 to 44
    for (int f = 39; f <= 44; ++f)
        over[f].emplace_back(moveTo(2, -16.6 + (f - 39) * 0.03, -16.0 - (f - 39) * 0.12, swell[f - 39], swell[f - 39]));
    const double shrinkX[] = {-16.85, -17.25, -18.05, -18.9}, shrinkY[] = {-13.95, -11.3, -6.05, -0.8};  // 45 to 48
    const double shrink[] = {0.92, 0.776, 0.488, 0.2};
    for (int f = 45; f <= 48; ++f) over[f].emplace_back(moveTo(2, shrinkX[f - 45], shrinkY[f - 45], shrink[f - 45], shrink[f - 45]));
    over[49].emplace_back(removeAt(2));
    dict.add(sprite(overLayout, over));

    // Round announcement: caption, two round digits flying together, the
    // Space prompt at the end.
    const std::uint16_t caption = letteringShape(dict, QStringLiteral("回合开始"), 48,
                                                 QBrush(QColor(255, 230, 90)), QColor(110, 20, 0));
    const std::uint16_t prompt = dict.newId();
    const std::uint16_t promptPlate = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(200, 30, 30));
        p.drawRoundedRect(QRectF(-50, -20, 100, 40), 10, 10);
    });
    const std::uint16_t promptText = letteringShape(dict, QStringLiteral("空格"), 22, QBrush(Qt::white));
    Frames promptFrames(1);
    promptFrames[1] = {place({.depth = 1, .id = promptPlate}), place({.depth = 2, .id = promptText})};
    dict.add(sprite(prompt, promptFrames));
    swf::DefineButton2 spaceKey;
    spaceKey.id = ch::kSpaceKeyButton;
    swf::ButtonRecord hit;
    hit.states = swf::kButtonHitTest;
    hit.characterId = placeholder;
    hit.depth = 1;
    spaceKey.records = {hit};
    swf::ButtonCondAction key;
    key.keyPress = static_cast<std::uint8_t>(player::KeyCode::Space);
    spaceKey.actions = {key};
    dict.add(spaceKey);

    // The caption and the Space prompt; the round digits and the Space key
    // button are structure.
    const TimelineLayout& roundLayout = layoutOf(ch::kRoundAnnouncement);
    Frames round(roundLayout.frameCount);
    round[1].emplace_back(place({.depth = 1, .id = caption, .x = 33.125, .y = -28.8}));
    round[37].emplace_back(removeAt(1));
    round[38].emplace_back(place({.depth = 6, .id = prompt, .x = 26.5, .y = 43.25}));
    dict.add(sprite(roundLayout, round));

    // Result panel: a board, its caption and the restart button.
    const std::uint16_t board = codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QLinearGradient(0, -153, 0, 126),
                               QColor(40, 30, 70, 235), QColor(15, 10, 30, 235));
        p.setPen(QPen(QColor(255, 200, 60), 4));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(-215, -151, 430, 275), 16, 16);
    });
    const std::uint16_t endWord = letteringShape(dict, QStringLiteral("结束"), 80, QBrush(QColor(255, 220, 80)), QColor(90, 20, 0));
    const std::uint16_t endCaption = dict.newId();
    dict.add(stillSprite(endCaption, endWord));
    dict.add(plateButton(dict, ch::kRestartButton,
                         {QSizeF(140, 46), QColor(90, 170, 255), QColor(20, 70, 190), QStringLiteral("重新开始"), 22, {}},
                         onRelease()));
    Frames result(layoutOf(ch::kResultPanel).frameCount);
    result[1] = {place({.depth = 1, .id = placeholder, .x = -400, .y = -400})};
    result[2] = {removeAt(1), place({.depth = 2, .id = board}),
                 place({.depth = 3, .id = endCaption, .x = 2.45, .y = -78.65, .scaleX = 0.72, .scaleY = 0.72})};
    dict.add(sprite(layoutOf(ch::kResultPanel), result));

    Frames music(layoutOf(ch::kMatchMusicHolder).frameCount);
    music[1] = {place({.depth = 1, .id = placeholder})};
    music[2] = {removeAt(1)};
    dict.add(sprite(layoutOf(ch::kMatchMusicHolder), music));
}

}  // namespace

void defineHud(Dictionary& dict, std::uint16_t placeholder) {
    defineGauge(dict);
    const auto digits = digitShapes(dict);
    dict.add(digitSprite(layoutOf(ch::kDigitsClock), digits));
    dict.add(digitSprite(layoutOf(ch::kDigitsRound), digits));
    dict.add(digitSprite(layoutOf(ch::kDigitsScore), digits));

    codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QRadialGradient(QPointF(320, 30), 80),
                               QColor(255, 236, 150), QColor(190, 120, 20));
        p.setPen(QPen(QColor(90, 40, 0), 3));
        p.setBrush(g);
        p.drawEllipse(QRectF(QPointF(240, -16), QPointF(400, 89)));
    }, ch::kClockMedallion);
    dict.add(sprite(layoutOf(ch::kClockDisplay), Frames(1)));
    codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QLinearGradient(0, 440.75, 0, 480), QColor(60, 20, 70), QColor(10, 0, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(QPointF(-1.25, 440.75), QPointF(645, 480)));
    }, ch::kBottomBar);
    dict.add(stillSprite(ch::kLogoPicture, svgShape(dict, "bear_logo.svg"), layoutOf(ch::kLogoPicture).frameCount));
    dict.add(stillSprite(ch::kLogoCaption, letteringShape(dict, QStringLiteral("KESTRIMO STUDIO"), 60,
                                                           QBrush(Qt::white), QColor(40, 20, 0)),
                         layoutOf(ch::kLogoCaption).frameCount));
    defineDial(dict);
    defineReadyLamp(dict);
    defineAnnouncements(dict, placeholder);

    const std::uint16_t label = letteringShape(dict, QStringLiteral("得分"), 26, QBrush(Qt::white), QColor(60, 60, 120));
    Frames labelFrames(layoutOf(ch::kScoreLabel).frameCount);
    labelFrames[1].emplace_back(place({.depth = 1, .id = label, .x = 284, .y = 461}));
    dict.add(sprite(layoutOf(ch::kScoreLabel), labelFrames));
    dict.add(sprite(layoutOf(ch::kScoreDisplay), Frames(1)));

    // Paper texture flickering faintly over the whole match.
    const std::uint16_t paper = codeShape(dict, [](QPainter& p) {
        const auto g = twoTone(QRadialGradient(QPointF(275, 200), 340),
                               QColor(250, 240, 210), QColor(170, 140, 100));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(0, 0, 550, 400));
    });
    // Its opacity steps are structure.
    const TimelineLayout& overlayLayout = layoutOf(ch::kPaperOverlay);
    dict.add(sprite(overlayLayout, Frames(overlayLayout.frameCount), {{hud::kPaper, paper}}));
}

}  // namespace kestrimo::assets::shell
