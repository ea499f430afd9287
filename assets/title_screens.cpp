// The title with its how-to-play panel, and the opponent introduction.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/screens.h"
#include "game/characters.h"

namespace kestrimo::assets {

namespace ch = game::character;

namespace {

// Rays from `centre` filling `area`, alternating two colours.
void paintRays(QPainter& p, QRectF area, QPointF centre, int count, double turn, QColor ray, QColor back) {
    // Each ray is a triangle from the centre, cut to the area. With 24 rays a step is 15 degrees,
    // of which the ray takes the first 7.5 and the gap the rest. `turn` counts in steps, so 0.5
    // moves the rays exactly into the gaps.
    p.setPen(Qt::NoPen);
    // A fully transparent `back` paints no ground, which leaves the rays alone as an overlay.
    if (back.alpha() > 0) {
        p.setBrush(back);
        p.drawRect(area);
    }
    p.setBrush(ray);
    // The area's full diagonal, so that from a centre inside the area the wedges reach past its
    // corners: 662 by 480 gives about 818, while a corner lies about 409 from the middle.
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

void defineCloudLoop(Dictionary& dict) {
    const QSizeF size(325.5, 244.65);
    const std::uint16_t sky = codeShape(dict, [&](QPainter& p) {
        const auto g = twoTone(QLinearGradient(0, 0, 0, size.height()),
                               QColor(86, 46, 140), QColor(36, 160, 170));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(QPointF(0, 0), size));
    });
    const std::uint16_t cloud = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawEllipse(QPointF(0, 0), 46, 16);
        p.drawEllipse(QPointF(24, -10), 28, 14);
        p.drawEllipse(QPointF(-22, -6), 24, 12);
    });
    const std::uint16_t veil = codeShape(dict, [&](QPainter& p) {
        const auto g = twoTone(QLinearGradient(0, 0, size.width(), 0),
                               QColor(255, 180, 255, 40), QColor(0, 40, 80, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(QPointF(0, 0), size));
    });
    // The clouds drift one width in 42 frames, then the loop starts over.
    std::vector<Frame> frames(42);
    for (int f = 0; f < 42; ++f) {
        const double t = f / 42.0;
        if (f == 0) {
            // Sky and veil are placed once and never moved; the veil's higher depth lays its tint
            // over both clouds.
            frames[0].emplace_back(place({.depth = 1, .id = sky}));
            frames[0].emplace_back(place({.depth = 2, .id = cloud, .x = 60, .y = 60}));
            frames[0].emplace_back(place({.depth = 3, .id = cloud, .x = 220, .y = 150, .scaleX = 1.4, .scaleY = 1.2}));
            frames[0].emplace_back(place({.depth = 4, .id = veil}));
        } else {
            // From f = 30 on, t is above 0.7 and the cloud is set back by 415.5: x goes from about
            // 284.8 to -123. Its shape reaches 52 to the right of its centre, so there it is
            // wholly left of the sky, and it drifts in again.
            frames[f].emplace_back(moveTo(2, 60 + 325.5 * t - (t > 0.7 ? 325.5 + 90 : 0), 60));
            // This cloud drifts the other way. The scales are repeated because a move writes a
            // whole matrix, and leaving them out would set them back to 1.
            frames[f].emplace_back(moveTo(3, 220 - 160 * t, 150, 1.4, 1.2));
        }
    }
    dict.add(sprite(ch::kCloudLoop, frames));
}

void defineTitleGirl(Dictionary& dict) {
    const std::uint16_t girl = svgShape(dict, "title_girl.svg");
    // Sinks 2 units over frames 1 to 10 and rises back over 11 to 20.
    std::vector<Frame> frames(20);
    for (int f = 0; f < 20; ++f) {
        // Runs from 0 at f = 0 to 2 at f = 9, stays at 2 for f = 10 and is back at 0 at f = 19, so
        // the last frame matches the first and the loop has no jump.
        const double dy = f < 10 ? f * 2.0 / 9 : (19 - f) * 2.0 / 9;
        if (f == 0) frames[0].emplace_back(place({.depth = 1, .id = girl}));
        else frames[f].emplace_back(moveTo(1, 0, dy));
    }
    dict.add(sprite(ch::kTitleGirl, frames));
}

void defineCaption(Dictionary& dict) {
    const auto gold = twoTone(QLinearGradient(0, -20, 0, 20), QColor(255, 250, 190), QColor(255, 176, 24));
    // The shape is drawn around its own centre, which is why it is placed below at half its size,
    // 159 by 21.5.
    const std::uint16_t word = letteringShape(dict, QStringLiteral("Kestrimo"), 54, QBrush(gold), QColor(120, 40, 0));
    // The lettering is 318 x 43 with its top left at the sprite's origin.
    dict.add(sprite(ch::kTitleCaption, {{place({.depth = 1, .id = word, .x = 159, .y = 21.5})}}));
}

// Makes the shapes and the key sprites first, since the panel's frames refer to them by id.
// `placeholder` is the caller's shape, which stands on frame 1 until the backdrop opens.
void defineHowToPlayPanel(Dictionary& dict, std::uint16_t placeholder) {
    const std::uint16_t backdropShape = codeShape(dict, [](QPainter& p) {
        const QRectF r(-191, -192.5, 382, 385);
        const auto g = twoTone(QLinearGradient(r.topLeft(), r.bottomLeft()),
                               QColor(250, 236, 200), QColor(214, 170, 110));
        p.setPen(QPen(QColor(90, 50, 20), 4));
        p.setBrush(g);
        p.drawRoundedRect(r, 18, 18);
    });
    const std::uint16_t backdrop = dict.newId();
    dict.add(stillSprite(backdrop, backdropShape));
    const std::uint16_t keyPanel = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(QColor(255, 150, 30), 4));
        p.setBrush(QColor(110, 16, 20));
        p.drawRoundedRect(QRectF(-185, -100, 370, 210), 12, 12);
    });
    const std::uint16_t title = letteringShape(dict, QStringLiteral("游戏说明"), 30, QBrush(QColor(110, 16, 20)));
    const std::uint16_t heading = letteringShape(dict, QStringLiteral("按键说明"), 18, QBrush(QColor(255, 200, 60)));
    // Six key caps that blink between a raised and a pressed look, each with
    // its line of text to the right.
    struct Key { const char* cap; const char* text; double x, y, width; };
    // x and y are the cap's centre on the panel; `width` stretches the cap only, so 3.2 makes it
    // 192 wide instead of 60 before the panel scales it by 0.48.
    const Key keys[] = {{"Z", "=重拳", -159.05, -16.15, 1}, {"X", "=轻拳", -18.95, -16.15, 1},
                        {"C", "=格挡", 108.05, -16.15, 1},  {"←", "=左边躲闪", -159.05, 15.4, 1},
                        {"→", "=右边躲闪", -19.8, 13.9, 1},  {"Space Bar", "=晕倒后恢复战斗", -136.65, 65.3, 3.2}};
    auto capShape = [&](const Key& k, bool pressed) {
        const QPainterPath letter = letteringPath(QString::fromUtf8(k.cap), k.width > 1 ? 28 : 34);
        return codeShape(dict, [&, pressed](QPainter& p) {
            const double w = 60 * k.width, h = 56, sink = pressed ? 5 : 0;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 50, 60));
            // The dark base is painted first and stays put while the face sinks by 5. Raised, the
            // face ends at 26 and the base at 34, so 8 units show below it; pressed, only 3 do.
            p.drawRoundedRect(QRectF(-w / 2, -h / 2 + 6, w, h), 10, 10);
            const auto g = twoTone(QLinearGradient(0, -h / 2, 0, h / 2),
                                   pressed ? QColor(210, 205, 200) : QColor(255, 255, 250), QColor(170, 165, 160));
            p.setPen(QPen(QColor(60, 50, 60), 2));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(-w / 2, -h / 2 + sink, w, h - 2), 10, 10);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 30, 40));
            // Moves by the same 5 units as the face, from -2 to 3, so the letter stays fixed on
            // it.
            p.drawPath(letter.translated(0, sink - 2));
        });
    };
    // Matched to `keys` by position: the two lists must keep the same length and order.
    const std::uint16_t capIds[] = {132, 135, 160, 141, 138, 163};
    std::vector<std::uint16_t> lineShapes;
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const std::uint16_t up = capShape(keys[i], false), down = capShape(keys[i], true);
        std::vector<Frame> blink(10);
        blink[0].emplace_back(place({.depth = 1, .id = up}));
        // Raised on frames 1 to 5, pressed on 6 to 10. The removal has to come first, because both
        // looks use depth 1.
        blink[5] = {removeAt(1), place({.depth = 1, .id = down})};
        dict.add(sprite(capIds[i], blink));
        lineShapes.push_back(letteringShape(dict, QString::fromUtf8(keys[i].text), 16, QBrush(Qt::white)));
    }

    const std::uint16_t logo = dict.newId();
    dict.add(stillSprite(logo, svgShape(dict, "bear_logo.svg")));
    dict.add(plateButton(dict, ch::kReturnButton,
                         {QSizeF(90, 34), QColor(240, 80, 70), QColor(150, 20, 20), QStringLiteral("返回"), 18, {}},
                         onRelease()));

    // Frame 1 empty; 2 to 6 the backdrop opens from a white sliver; 7 the panel.
    std::vector<Frame> frames(7);
    // Stands at y = -300, above the backdrop's top edge at -192.5.
    frames[0].emplace_back(place({.depth = 1, .id = placeholder, .x = 0, .y = -300}));
    const double sx[] = {0.326, 0.460, 0.595, 0.730, 0.865, 1.0};
    const double sy[] = {0.050, 0.240, 0.430, 0.620, 0.810, 1.0};
    // `mult` and `add` fade from white to the true colours: 0 and 255 make every channel 255, 256
    // and 0 change nothing. In between, 102 and 153 turn a channel of 200 into about 233.
    const int mult[] = {0, 51, 102, 154, 205, 256};
    const int add[] = {255, 204, 153, 102, 51, 0};
    frames[1].emplace_back(removeAt(1));
    frames[1].emplace_back(place({.depth = 2, .id = backdrop, .scaleX = sx[0], .scaleY = sy[0], .color = tint(mult[0], add[0])}));
    // The tables start at frames[1], hence f - 1: frames[2] takes the second entry and frames[6]
    // the last, at full size and in plain colours.
    for (int f = 2; f < 7; ++f) frames[f].emplace_back(moveTo(2, 0, 0, sx[f - 1], sy[f - 1], tint(mult[f - 1], add[f - 1])));
    // The contents wait for the frame on which the backdrop is fully open, so they need no scaling
    // or fading of their own.
    Frame& last = frames[6];
    last.emplace_back(place({.depth = 3, .id = keyPanel}));
    last.emplace_back(place({.depth = 4, .id = title, .x = 0, .y = -150}));
    last.emplace_back(place({.depth = 5, .id = heading, .x = 0, .y = -70}));
    // Each key takes two depths, cap then text, so six keys fill 6 to 17. A seventh would still
    // fit below the button at 20; an eighth would run into it.
    std::uint16_t depth = 6;
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const Key& k = keys[i];
        last.emplace_back(place({.depth = depth++, .id = capIds[i], .x = k.x, .y = k.y, .scaleX = 0.48, .scaleY = 0.48}));
        // Text starts just right of the cap.
        const double textX = k.x + 15 * k.width + 8 + 8 * QString::fromUtf8(k.text).size();
        // The text is centred on its x, so half its width is added, 8 units a character. For the
        // first key that is -159.05 + 15 + 8 + 8 * 3 = -112.05.
        last.emplace_back(place({.depth = depth++, .id = lineShapes[i], .x = textX, .y = k.y}));
    }
    last.emplace_back(place({.depth = 20, .id = ch::kReturnButton, .x = -0.75, .y = 146.1}));
    last.emplace_back(place({.depth = 22, .id = logo, .x = 87.1, .y = 112.65, .scaleX = 0.3, .scaleY = 0.3}));
    dict.add(sprite(ch::kHowToPlayPanel, frames));
}

}  // namespace

// Makes the placeholder first, as the music holder and the panel both place it by id. The title
// girl defined here is also the player's portrait in defineIntroduction().
void defineTitle(Dictionary& dict) {
    const std::uint16_t placeholder = placeholderShape(dict);
    defineCloudLoop(dict);
    defineTitleGirl(dict);
    defineCaption(dict);
    dict.add(plateButton(dict, ch::kStartButton,
                         {QSizeF(118, 44), QColor(90, 170, 255), QColor(20, 70, 190), QStringLiteral("开始游戏"), 22,
                          QSizeF(127, 50)},
                         onRelease()));
    const std::uint16_t hint = letteringShape(dict, QStringLiteral("点击开始后游戏加载，请耐心等待。"), 16,
                                              QBrush(QColor(230, 20, 20)), QColor(255, 120, 120, 120));
    // The outer braces list the frames and the inner ones a frame's tags: here one frame with one
    // placement.
    dict.add(sprite(ch::kHintLine, {{place({.depth = 1, .id = hint})}}));
    dict.add(plateButton(dict, ch::kHowToPlayButton,
                         {QSizeF(114, 46), QColor(255, 110, 90), QColor(170, 24, 24), QStringLiteral("游戏说明"), 22,
                          QSizeF(121, 52)},
                         onRelease()));
    // The music holder: a placeholder on frame 1, gone on frame 2.
    dict.add(sprite(ch::kTitleMusicHolder, {{place({.depth = 1, .id = placeholder})}, {removeAt(1)}}));
    defineHowToPlayPanel(dict, placeholder);
}

// One tint for each frame of the opponent portrait, in order, so that a single drawing serves four
// opponents. The first turns a grey of 200 into red 240, green 156 and blue 125; the others lean
// to green, blue and purple.
std::array<swf::ColorTransform, 4> opponentColours() {
    return {tint(256, 200, 160, 40, 0, 0), tint(160, 256, 160, 0, 30, 0), tint(160, 190, 256, 0, 0, 40),
            tint(200, 120, 220, 30, 0, 30)};
}

// Builds from the inside out: the portraits before the strip that slides them, the emblem before
// the timeline that zooms it. The player portrait places ch::kTitleGirl, so the dictionary needs
// what defineTitle() adds as well.
void defineIntroduction(Dictionary& dict) {
    codeShape(dict, [](QPainter& p) {
        paintRays(p, QRectF(0, 0, 662, 480), QPointF(331, 240), 24, 0, QColor(255, 236, 80), QColor(255, 190, 30));
    }, ch::kIntroBackground);
    const std::uint16_t raysA = codeShape(dict, [](QPainter& p) {
        paintRays(p, QRectF(0, 0, 655, 484), QPointF(327, 242), 12, 0, QColor(255, 255, 255, 70), Qt::transparent);
    });
    // Half a step of turn, 15 degrees with 12 rays, puts these rays where the first shape has its
    // gaps. Swapping the two every four frames makes the flashing.
    const std::uint16_t raysB = codeShape(dict, [](QPainter& p) {
        paintRays(p, QRectF(0, 0, 655, 484), QPointF(327, 242), 12, 0.5, QColor(255, 255, 255, 70), Qt::transparent);
    });
    std::vector<Frame> rays(8);
    rays[0].emplace_back(place({.depth = 1, .id = raysA}));
    rays[4].emplace_back(removeAt(1));
    rays[4].emplace_back(place({.depth = 1, .id = raysB}));
    dict.add(sprite(ch::kFlashingRays, rays));

    // Opponent portrait: one frame per level, each opponent in its own colours.
    const std::uint16_t opponent = svgShape(dict, "opponent.svg");
    const std::uint16_t shadow = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawEllipse(QPointF(0, 0), 70, 12);
    });
    const auto colours = opponentColours();
    std::vector<Frame> portrait(4);
    portrait[0].emplace_back(place({.depth = 1, .id = shadow, .x = 80, .y = 330}));
    portrait[0].emplace_back(place({.depth = 2, .id = opponent, .x = 80, .y = 190, .scaleX = 1.3, .scaleY = 1.3, .color = colours[0]}));
    // Only the colour changes; position and scale are repeated because each move replaces the
    // whole matrix.
    for (int f = 1; f < 4; ++f) portrait[f].emplace_back(moveTo(2, 80, 190, 1.3, 1.3, colours[f]));
    // The shadow is gone from frame 3 on, so the last two opponents stand without it.
    portrait[2].emplace_back(removeAt(1));
    dict.add(sprite(ch::kOpponentPortrait, portrait));
    dict.add(sprite(ch::kPlayerPortrait, {{place({.depth = 1, .id = ch::kTitleGirl, .scaleX = 1.685, .scaleY = 1.685})}}));

    // The two portraits slide in from the sides and settle.
    const double ox[] = {616.8, 561.8, 506.8, 451.8, 396.8, 404.3, 411.8, 414.3, 416.8,
                         413.8, 410.8, 407.8, 404.8, 405.45, 406.05, 406.7, 406.8};
    // Both tables overshoot before they rest. The player runs to 10 on frame 5, swings back to -10
    // on frame 9 and ends at 0; the opponent mirrors this around 406.8. introductionSting() times
    // its first hit to the landing, so a change here should be matched there.
    const double px[] = {-220, -162.5, -105, -47.5, 10, 2.5, -5, -7.5, -10, -7, -4, -1, 2, 1.4, 0.75, 0.15, 0};
    std::vector<Frame> strip(35);
    strip[0].emplace_back(place({.depth = 1, .id = ch::kOpponentPortrait, .x = ox[0], .y = 1.65}));
    strip[0].emplace_back(place({.depth = 4, .id = ch::kPlayerPortrait, .x = px[0], .y = 0}));
    // The bound is the length of both tables. Frames 18 to 34 change nothing, so the portraits
    // stand still until frame 35 clears them.
    for (int f = 1; f < 17; ++f) {
        strip[f].emplace_back(moveTo(1, ox[f], 1.65));
        strip[f].emplace_back(moveTo(4, px[f], 0));
    }
    strip[34].emplace_back(removeAt(1));
    strip[34].emplace_back(removeAt(4));
    dict.add(sprite(ch::kPortraitStrip, strip));

    // The VS emblem zooms in white, settles, and the fight button appears.
    const std::uint16_t vsLetters = dict.newId();
    const auto steel = twoTone(QLinearGradient(0, -40, 0, 40), Qt::white, QColor(150, 200, 255));
    letteringShape(dict, QStringLiteral("VS"), 110, QBrush(steel), QColor(20, 20, 80), vsLetters);
    const std::uint16_t burst = svgShape(dict, "vs_emblem.svg");
    // Burst and letters share one sprite, so that a single move scales and tints them together.
    const std::uint16_t emblem = dict.newId();
    dict.add(sprite(emblem, {{place({.depth = 1, .id = burst}),
                              place({.depth = 2, .id = vsLetters, .x = 161.75, .y = 133.3})}}));
    dict.add(plateButton(dict, ch::kFightButton,
                         {QSizeF(118, 44), QColor(90, 170, 255), QColor(20, 70, 190), QStringLiteral("开始游戏"), 22, {}},
                         onRelease(32)));
    struct Step { double x, y, scale; int mult, add; };
    // x and y make up for scaling around the sprite's origin and hold the letters' centre, 161.75
    // by 133.3, in place: x is 161.75 * (1 - scale), so scale 4 needs -485.25. A new scale needs
    // its own x and y. The size swings through 0.81, 1.1 and 0.95 before it settles at 1.
    const Step steps[] = {{-485.25, -399.9, 4.0, 0, 255}, {-313.3, -258.25, 2.937, 0, 255},
                          {-141.2, -116.45, 1.873, 0, 255}, {30.8, 25.35, 0.81, 0, 255},
                          {4.75, 3.9, 0.971, 64, 191}, {-10.9, -9.0, 1.068, 102, 153},
                          {-16.15, -13.35, 1.1, 115, 140}, {-8.0, -6.7, 1.05, 162, 93},
                          {0, 0, 1.0, 209, 47}, {8.1, 6.65, 0.95, 256, 0},
                          {4.55, 3.7, 0.972, 256, 0}, {0.95, 0.75, 0.994, 256, 0}, {0, 0, 1.0, 256, 0}};
    const std::uint16_t placeholder = placeholderShape(dict);
    std::vector<Frame> vs(14);
    vs[0].emplace_back(place({.depth = 1, .id = placeholder, .x = -300, .y = -300}));
    vs[1].emplace_back(removeAt(1));
    vs[1].emplace_back(place({.depth = 2, .id = emblem, .x = steps[0].x, .y = steps[0].y, .scaleX = steps[0].scale,
                              .scaleY = steps[0].scale, .color = tint(steps[0].mult, steps[0].add)}));
    // Frame 1 holds only the placeholder and frames[1] takes steps[0], so each later frame reads
    // one entry behind its index, up to steps[12].
    for (int f = 2; f < 14; ++f) {
        const Step& s = steps[f - 1];
        vs[f].emplace_back(moveTo(2, s.x, s.y, s.scale, s.scale, tint(s.mult, s.add)));
    }
    // Appears on the last frame, when the emblem has come to rest, and at a higher depth, so that
    // it lies on top.
    vs[13].emplace_back(place({.depth = 4, .id = ch::kFightButton, .x = 86.15, .y = 282.5}));
    dict.add(sprite(ch::kVsBurst, vs));
}

}  // namespace kestrimo::assets
