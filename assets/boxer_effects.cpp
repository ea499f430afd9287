/*
 * Draws the boxers' effect shapes once and writes their placements into the frames of a clip.
 * define comes first: it adds the shapes to the dictionary and returns their ids, which the other
 * functions take. An effect picks a Look for each frame, lookTransform turns it into a matrix, and
 * the result is appended to that frame at a given depth. placeOver handles effects with a start
 * and an end, and ride those that last the whole clip. Depths are chosen by the caller, who must
 * keep effects that overlap in time apart.
 */
#include "assets/boxer_effects.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "assets/drawings.h"
#include "assets/generators.h"
#include "assets/rig.h"
#include "game/characters.h"

namespace kestrimo::assets::effects {

namespace {

// The same ink as the default of LetteringStyle, so effects and lettering share one outline
// colour.
const QColor kInk(0x1B, 0x10, 0x26);

QPainterPath star(int points, double outer, double inner, double turn = 0) {
    return starPath(points, {outer, inner}, turn);
}

// Scale, then rotation, then translation: the scale works along the shape's own axes, and `at` is
// neither scaled nor turned. With scaleX 2, rotation 90 and at (5, 5), the point (10, 0) goes to
// (20, 0), (0, 20) and finally (5, 25).
QTransform lookTransform(const Look& l) {
    return QTransform().scale(l.scaleX, l.scaleY) * QTransform().rotate(l.rotation) *
           QTransform::fromTranslate(l.at.x(), l.at.y());
}

}  // namespace

Shapes define(Dictionary& dict) {
    Shapes s;
    s.ring = codeShape(dict, [](QPainter& p) {
        QPainterPath band;
        band.addEllipse(QPointF(0, 0), 20, 20);
        band.addEllipse(QPointF(0, 0), 15, 15);
        // The odd-even rule cuts the inner circle out, leaving a band from radius 15 to 20.
        band.setFillRule(Qt::OddEvenFill);
        QRadialGradient g(QPointF(0, 0), 20);
        // Stops are parts of radius 20: 0.7 is 14, just inside the hole, and the white peak at
        // 0.85 is 17, near the middle of the band.
        g.setColorAt(0.7, QColor(160, 230, 255, 200));
        g.setColorAt(0.85, QColor(255, 255, 255, 255));
        g.setColorAt(1.0, QColor(120, 200, 255, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(band);
    });
    s.spark = codeShape(dict, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 235, 255));
        p.drawPath(star(4, 5, 1.3));
        p.setBrush(Qt::white);
        p.drawPath(star(4, 3, 0.8));
    });
    s.burst = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 150, 40));
        p.drawPath(star(10, 24, 12, 0.1));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 235, 90));
        p.drawPath(star(10, 17, 9, 0.25));
        p.setBrush(Qt::white);
        p.drawPath(star(8, 10, 5, 0.4));
    });
    s.swirlEye = codeShape(dict, [](QPainter& p) {
        QPainterPath spiral;
        for (int i = 0; i <= 40; ++i) {
            // The last point has radius 0.5 + 40 * 0.12 = 5.3, which keeps the line within the
            // eye's 5.6, after 18 radians or nearly three turns.
            const double a = i * 0.45, r = 0.5 + i * 0.12;
            const QPointF q(r * std::cos(a), r * std::sin(a));
            if (i == 0)
                spiral.moveTo(q);
            else
                spiral.lineTo(q);
        }
        p.setBrush(Qt::white);
        p.setPen(QPen(kInk, 0.8));
        p.drawEllipse(QPointF(0, 0), 5.6, 5.6);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(spiral);
    });
    s.speedArc = codeShape(dict, [](QPainter& p) {
        // Three arcs of a circle of radius 40 about the origin, thick at the
        // head (the right end) and thin at the tail.
        for (int k = 0; k < 3; ++k) {
            // The arcs have radii 32, 38 and 44, and fade outwards with alpha 220, 170 and 120.
            const double r = 32 + k * 6;
            const int n = 12;
            auto at = [&](int i, double side) {
                // The angle runs from 189 to 315 degrees, over the top since y grows downwards,
                // while the half width grows from 0.4 to 3.
                const double a = M_PI * (1.05 + 0.7 * i / n), w = side * (0.4 + 2.6 * i / n);
                return QPointF((r + w) * std::cos(a), (r + w) * std::sin(a));
            };
            QPainterPath arc(at(0, 1));
            for (int i = 1; i <= n; ++i) arc.lineTo(at(i, 1));
            // Returning along the inner edge in reverse order closes the band without crossing
            // itself.
            for (int i = n; i >= 0; --i) arc.lineTo(at(i, -1));
            arc.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 220 - k * 50));
            p.drawPath(arc);
        }
    });
    s.flame = codeShape(dict, [](QPainter& p) {
        // A streak along +x from a wide burning head at the origin to a thin
        // tail at 120, in three tongues.
        auto tongue = [](double len, double w) {
            QPainterPath t(QPointF(0, -w));
            t.cubicTo(QPointF(len * 0.3, -w * 1.1), QPointF(len * 0.6, -w * 0.2), QPointF(len, -w * 0.5));
            t.cubicTo(QPointF(len * 0.7, w * 0.1), QPointF(len * 0.8, w * 0.6), QPointF(len * 0.95, w * 0.9));
            t.cubicTo(QPointF(len * 0.5, w * 1.1), QPointF(len * 0.2, w * 1.0), QPointF(0, w));
            // Rounds the head off behind the origin: with both control points at -0.8 w the curve
            // reaches back 0.6 w, or 15.6 for the outer tongue.
            t.cubicTo(QPointF(-w * 0.8, w * 0.6), QPointF(-w * 0.8, -w * 0.6), QPointF(0, -w));
            return t;
        };
        p.setPen(QPen(QColor(0x7A, 0x12, 0x10), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(235, 60, 20));
        p.drawPath(tongue(120, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 150, 30));
        p.drawPath(tongue(90, 18));
        p.setBrush(QColor(255, 236, 120));
        p.drawPath(tongue(55, 10));
    });

    const QImage flash = guardFlashImage();
    // The bitmap goes in before the shape whose fill refers to it.
    dict.add(jpegBitmap(game::character::kGuardFlashBitmap, flash, 80, true));
    s.flash = bitmapShape(dict, flash, game::character::kGuardFlashBitmap, QRectF(-27.5, -27, 55, 54));

    s.panel = codeShape(dict, [](QPainter& p) {
        QLinearGradient g(0, -36, 0, 36);
        g.setColorAt(0, QColor(220, 245, 255, 150));
        g.setColorAt(1, QColor(120, 190, 255, 60));
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(-30, -36, 60, 72), 12, 12);
    });

    // The ring of stars: five stars on a tilted ellipse, a step of the orbit
    // a frame, the far ones smaller and dimmer.
    const std::uint16_t starShape = codeShape(dict, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 214, 40));
        p.drawPath(star(5, 7, 3.2));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 200));
        p.drawPath(star(5, 3.5, 1.5).translated(-0.8, -0.8));
    });
    s.starRing = dict.newId();
    Frames ring(8);
    constexpr int kStars = 5;
    for (int f = 1; f <= 8; ++f) {
        for (int k = 0; k < kStars; ++k) {
            // A frame turns the ring by 1/40 of a circle, 9 degrees. Eight frames make 72 degrees,
            // the gap between two stars, so when the sprite loops each star stands where its
            // neighbour began. Changing the frame count or kStars means keeping that sum.
            const double a = 2 * M_PI * (k / double(kStars) + (f - 1) / 8.0 / kStars);
            const double depthCue = (std::sin(a) + 1) / 2;  // 1 at the front (lower edge)
            Look l;
            l.at = QPointF(26 * std::cos(a), 8 * std::sin(a));
            // Size runs from 0.7 at the back to 1.15 at the front, and the tint below from 180 to
            // 256.
            l.scaleX = l.scaleY = 0.7 + 0.45 * depthCue;
            // Also 72 degrees over the loop, which brings the outline of a five-point star back
            // onto itself.
            l.rotation = (f - 1) * 9;
            const auto depth = static_cast<std::uint16_t>(k + 1);
            const swf::ColorTransform dim = tint(int(180 + 76 * depthCue), 0);
            // Only frame 1 names the character; later frames pass 0 and move what already stands
            // at that depth.
            ring[f].emplace_back(rig::placeBy(depth, f == 1 ? starShape : 0, lookTransform(l), dim));
        }
    }
    dict.add(sprite(s.starRing, ring));
    return s;
}

// `from` must be at least 1 and not above `to`. A range that runs past the clip is cut off there
// and gets no removal. Entries are appended, so a new effect that takes this depth on frame `to` +
// 1 must be written after this call, or the removal would take it away.
void placeOver(Frames& frames, std::uint16_t depth, std::uint16_t id, int from, int to,
               const std::function<Look(int frame)>& look) {
    for (int f = from; f <= to && f <= frames.count(); ++f) {
        const Look l = look(f);
        frames[f].emplace_back(rig::placeBy(depth, f == from ? id : 0, lookTransform(l), alpha(l.alpha)));
    }
    if (to + 1 <= frames.count()) frames[to + 1].emplace_back(removeAt(depth));
}

void guardFlash(Frames& frames, const Shapes& s, Dictionary& dict, std::uint16_t depth, int frame, QPointF centre,
                double size, bool panel) {
    if (panel) {
        // One value for each of the three frames placed below; the lambda indexes this array by
        // frame, so the two must change together.
        constexpr int kPanelFade[] = {200, 150, 90};
        placeOver(frames, depth, s.panel, frame, frame + 2, [&](int f) {
            Look l;
            l.at = centre;
            l.scaleX = l.scaleY = size * 0.9;
            l.alpha = kPanelFade[f - frame];
            return l;
        });
    }
    // Opacity of the light and the ring frame by frame after they appear, of 256.
    constexpr int kFade[] = {230, 187, 125, 74, 33, 0};
    // Six frames for the six values of kFade. The last is fully transparent, and the removal
    // follows on frame + 6.
    placeOver(frames, static_cast<std::uint16_t>(depth + 1), s.flash, frame, frame + 5, [&](int f) {
        const int k = f - frame;
        Look l;
        l.at = centre;
        l.scaleX = l.scaleY = size * (0.9 + 0.15 * k);
        l.alpha = kFade[k];
        return l;
    });
    placeOver(frames, static_cast<std::uint16_t>(depth + 2), s.ring, frame, frame + 5, [&](int f) {
        const int k = f - frame;
        Look l;
        l.at = centre;
        // The ring grows from 0.7 to 1.8 times `size` while the light goes from 0.9 to 1.65, so
        // the ring spreads faster.
        l.scaleX = l.scaleY = size * (0.7 + 0.22 * k);
        l.alpha = kFade[k];
        return l;
    });
    // Eight sparks round the ring, one frame only.
    const std::uint16_t sparks = dict.newId();
    Frames ring(1);
    for (int k = 0; k < 8; ++k) {
        // Sparks stand 45 degrees apart, starting at 22.5, at radius 24; large and small ones
        // alternate.
        const double a = k * M_PI / 4 + M_PI / 8;
        Look l;
        l.at = QPointF(24 * std::cos(a), 24 * std::sin(a));
        l.rotation = k * 45;
        l.scaleX = l.scaleY = (k % 2) ? 0.8 : 1.3;
        ring[1].emplace_back(rig::placeBy(static_cast<std::uint16_t>(k + 1), s.spark, lookTransform(l)));
    }
    dict.add(sprite(sparks, ring));
    placeOver(frames, static_cast<std::uint16_t>(depth + 3), sparks, frame, frame, [&](int) {
        Look l;
        l.at = centre;
        l.scaleX = l.scaleY = size;
        return l;
    });
}

void impactBurst(Frames& frames, const Shapes& s, std::uint16_t depth, int from, int to, const Track& at, double size) {
    placeOver(frames, depth, s.burst, from, to, [&](int f) {
        // A burst of a single frame keeps t at 0, which avoids dividing by zero.
        const double t = to > from ? double(f - from) / (to - from) : 0;
        Look l;
        l.at = at(f);
        // It appears small, jumps up, then shrinks. From frame 10 to 14 the factors are 0.8,
        // 1.025, 0.9, 0.775 and 0.65, while the opacity falls from 256 to 106.
        l.scaleX = l.scaleY = size * (f == from ? 0.8 : 1.15 - 0.5 * t);
        l.rotation = (f - from) * 12;
        l.alpha = int(256 - 150 * t);
        return l;
    });
}

// Nothing removes the character, so its depth stays taken to the end of the clip. Later entries
// only move it, so a sprite such as the star ring keeps playing its own frames.
void ride(Frames& frames, std::uint16_t depth, std::uint16_t id, const Track& at, double scale) {
    QPointF last;
    for (int f = 1; f <= frames.count(); ++f) {
        Look l;
        l.at = at(f);
        l.scaleX = l.scaleY = scale;
        if (f == 1)
            frames[f].emplace_back(rig::placeBy(depth, id, lookTransform(l)));
        else if (l.at != last)
            frames[f].emplace_back(rig::placeBy(depth, 0, lookTransform(l)));
        last = l.at;
    }
}

void starRing(Frames& frames, const Shapes& s, std::uint16_t depth, const Track& at, double scale) {
    ride(frames, depth, s.starRing, at, scale);
}

}  // namespace kestrimo::assets::effects
