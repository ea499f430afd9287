/*
 * Turns painting code, SVG files and lettering into SWF shapes, and holds brushwork that other
 * pictures share. drawShape points a QPainter at a ShapeRecorder, lets the caller's function
 * paint, then reads the finished shape out of the recorder. The other functions either paint on a
 * painter they are handed or return a path or gradient for the caller to use, so they can be
 * combined inside such a callback. Missing files, missing fonts and problems noted by the recorder
 * all end in an ArtError.
 */
#include "assets/drawings.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QSvgRenderer>

#include <cmath>
#include <string>
#include <vector>

#include "assets/shape_recorder.h"

namespace kestrimo::assets {

swf::DefineShape drawShape(std::uint16_t id, const std::function<void(QPainter&)>& paint,
                           const std::function<void(ShapeRecorder&)>& prepare) {
    ShapeRecorder recorder;
    if (prepare) prepare(recorder);
    {
        // The inner block ends the painter before the recorder is read, so painting is finished
        // when its problems and paths are checked.
        QPainter painter(&recorder);
        paint(painter);
    }
    if (!recorder.problems().empty())
        throw ArtError("shape " + std::to_string(id) + ": " + recorder.problems().front());
    if (recorder.paths().empty()) throw ArtError("shape " + std::to_string(id) + " draws nothing");
    return recorder.toShape(id);
}

void paintSvg(QPainter& painter, const QString& file) {
    if (!QFile::exists(file)) throw ArtError("missing drawing " + file.toStdString());
    QSvgRenderer svg(file);
    if (!svg.isValid()) throw ArtError("unreadable drawing " + file.toStdString());
    // Without this the renderer keeps the aspect ratio only if asked; the
    // target is the view box itself, so there is nothing to stretch.
    svg.render(&painter, svg.viewBoxF());
}

namespace {

QFont letteringFont(const char* family, double pixelSize, QFont::Weight weight) {
    QFont font(QString::fromLatin1(family));
    // The fraction is dropped, not rounded: 16.9 gives 16 pixels.
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(weight);
    font.setStyleStrategy(QFont::NoFontMerging);
    // Qt quietly substitutes another family when the requested one is missing, so the family
    // actually matched is compared.
    if (QFontInfo(font).family() != QLatin1String(family))
        throw ArtError(std::string("lettering needs the font ") + family + "; found " +
                       QFontInfo(font).family().toStdString());
    return font;
}

}  // namespace

QPainterPath letteringPath(const QString& text, double pixelSize) {
    const QFont cjk = letteringFont(kLetteringFamily, pixelSize, QFont::Bold);
    const QFont latin = letteringFont(kLatinLetteringFamily, pixelSize, QFont::Bold);
    const QFontMetricsF cjkMetrics(cjk);
    // Runs of characters the main face lacks are cut from the second face,
    // set on the same baseline.
    QPainterPath path;
    double x = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // Spaces go to the second face even if the main one has them, so two CJK characters with a
        // space between them make three runs.
        const bool inCjk = cjkMetrics.inFont(text[i]) && !text[i].isSpace();
        qsizetype j = i + 1;
        while (j < text.size() && (cjkMetrics.inFont(text[j]) && !text[j].isSpace()) == inCjk) ++j;
        const QString run = text.mid(i, j - i);
        const QFont& font = inCjk ? cjk : latin;
        path.addText(QPointF(x, 0), font, run);
        // The advance width moves the next run, so a run of spaces leaves its gap although it adds
        // no outline.
        x += QFontMetricsF(font).horizontalAdvance(run);
        i = j;
    }
    // Glyph outlines are drawn to be filled by the nonzero rule.
    path.setFillRule(Qt::WindingFill);
    // Centring goes by the box of the outlines, not by the baseline, so a letter with a descender
    // shifts the whole text up.
    const QRectF box = path.boundingRect();
    return path.translated(-box.center());
}

void paintPlate(QPainter& painter, QSizeF size, QColor light, QColor dark) {
    const QRectF r(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    const double radius = size.height() / 3;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, light);
    g.setColorAt(0.55, QColor::fromRgbF((light.redF() + dark.redF()) / 2, (light.greenF() + dark.greenF()) / 2,
                                        (light.blueF() + dark.blueF()) / 2));
    g.setColorAt(1, dark);
    painter.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(g);
    painter.drawRoundedRect(r, radius, radius);
    // The rim's radius shrinks by the same 2 units as its inset, which keeps the corners parallel:
    // a plate 30 high has radii 10 and 8.
    const QRectF inner = r.adjusted(2, 2, -2, -2);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, radius - 2, radius - 2);
    // The gloss: white fading to clear over the top 45 %.
    paintGloss(painter, QRectF(inner.left() + 3, inner.top() + 1, inner.width() - 6, inner.height() * 0.45), 110, 10);
}

// Keep `middle` strictly between 0 and 1: a stop set at either end replaces the colour already
// there.
QLinearGradient goldGradient(QPointF top, QPointF bottom, double middle) {
    QLinearGradient g(top, bottom);
    g.setColorAt(0, kGoldLight);
    g.setColorAt(middle, kGold);
    g.setColorAt(1, kGoldDeep);
    return g;
}

// Leaves the painter with no pen and the shine as its brush; mashCover relies on the cleared pen.
void paintGloss(QPainter& painter, QRectF area, int topAlpha, int bottomAlpha) {
    QLinearGradient shine(area.topLeft(), area.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, topAlpha));
    shine.setColorAt(1, QColor(255, 255, 255, bottomAlpha));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
}

void paintGaugeFill(QPainter& painter, QRectF area, const QGradientStops& along, QColor shade) {
    QLinearGradient g(area.topLeft(), area.topRight());
    g.setStops(along);
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawRect(area);
    painter.setBrush(shade);
    painter.drawRect(QRectF(area.left(), area.bottom() - area.height() / 3, area.width(), area.height() / 3));
}

// Walks 2 x `points` corners at equal angles, taking the radii in a cycle. `radii` must not be
// empty, and the pattern closes evenly only if its length divides the number of corners: 16 points
// with four radii give 32 corners, or eight full cycles.
QPainterPath starPath(int points, std::initializer_list<double> radii, double turn) {
    const std::vector<double> r(radii);
    QPainterPath star;
    for (int i = 0; i < points * 2; ++i) {
        const double a = turn + i * M_PI / points - M_PI / 2;
        const double radius = r[static_cast<std::size_t>(i) % r.size()];
        const QPointF q(radius * std::cos(a), radius * std::sin(a));
        if (i == 0)
            star.moveTo(q);
        else
            star.lineTo(q);
    }
    star.closeSubpath();
    return star;
}

}  // namespace kestrimo::assets
