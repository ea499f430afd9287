#include "launcher/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kestrimo::launcher {

namespace {

// Draws the icon on a 32 x 32 grid scaled to `size`.
QImage drawIcon(int size) {
    QImage pixmap(size, size, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x22, 0x2C));
    p.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);

    // Fist and thumb.
    QPainterPath glove;
    glove.addRoundedRect(QRectF(8, 5, 17, 17), 8, 8);
    glove.addEllipse(QRectF(4, 11, 8, 9));
    glove.setFillRule(Qt::WindingFill);  // the thumb overlaps the fist: one shape, no hole
    p.setBrush(QColor(0xD2, 0x2B, 0x2B));
    p.drawPath(glove.simplified());
    // Highlight on the knuckles.
    p.setBrush(QColor(0xF0, 0x6A, 0x5A));
    p.drawEllipse(QRectF(13, 7, 8, 4));
    // Cuff.
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    p.drawRoundedRect(QRectF(10, 21, 13, 7), 2, 2);
    p.setBrush(QColor(0xD2, 0x2B, 0x2B));
    p.drawRect(QRectF(10, 24, 13, 1.5));
    return pixmap;
}

}  // namespace

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(drawIcon(size)));
    return icon;
}

QImage programIconImage(int size) { return drawIcon(size); }

}  // namespace kestrimo::launcher
