// The title's drawings: the sky loop, the title girl, the caption, the two
// buttons, the hint line, the music holder and the how-to-play panel. The
// structure they fill is in screens_layout.cpp.
#include <QLinearGradient>
#include <QPainterPath>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/generators.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "assets/shape_recorder.h"
#include "assets/shell/layout.h"
#include "game/characters.h"
#include "game/shell/title_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;

namespace {

// JPEG quality of the sky frames, chosen by eye at full screen.
constexpr int kSkyQuality = 45;

void defineCloudLoop(Dictionary& dict) {
    const TimelineLayout& layout = layoutOf(ch::kCloudLoop);
    const QRectF area(0, 0, 325.5, 244.65);
    Frames frames(layout.frameCount);
    for (int f = 1; f <= frames.count(); ++f) {
        const QImage sky = skyImage(f - 1, frames.count());
        dict.add(jpegBitmap(ch::skyBitmap(f), sky, kSkyQuality));
        const std::uint16_t shape = bitmapShape(dict, sky, ch::skyBitmap(f), area);
        if (f > 1) frames[f].emplace_back(removeAt(1));
        frames[f].emplace_back(place({.depth = 1, .id = shape}));
    }
    // A still layer over the sky: darker at the top, a warm light low on the
    // left where the girl stands, so the caption and the girl stand out.
    const std::uint16_t veil = codeShape(dict, [&](QPainter& p) {
        QLinearGradient g(area.topLeft(), area.bottomLeft());
        g.setColorAt(0, QColor(0x2A, 0x0E, 0x4A, 110));
        g.setColorAt(0.35, QColor(0x3D, 0x1A, 0x66, 0));
        g.setColorAt(0.8, QColor(0xFF, 0xB0, 0xD8, 30));
        g.setColorAt(1, QColor(0x10, 0x50, 0x60, 90));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(area);
    });
    frames[1].emplace_back(place({.depth = 2, .id = veil}));
    dict.add(sprite(layout, frames));
}

void defineTitleGirl(Dictionary& dict) {
    const std::uint16_t body = svgShape(dict, "title_girl.svg");
    const std::uint16_t rightFist = svgShape(dict, "title_girl_fist_left.svg");
    const std::uint16_t leftFist = svgShape(dict, "title_girl_fist_right.svg");
    // Pen hatching over the cel shadows of her middle and her trunks, on the
    // side away from the light (the shapes of those shadows in her drawing).
    QPainterPath shade;
    shade.addPolygon(QPolygonF({QPointF(73, 121), QPointF(86, 121), QPointF(90, 132), QPointF(71, 132)}));
    shade.addPolygon(
        QPolygonF({QPointF(78, 142), QPointF(91, 142), QPointF(95, 175), QPointF(78, 176), QPointF(72, 164)}));
    const std::uint16_t hatching = hatchShape(dict, shade);
    // The body sinks 2 units over frames 1 to 10 and rises back over 11 to
    // 20 (its hatching with it); the fists go the same way by 3 and 4 units,
    // so they lag and bounce.
    const TimelineLayout& layout = layoutOf(ch::kTitleGirl);
    Frames frames(layout.frameCount);
    frames[1] = {place({.depth = 1, .id = body}), place({.depth = 2, .id = hatching}),
                 place({.depth = 3, .id = rightFist}), place({.depth = 4, .id = leftFist})};
    for (int f = 2; f <= 20; ++f) {
        const double step = f <= 10 ? (f - 1) / 9.0 : (20 - f) / 9.0;
        frames[f] = {moveTo(1, 0, 2 * step), moveTo(2, 0, 2 * step), moveTo(3, 0, 3 * step), moveTo(4, 0, 4 * step)};
    }
    dict.add(sprite(layout, frames));
}

void defineCaption(Dictionary& dict) {
    LetteringStyle style = goldLettering();
    style.outline = 1.0 / 10;
    style.slant = -0.1;
    const std::uint16_t word = styledLettering(dict, QStringLiteral("Kestrimo"), 54, style, QSizeF(318, 43));
    // The lettering is 318 x 43 with its top left at the sprite's origin,
    // ringed by a yellow glow and a white one outside it.
    Frames frames(1);
    frames[1].emplace_back(withFilters(place({.depth = 1, .id = word, .x = 159, .y = 21.5}),
                                       {glowFilter(QColor(255, 255, 0), 2, 10), glowFilter(Qt::white, 2, 20)}));
    dict.add(sprite(layoutOf(ch::kTitleCaption), frames));
}

// Where the structure places the picture it knows by `key`.
const Placement& placedArt(const FrameLayout& frame, std::string_view key) {
    for (const Placement& p : frame.places)
        if (p.art == key) return p;
    throw std::logic_error("the structure of frame " + std::to_string(frame.frame) + " places no \"" +
                           std::string(key) + "\"");
}

void defineHowToPlayPanel(Dictionary& dict, std::uint16_t placeholder) {
    // The backdrop: a paper board (bitmap 123) under a red ribbon header
    // (bitmap 122 with its alpha), about 382 x 385 round the origin.
    const QImage header = panelHeaderImage(), board = panelBoardImage();
    dict.add(losslessBitmap(ch::kPanelHeaderBitmap, header));
    dict.add(jpegBitmap(ch::kPanelBoardBitmap, board, 60));
    const std::uint16_t backdropShape = dict.newId();
    dict.add(drawShape(
        backdropShape,
        [&](QPainter& p) {
            const QRectF paper(-191, -160, 382, 352.5);
            QBrush boardBrush(board);
            boardBrush.setTransform(
                QTransform::fromScale(paper.width() / board.width(), paper.height() / board.height()) *
                QTransform::fromTranslate(paper.left(), paper.top()));
            p.setPen(QPen(QColor(0x5A, 0x2E, 0x12), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(boardBrush);
            p.drawRoundedRect(paper, 16, 16);
            const QRectF ribbon(-191, -192.5, 382, 95.5);
            QBrush ribbonBrush(header);
            ribbonBrush.setTransform(
                QTransform::fromScale(ribbon.width() / header.width(), ribbon.height() / header.height()) *
                QTransform::fromTranslate(ribbon.left(), ribbon.top()));
            p.setPen(Qt::NoPen);
            p.setBrush(ribbonBrush);
            p.drawRect(ribbon);
        },
        [&](ShapeRecorder& r) {
            r.registerBitmap(board, ch::kPanelBoardBitmap, swf::FillType::ClippedBitmap);
            r.registerBitmap(header, ch::kPanelHeaderBitmap, swf::FillType::ClippedBitmap);
        }));
    const std::uint16_t backdrop = dict.newId();
    dict.add(stillSprite(backdrop, backdropShape));
    const std::uint16_t keyPanel = codeShape(dict, [](QPainter& p) {
        const QRectF r(-185, -100, 370, 210);
        p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 12, 12);
        QLinearGradient red(r.topLeft(), r.bottomLeft());
        red.setColorAt(0, QColor(0x96, 0x16, 0x22));
        red.setColorAt(1, QColor(0x6A, 0x0C, 0x16));
        p.setPen(QPen(QColor(0xFF, 0x9A, 0x2A), 3));
        p.setBrush(red);
        p.drawRoundedRect(r, 12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 30));
        p.drawRoundedRect(QRectF(r.left() + 6, r.top() + 5, r.width() - 12, 26), 10, 10);
    });
    LetteringStyle titleStyle;
    titleStyle.fill = {{0, Qt::white}, {1, QColor(0xFF, 0xE8, 0xD8)}};
    titleStyle.outline = 1.0 / 9;
    titleStyle.shadowOffset = QPointF(2, 2.5);
    const std::uint16_t title = styledLettering(dict, QStringLiteral("游戏说明"), 30, titleStyle);
    LetteringStyle headingStyle = goldLettering();
    headingStyle.outline = 1.0 / 10;
    const std::uint16_t heading = styledLettering(dict, QStringLiteral("按键说明"), 18, headingStyle);
    // Six key caps that blink between a raised and a pressed look, each with
    // its line of text to the right.
    namespace hp = shell::how_panel;
    struct Key {
        const char* art;
        std::uint16_t id;
        const char* cap;
        const char* text;
        double width;
    };
    const Key keys[] = {
        {hp::kKeyZ, 132, "Z", "=重拳", 1},         {hp::kKeyX, 135, "X", "=轻拳", 1},
        {hp::kKeyC, 160, "C", "=格挡", 1},         {hp::kKeyLeft, 141, "←", "=左边躲闪", 1},
        {hp::kKeyRight, 138, "→", "=右边躲闪", 1}, {hp::kKeySpace, 163, "Space Bar", "=晕倒后恢复战斗", 3.2}};
    auto capShape = [&](const Key& k, bool pressed) {
        const QPainterPath letter = letteringPath(QString::fromUtf8(k.cap), k.width > 1 ? 28 : 34);
        return codeShape(dict, [&, pressed](QPainter& p) {
            const double w = 60 * k.width, h = 56, sink = pressed ? 5 : 0;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 50, 60));
            p.drawRoundedRect(QRectF(-w / 2, -h / 2 + 6, w, h), 10, 10);
            const auto g = twoTone(QLinearGradient(0, -h / 2, 0, h / 2),
                                   pressed ? QColor(210, 205, 200) : QColor(255, 255, 250), QColor(170, 165, 160));
            p.setPen(QPen(QColor(60, 50, 60), 2));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(-w / 2, -h / 2 + sink, w, h - 2), 10, 10);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 30, 40));
            p.drawPath(letter.translated(0, sink - 2));
        });
    };
    // The panel's structure places the caps, the logo and the backdrop; the
    // lines of text stand just right of each cap.
    const TimelineLayout& layout = layoutOf(ch::kHowToPlayPanel);
    const FrameLayout& open = *layout.frame(game::how_to_play_frames::kOpen);
    std::map<std::string, std::uint16_t> artIds{{hp::kBackdrop, backdrop}};
    Frames frames(layout.frameCount);
    Frame& last = frames[game::how_to_play_frames::kOpen];
    for (const Key& k : keys) {
        const std::uint16_t up = capShape(k, false), down = capShape(k, true);
        // Blinks: one look on frames 1 to 5, the other on 6 to 10.
        Frames blink(10);
        blink[1].emplace_back(place({.depth = 1, .id = up}));
        blink[6] = {removeAt(1), place({.depth = 1, .id = down})};
        dict.add(sprite(k.id, blink));
        artIds[k.art] = k.id;
        const Placement& cap = placedArt(open, k.art);
        LetteringStyle lineStyle;
        lineStyle.fill = {{0, Qt::white}, {1, QColor(0xFF, 0xF2, 0xD8)}};
        lineStyle.outline = 1.0 / 12;
        lineStyle.gloss = false;
        const std::uint16_t line = styledLettering(dict, QString::fromUtf8(k.text), 16, lineStyle);
        const double textX = cap.x + 15 * k.width + 8 + 8 * QString::fromUtf8(k.text).size();
        last.emplace_back(
            place({.depth = static_cast<std::uint16_t>(cap.depth + 1), .id = line, .x = textX, .y = cap.y}));
    }

    // The studio logo: the bear's head over its caption, each with a drop
    // shadow, drawn so that it stands at 0.3 of the file's size on the panel.
    const std::uint16_t logo = dict.newId();
    Frames logoFrames(1);
    const double logoScale = 0.3 / placedArt(open, hp::kLogo).scaleX;
    LetteringStyle studioStyle;
    studioStyle.fill = {{0, QColor(0x9A, 0x5C, 0x2E)}, {1, QColor(0x6E, 0x3C, 0x1C)}};
    studioStyle.outline = 1.0 / 12;
    studioStyle.ink = QColor(0xFB, 0xEF, 0xD2);
    studioStyle.gloss = false;
    const std::uint16_t studio = styledLettering(dict, QStringLiteral("KESTRIMO STUDIO"), 34, studioStyle);
    const swf::Filter shadow = dropShadowFilter(QColor(0x1B, 0x10, 0x26, 150), 3, 2);
    logoFrames[1].emplace_back(withFilters(place({.depth = 1,
                                                  .id = svgShape(dict, "bear_logo.svg"),
                                                  .x = 0,
                                                  .y = -14 * logoScale,
                                                  .scaleX = logoScale,
                                                  .scaleY = logoScale}),
                                           {shadow}));
    logoFrames[1].emplace_back(withFilters(place({.depth = 2,
                                                  .id = studio,
                                                  .x = 100 * logoScale,
                                                  .y = 184 * logoScale,
                                                  .scaleX = logoScale,
                                                  .scaleY = logoScale}),
                                           {shadow}));
    dict.add(sprite(logo, logoFrames));
    artIds[hp::kLogo] = logo;
    dict.add(plateButton(dict, ch::kReturnButton,
                         {.size = QSizeF(90, 34),
                          .light = QColor(0xFF, 0x5E, 0x4C),
                          .dark = QColor(0xB8, 0x1C, 0x22),
                          .caption = QStringLiteral("返回"),
                          .captionPixels = 18,
                          .overDarken = 215,
                          .captionShadow = true},
                         onRelease()));

    // Frame 1 holds only a placeholder above the top edge; from frame 2 the
    // structure opens the backdrop; frame 7 adds the key panel and its texts.
    frames[1].emplace_back(place({.depth = 1, .id = placeholder, .x = 0, .y = -300}));
    frames[game::how_to_play_frames::kOpening].emplace_back(removeAt(1));
    last.emplace_back(place({.depth = 3, .id = keyPanel}));
    last.emplace_back(place({.depth = 4, .id = title, .x = 0, .y = -146}));
    last.emplace_back(place({.depth = 5, .id = heading, .x = 0, .y = -70}));
    dict.add(sprite(layout, frames, artIds));
}

}  // namespace

void defineTitle(Dictionary& dict) {
    const std::uint16_t placeholder = placeholderShape(dict);
    defineCloudLoop(dict);
    defineTitleGirl(dict);
    defineCaption(dict);
    dict.add(plateButton(dict, ch::kStartButton,
                         {.size = QSizeF(118, 44),
                          .light = QColor(0x4A, 0xAE, 0xFF),
                          .dark = QColor(0x16, 0x50, 0xC8),
                          .caption = QStringLiteral("开始游戏"),
                          .captionPixels = 22,
                          .hitArea = QSizeF(127, 50),
                          .overGlow = QColor(255, 255, 255),
                          .overBlur = 44,
                          .downGlow = QColor(255, 30, 30),
                          .downBlur = 26},
                         onRelease()));
    LetteringStyle hintStyle;
    hintStyle.fill = {{0, QColor(0xFF, 0x3A, 0x2A)}, {1, QColor(0xD0, 0x10, 0x10)}};
    hintStyle.gloss = false;
    // A pale rim keeps the red readable on the teal below the clouds.
    hintStyle.ink = QColor(0xFF, 0xE4, 0xE4);
    hintStyle.outline = 1.0 / 14;
    const std::uint16_t hint = styledLettering(dict, QStringLiteral("点击开始后游戏加载，请耐心等待。"), 15, hintStyle);
    Frames hintFrames(1);
    hintFrames[1].emplace_back(withFilters(place({.depth = 1, .id = hint}), {glowFilter(QColor(255, 0, 0), 1, 4)}));
    dict.add(sprite(layoutOf(ch::kHintLine), hintFrames));
    // Its look hardly changes under the pointer or pressed.
    dict.add(plateButton(dict, ch::kHowToPlayButton,
                         {.size = QSizeF(114, 46),
                          .light = QColor(0xFF, 0x5E, 0x4C),
                          .dark = QColor(0xB8, 0x1C, 0x22),
                          .caption = QStringLiteral("游戏说明"),
                          .captionPixels = 22,
                          .hitArea = QSizeF(121, 52),
                          .overDarken = 245},
                         onRelease()));
    // The music holder: a placeholder on frame 1, gone on frame 2 (its
    // sounds are structure).
    Frames music(layoutOf(ch::kTitleMusicHolder).frameCount);
    music[game::title_music_frames::kSilence].emplace_back(place({.depth = 1, .id = placeholder}));
    music[game::title_music_frames::kPlay].emplace_back(removeAt(1));
    dict.add(sprite(layoutOf(ch::kTitleMusicHolder), music));
    defineHowToPlayPanel(dict, placeholder);
}

}  // namespace kestrimo::assets::shell
