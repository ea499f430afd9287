// The fight's drawings: the player's move clips (player_art.cpp), the player
// clip that holds them, the opponents and the ring. The structure they fill
// is in layout.cpp.
#include <QLinearGradient>
#include <QRadialGradient>

#include "assets/art_kit.h"
#include "assets/boxer_effects.h"
#include "assets/drawings.h"
#include "assets/fight/layout.h"
#include "assets/fight/player_art.h"
#include "assets/generators.h"
#include "assets/layouts.h"
#include "assets/screens.h"
#include "assets/shape_recorder.h"
#include "game/characters.h"

namespace kestrimo::assets::fight {

namespace ch = game::character;

namespace {

// The hall (the bitmap, a little larger than the stage so the shake never
// shows an edge) and the ring over it, seen from behind the player: the back
// ropes between two corner posts, the side ropes running out towards the
// viewer, a lit canvas.
std::uint16_t defineRing(Dictionary& dict) {
    const QImage hall = arenaBackgroundImage();
    dict.add(jpegBitmap(ch::kArenaBitmap, hall, 55));
    const std::uint16_t id = dict.newId();
    const QColor ink(0x1B, 0x10, 0x26);
    dict.add(drawShape(
        id,
        [&](QPainter& p) {
            const QRectF area(-10, -8, 660, 495);
            QBrush picture(hall);
            picture.setTransform(QTransform::fromScale(area.width() / hall.width(), area.height() / hall.height()) *
                                 QTransform::fromTranslate(area.left(), area.top()));
            p.setPen(Qt::NoPen);
            p.setBrush(picture);
            p.drawRect(area);
            // The canvas: from the back edge between the posts out to the
            // bottom corners, lit in the middle.
            const double back = 292, left = 46, right = 594;
            QPainterPath canvas;
            canvas.moveTo(left, back);
            canvas.lineTo(right, back);
            canvas.lineTo(700, 500);
            canvas.lineTo(-60, 500);
            canvas.closeSubpath();
            QRadialGradient lit(QPointF(320, 380), 360);
            lit.setColorAt(0, QColor(0xF6, 0xEC, 0xD4));
            lit.setColorAt(0.6, QColor(0xEA, 0xDC, 0xC0));
            lit.setColorAt(1, QColor(0xB8, 0xA8, 0xB8));
            p.setPen(QPen(ink, 2));
            p.setBrush(lit);
            p.drawPath(canvas);
            // The apron's edge at the back, in the cool shadow.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x3A, 0x2A, 0x6E));
            p.drawRect(QRectF(left, back - 9, right - left, 9));
            p.setBrush(QColor(0x9E, 0x14, 0x28));
            p.drawRect(QRectF(left, back - 9, right - left, 3));
            // A faint centre mark under the ring lights.
            p.setPen(QPen(QColor(0xC8, 0x50, 0x40, 90), 3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(320, 372), 120, 34);
            // Corner posts with red and blue pads.
            auto post = [&](double x, QColor pad) {
                const QRectF pole(x - 7, 150, 14, back - 150);
                QLinearGradient metal(pole.topLeft(), pole.topRight());
                metal.setColorAt(0, QColor(0xF2, 0xF0, 0xF8));
                metal.setColorAt(1, QColor(0x8C, 0x8C, 0xB0));
                p.setPen(QPen(ink, 2));
                p.setBrush(metal);
                p.drawRoundedRect(pole, 4, 4);
                p.setBrush(pad);
                p.drawRoundedRect(QRectF(x - 10, 168, 20, 86), 6, 6);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 90));
                p.drawRoundedRect(QRectF(x - 7, 172, 5, 76), 2, 2);
            };
            post(left, QColor(0xE3, 0x26, 0x2E));
            post(right, QColor(0x2A, 0x5C, 0xD8));
            // Three ropes across the back and three out to each side.
            const QColor ropes[] = {QColor(0xE3, 0x26, 0x2E), QColor(0xFA, 0xF6, 0xF0), QColor(0x2A, 0x5C, 0xD8)};
            for (int k = 0; k < 3; ++k) {
                const double y = 178 + k * 32;
                auto rope = [&](QPointF a, QPointF b, double width) {
                    p.setPen(QPen(ink, width + 2, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(a, b);
                    p.setPen(QPen(ropes[k], width, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(a, b);
                    p.setPen(QPen(QColor(255, 255, 255, 120), width / 3, Qt::SolidLine, Qt::RoundCap));
                    p.drawLine(a - QPointF(0, width / 4), b - QPointF(0, width / 4));
                };
                rope(QPointF(left, y), QPointF(right, y), 5);
                rope(QPointF(left, y), QPointF(-40, y + 150 + k * 40), 9);
                rope(QPointF(right, y), QPointF(680, y + 150 + k * 40), 9);
            }
        },
        [&](ShapeRecorder& r) { r.registerBitmap(hall, ch::kArenaBitmap, swf::FillType::ClippedBitmap); }));
    return id;
}

}  // namespace

void defineArena(Dictionary& dict) {
    const effects::Shapes fx = effects::define(dict);
    definePlayerMoves(dict, fx);
    const TimelineLayout& player = layoutOf(ch::kPlayerClip);
    dict.add(sprite(player, Frames(player.frameCount)));

    opponents::defineOpponents(dict, fx);

    defineEffects(dict);
    const std::uint16_t ring = defineRing(dict);
    Frames arena(layoutOf(ch::kArena).frameCount);
    arena[1].emplace_back(place({.depth = 1, .id = ring}));
    dict.add(sprite(layoutOf(ch::kArena), arena));
}

}  // namespace kestrimo::assets::fight
