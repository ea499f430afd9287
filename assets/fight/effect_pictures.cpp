/*
 * Paints the pieces that the effect clips animate. Each public function records one drawing
 * through codeShape or styledLettering and returns its id; the caption alone builds a sprite out
 * of several glyph shapes. Nothing here moves: effects_art.cpp places the ids on timelines, and
 * shifts, stretches or tints them there. Coordinates are therefore chosen for that placement, with
 * the gauge parts sharing one `bar` rectangle and the cut-in pieces drawn round the origin.
 */
#include "assets/fight/effect_pictures.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <cmath>

#include "assets/drawings.h"
#include "assets/generators.h"
#include "assets/shape_recorder.h"
#include "assets/timeline.h"

namespace kestrimo::assets::fight::pictures {

namespace {

// Used twice: as the top of the count badge's face and as the bottom of the mash gauge's slot, so
// a change shows in both.
const QColor kNavyTop(0x2E, 0x28, 0x5A);
const QColor kNavyBottom(0x0E, 0x0B, 0x22);
QLinearGradient goldRim(QRectF r) { return goldGradient(r.topLeft(), r.bottomLeft()); }

// One element (by id) of an SVG drawing, in the drawing's own coordinates.
void paintSvgPart(QPainter& p, const QString& file, const QString& element) {
    QSvgRenderer svg(file);
    // One check covers a file that cannot be loaded as well as an unknown id, so the message can
    // mean either.
    if (!svg.isValid() || !svg.elementExists(element))
        throw ArtError("drawing " + file.toStdString() + " has no part " + element.toStdString());
    // Rendering into the element's own bounds keeps its place and size in the drawing; without a
    // target rectangle it would be stretched over the whole paint device.
    svg.render(&p, element, svg.boundsOnElement(element));
}

}  // namespace

std::uint16_t countBacking(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        const QRectF outer(-50, -42, 100, 84);
        p.setPen(QPen(kInk, 2.5));
        p.setBrush(goldRim(outer));
        p.drawEllipse(outer);
        // The inset leaves a face of 84 x 70 inside the 100 x 84 badge, and the ring between them
        // shows as the gold rim.
        const QRectF face = outer.adjusted(8, 7, -8, -7);
        QLinearGradient navy(face.topLeft(), face.bottomLeft());
        navy.setColorAt(0, kNavyTop);
        navy.setColorAt(1, kNavyBottom);
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(navy);
        p.drawEllipse(face);
        // The shine fades to clear 34 units from a point up and to the left, so filling the whole
        // face with it leaves no visible edge.
        QRadialGradient shine(QPointF(-14, -22), 34);
        shine.setColorAt(0, QColor(255, 255, 255, 80));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        p.drawEllipse(face);
    });
}

std::uint16_t mashFrame(Dictionary& dict, QRectF bar) {
    return codeShape(dict, [bar](QPainter& p) {
        const QRectF outer = bar.adjusted(-7, -7, 7, 7);
        p.setPen(QPen(kInk, 2));
        p.setBrush(goldRim(outer));
        p.drawRoundedRect(outer, 8, 8);
        QLinearGradient slot(bar.topLeft(), bar.bottomLeft());
        slot.setColorAt(0, QColor(0x08, 0x06, 0x1A));
        slot.setColorAt(1, kNavyTop);
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(slot);
        // The slot is 1.5 larger than the bar on each side and its line is 1.5 wide, so the ink
        // runs from 0.75 to 2.25 outside the bar and is not hidden by it.
        p.drawRoundedRect(bar.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    });
}

std::uint16_t mashBar(Dictionary& dict, QRectF bar) {
    return codeShape(dict, [bar](QPainter& p) {
        // The fill covers `bar` exactly, without an outline, which is the same area
        // defineMashGauge draws for the mask.
        paintGaugeFill(p, bar,
                       {{0, QColor(0x2A, 0x5C, 0xD8)}, {0.7, QColor(0x4A, 0xAE, 0xFF)}, {1, QColor(0xA8, 0xFF, 0xF4)}},
                       QColor(0x16, 0x14, 0x3A, 100));
    });
}

std::uint16_t mashCover(Dictionary& dict, QRectF bar) {
    return codeShape(dict, [bar](QPainter& p) {
        // This also clears the pen; with a pen set, each tick below would get an outline of its
        // own.
        paintGloss(p, QRectF(bar.left() + 2, bar.top() + 1.5, bar.width() - 4, bar.height() * 0.4));
        // Tick marks every tenth.
        p.setBrush(QColor(0x1B, 0x10, 0x26, 120));
        // The two ends get no tick. With a bar from -50 to 50, k = 3 draws one from -20.5 to
        // -19.5.
        for (int k = 1; k < 10; ++k)
            p.drawRect(QRectF(bar.left() + bar.width() * k / 10 - 0.5, bar.bottom() - bar.height() * 0.35, 1,
                              bar.height() * 0.35));
    });
}

// Overrides fields on its own copy of the gold style, so the caption, which starts from the same
// style, is unaffected.
std::uint16_t mashLabel(Dictionary& dict) {
    LetteringStyle style = goldLettering();
    style.slant = -0.12;
    style.outline = 1.0 / 8;
    style.halo = Qt::white;
    style.haloWidth = 1;
    return styledLettering(dict, QStringLiteral("SPACE"), 16, style);
}

std::uint16_t backdropBand(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        const QRectF band(0, 0, 1100, 300);
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        // The outer stops have zero alpha, so the band has no hard edge at top or bottom.
        g.setColorAt(0, QColor(0xFF, 0x7A, 0x10, 0));
        g.setColorAt(0.25, QColor(0xFF, 0x9A, 0x20, 170));
        g.setColorAt(0.5, QColor(0xFF, 0xE1, 0x4A, 220));
        g.setColorAt(0.75, QColor(0xFF, 0x9A, 0x20, 170));
        g.setColorAt(1, QColor(0xFF, 0x7A, 0x10, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(band);
        // Speed lines, pale and thin, at uneven heights.
        for (int k = 0; k < 22; ++k) {
            // The remainders scatter the lines but give the same picture on each run. All 22 end
            // inside the 1100 wide band, the furthest being k = 19, from 840.3 to 1069.2. Check
            // this when raising the count: k = 23 would end at 1136.4.
            const double y = 40 + std::fmod(k * 97.3, 220.0);
            const double x = std::fmod(k * 233.7, 900.0);
            const double len = 120 + std::fmod(k * 53.1, 180.0);
            // Each line has its own gradient, clear at both ends and brightest 30 % along, so it
            // shows no blunt tips.
            QLinearGradient line(QPointF(x, y), QPointF(x + len, y));
            line.setColorAt(0, QColor(255, 255, 255, 0));
            line.setColorAt(0.3, QColor(255, 255, 240, 200));
            line.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(line);
            p.drawRoundedRect(QRectF(x, y - 1.5, len, 3), 1.5, 1.5);
        }
    });
}

std::uint16_t backdropStreak(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        QPainterPath streak;
        streak.moveTo(0, 0);
        // The curve is pulled towards its control points without reaching them: halfway along, the
        // edge is 0.375 x (12 + 10) = 8.25 from the axis.
        streak.cubicTo(60, -12, 300, -10, 400, 0);
        streak.cubicTo(300, 10, 60, 12, 0, 0);
        // The opaque end is the leading one, since defineBackdrop moves the streak from right to
        // left; the clear end trails behind.
        QLinearGradient g(0, 0, 400, 0);
        g.setColorAt(0, QColor(255, 255, 255, 255));
        g.setColorAt(0.4, QColor(255, 240, 160, 200));
        g.setColorAt(1, QColor(255, 160, 40, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(streak);
    });
}

std::uint16_t cutInBand(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        // Wider than the stage on purpose: placed at the stage's middle, the 800 units reach 80
        // past each side of its 640.
        const QRectF band(-400, -90, 800, 180);
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, QColor(0xFF, 0xE1, 0x4A));
        g.setColorAt(0.5, QColor(0xFF, 0x7A, 0x10));
        g.setColorAt(1, QColor(0xE8, 0x32, 0x1E));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(band);
        p.setBrush(kInk);
        p.drawRect(QRectF(band.left(), band.top(), band.width(), 5));
        p.drawRect(QRectF(band.left(), band.bottom() - 5, band.width(), 5));
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRect(QRectF(band.left(), band.top() + 5, band.width(), 2));
    });
}

std::uint16_t cutInBacking(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        QPainterPath slab;
        // Top and bottom edges are both 360 long but shifted by 40, which gives the slant. At 85
        // up and down they meet the inner edges of the band's 5 unit ink strips.
        slab.moveTo(-160, -85);
        slab.lineTo(200, -85);
        slab.lineTo(160, 85);
        slab.lineTo(-200, 85);
        slab.closeSubpath();
        p.setPen(QPen(QColor(255, 255, 255), 3));
        p.setBrush(QColor(0x0A, 0x06, 0x12));
        p.drawPath(slab);
    });
}

std::uint16_t cutInCloseUp(Dictionary& dict) {
    const QString body = dict.artFile(QStringLiteral("title_girl.svg"));
    const QString left = dict.artFile(QStringLiteral("title_girl_fist_left.svg"));
    const QString right = dict.artFile(QStringLiteral("title_girl_fist_right.svg"));
    return codeShape(dict, [&](QPainter& p) {
        // The title girl's head and gloves, larger, within the band's height.
        p.scale(1.6, 1.6);
        // Coming after the scale, this shift is in drawing units: point (65, 55) lands on the
        // origin and (75, 60) on (16, 8).
        p.translate(-65, -55);
        // Painted back to front: ponytail, head, then gloves. The glove files line up only while
        // their coordinates match the body's.
        paintSvgPart(p, body, QStringLiteral("ponytail"));
        paintSvgPart(p, body, QStringLiteral("head"));
        paintSvg(p, left);
        paintSvg(p, right);
    });
}

std::uint16_t cutInCaption(Dictionary& dict) {
    LetteringStyle style = goldLettering();
    style.outline = 1.0 / 9;
    style.halo = Qt::white;
    style.haloWidth = 2;
    style.shadowOffset = QPointF(3, 3);
    // Three characters stacked top to bottom, each centred on the column.
    const QString text = QStringLiteral("必杀技");
    // The id is taken first, but the sprite is added after the loop, because an SWF character must
    // be defined before a sprite places it.
    const std::uint16_t id = dict.newId();
    Frames column(1);
    for (int k = 0; k < text.size(); ++k) {
        const std::uint16_t glyph = styledLettering(dict, text.mid(k, 1), 40, style);
        // Offsets are -48, 0 and 48. The k - 1 centres exactly three characters, so a longer or
        // shorter text needs another offset.
        column[1].emplace_back(place({.depth = static_cast<std::uint16_t>(k + 1), .id = glyph, .y = (k - 1) * 48.0}));
    }
    dict.add(sprite(id, column));
    return id;
}

std::uint16_t cutInStreak(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        QPainterPath s;
        s.moveTo(-20, 0);
        // The control point is 6 off the axis but the curve reaches only 3. At the timeline's
        // widest stretch of 20, the 40 units become 800.
        s.quadTo(0, -6, 20, 0);
        s.quadTo(0, 6, -20, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 240, 230));
        p.drawPath(s);
    });
}

std::uint16_t cutInBurst(Dictionary& dict) {
    return codeShape(dict, [](QPainter& p) {
        // Sixteen points, long and short by turns, the first pointing right.
        const QPainterPath star = starPath(16, {90, 34, 70, 34}, M_PI / 2);
        // The radius matches the longest points. The inner corners at 34 fall near the 0.4 stop,
        // so the body stays pale and the orange shows in the tips.
        QRadialGradient g(QPointF(0, 0), 90);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(0.4, QColor(255, 240, 150));
        g.setColorAt(1, QColor(255, 150, 30));
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawPath(star);
    });
}

std::uint16_t cutInFlash(Dictionary& dict, bool pale) {
    return codeShape(dict, [pale](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(pale ? QColor(255, 250, 200, 200) : QColor(255, 255, 255, 230));
        // Placed at the stage's middle, this reaches 60 past each side and 20 past top and bottom.
        // Both colours are translucent, so the pieces beneath still show faintly.
        p.drawRect(QRectF(-380, -260, 760, 520));
    });
}

}  // namespace kestrimo::assets::fight::pictures
