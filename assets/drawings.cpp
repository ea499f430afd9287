#include "assets/drawings.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QSvgRenderer>

#include <string>

#include "assets/shape_recorder.h"

namespace kestrimo::assets {

swf::DefineShape drawShape(std::uint16_t id, const std::function<void(QPainter&)>& paint,
                           const std::function<void(ShapeRecorder&)>& prepare) {
    ShapeRecorder recorder;
    if (prepare) prepare(recorder);
    {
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
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(weight);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(font).family() != QLatin1String(family))
        throw ArtError(std::string("lettering needs the font ") + family + "; found " +
                       QFontInfo(font).family().toStdString());
    return font;
}

}  // namespace

QPainterPath letteringPath(const QString& text, double pixelSize) {
    const QFont cjk = letteringFont(kLetteringFamily, pixelSize, QFont::Normal);
    const QFont latin = letteringFont(kLatinLetteringFamily, pixelSize, QFont::Bold);
    const QFontMetricsF cjkMetrics(cjk);
    // Runs of characters the CJK face lacks (it has no Latin letters or
    // digits) are cut from the Latin face, set on the same baseline.
    QPainterPath path;
    double x = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool inCjk = cjkMetrics.inFont(text[i]) && !text[i].isSpace();
        qsizetype j = i + 1;
        while (j < text.size() && (cjkMetrics.inFont(text[j]) && !text[j].isSpace()) == inCjk) ++j;
        const QString run = text.mid(i, j - i);
        const QFont& font = inCjk ? cjk : latin;
        path.addText(QPointF(x, 0), font, run);
        x += QFontMetricsF(font).horizontalAdvance(run);
        i = j;
    }
    // Glyph outlines are drawn to be filled by the nonzero rule.
    path.setFillRule(Qt::WindingFill);
    const QRectF box = path.boundingRect();
    return path.translated(-box.center());
}

void paintPlate(QPainter& painter, QSizeF size, QColor light, QColor dark) {
    const QRectF r(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    const auto g = twoTone(QLinearGradient(r.topLeft(), r.bottomLeft()), light, dark);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 2));
    painter.setBrush(g);
    painter.drawRoundedRect(r, size.height() / 4, size.height() / 4);
}

}  // namespace kestrimo::assets
