// The title's drawings: the sky loop, the title girl, the caption, the two
// buttons, the hint line, the music holder and the how-to-play panel. The
// structure they fill is in layout.cpp.
#include <QLinearGradient>
#include <QPainterPath>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "assets/art_kit.h"
#include "assets/drawings.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "assets/shell/layout.h"
#include "game/characters.h"
#include "game/shell/title_frames.h"

namespace kestrimo::assets::shell {

namespace ch = game::character;

namespace {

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
    // The clouds drift one width over the loop, then it starts over.
    const TimelineLayout& layout = layoutOf(ch::kCloudLoop);
    Frames frames(layout.frameCount);
    frames[1].emplace_back(place({.depth = 1, .id = sky}));
    frames[1].emplace_back(place({.depth = 2, .id = cloud, .x = 60, .y = 60}));
    frames[1].emplace_back(place({.depth = 3, .id = cloud, .x = 220, .y = 150, .scaleX = 1.4, .scaleY = 1.2}));
    frames[1].emplace_back(place({.depth = 4, .id = veil}));
    for (int f = 2; f <= frames.count(); ++f) {
        const double t = (f - 1) / double(frames.count());
        frames[f].emplace_back(moveTo(2, 60 + 325.5 * t - (t > 0.7 ? 325.5 + 90 : 0), 60));
        frames[f].emplace_back(moveTo(3, 220 - 160 * t, 150, 1.4, 1.2));
    }
    dict.add(sprite(layout, frames));
}

void defineTitleGirl(Dictionary& dict) {
    const std::uint16_t girl = svgShape(dict, "title_girl.svg");
    // Sinks 2 units over frames 1 to 10 and rises back over 11 to 20.
    const TimelineLayout& layout = layoutOf(ch::kTitleGirl);
    Frames frames(layout.frameCount);
    frames[1].emplace_back(place({.depth = 1, .id = girl}));
    for (int f = 2; f <= 20; ++f) {
        const double dy = f <= 10 ? (f - 1) * 2.0 / 9 : (20 - f) * 2.0 / 9;
        frames[f].emplace_back(moveTo(1, 0, dy));
    }
    dict.add(sprite(layout, frames));
}

void defineCaption(Dictionary& dict) {
    const auto gold = twoTone(QLinearGradient(0, -20, 0, 20), QColor(255, 250, 190), QColor(255, 176, 24));
    const std::uint16_t word = letteringShape(dict, QStringLiteral("Kestrimo"), 54, QBrush(gold), QColor(120, 40, 0));
    // The lettering is 318 x 43 with its top left at the sprite's origin.
    Frames frames(1);
    frames[1].emplace_back(place({.depth = 1, .id = word, .x = 159, .y = 21.5}));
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
    namespace hp = shell::how_panel;
    struct Key { const char* art; std::uint16_t id; const char* cap; const char* text; double width; };
    const Key keys[] = {{hp::kKeyZ, 132, "Z", "=重拳", 1},         {hp::kKeyX, 135, "X", "=轻拳", 1},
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
        const std::uint16_t line = letteringShape(dict, QString::fromUtf8(k.text), 16, QBrush(Qt::white));
        const double textX = cap.x + 15 * k.width + 8 + 8 * QString::fromUtf8(k.text).size();
        last.emplace_back(place({.depth = static_cast<std::uint16_t>(cap.depth + 1), .id = line, .x = textX, .y = cap.y}));
    }

    // The bear logo, drawn so that it stands at 0.3 of the file's size on the panel.
    const std::uint16_t logo = dict.newId();
    Frames logoFrames(1);
    const double logoScale = 0.3 / placedArt(open, hp::kLogo).scaleX;
    logoFrames[1].emplace_back(place({.depth = 1, .id = svgShape(dict, "bear_logo.svg"), .scaleX = logoScale, .scaleY = logoScale}));
    dict.add(sprite(logo, logoFrames));
    artIds[hp::kLogo] = logo;
    dict.add(plateButton(dict, ch::kReturnButton,
                         {QSizeF(90, 34), QColor(240, 80, 70), QColor(150, 20, 20), QStringLiteral("返回"), 18, {}},
                         onRelease()));

    // Frame 1 holds only a placeholder above the top edge; from frame 2 the
    // structure opens the backdrop; frame 7 adds the key panel and its texts.
    frames[1].emplace_back(place({.depth = 1, .id = placeholder, .x = 0, .y = -300}));
    frames[game::how_to_play_frames::kOpening].emplace_back(removeAt(1));
    last.emplace_back(place({.depth = 3, .id = keyPanel}));
    last.emplace_back(place({.depth = 4, .id = title, .x = 0, .y = -150}));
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
                         {QSizeF(118, 44), QColor(90, 170, 255), QColor(20, 70, 190), QStringLiteral("开始游戏"), 22,
                          QSizeF(127, 50)},
                         onRelease()));
    const std::uint16_t hint = letteringShape(dict, QStringLiteral("点击开始后游戏加载，请耐心等待。"), 16,
                                              QBrush(QColor(230, 20, 20)), QColor(255, 120, 120, 120));
    Frames hintFrames(1);
    hintFrames[1].emplace_back(place({.depth = 1, .id = hint}));
    dict.add(sprite(layoutOf(ch::kHintLine), hintFrames));
    dict.add(plateButton(dict, ch::kHowToPlayButton,
                         {QSizeF(114, 46), QColor(255, 110, 90), QColor(170, 24, 24), QStringLiteral("游戏说明"), 22,
                          QSizeF(121, 52)},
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
