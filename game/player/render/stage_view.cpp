#include "game/player/render/stage_view.h"

#include <QPaintDevice>

#include <cmath>

namespace kestrimo::player::render {

namespace {

void paintAtPainterResolution(QPainter& painter, const QRectF& target, const QSizeF& stage, const MovieArt& art,
                              const RenderNode& tree) {
    QTransform fit = MovieArt::fitStage(stage, target.size());
    fit *= QTransform::fromTranslate(target.left(), target.top());
    const QRectF shown = fit.mapRect(QRectF(QPointF(), stage));
    painter.fillRect(shown, art.background().value_or(Qt::white));
    painter.save();
    painter.setClipRect(shown, Qt::IntersectClip);
    art.drawTree(painter, tree, fit);
    painter.restore();
}

}  // namespace

QRectF fitStageRect(const QSizeF& stage, const QRectF& box) {
    if (stage.isEmpty() || box.isEmpty()) return QRectF(box.center(), QSizeF(0, 0));
    return MovieArt::fitStage(stage, box.size()).mapRect(QRectF(QPointF(), stage)).translated(box.topLeft());
}

void paintStage(QPainter& painter, const QRectF& target, const QSizeF& stage, const MovieArt& art,
                const RenderNode& tree) {
    if (target.isEmpty()) return;
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    // The art draws filter layers in the painter's logical pixels; drawing
    // into an image of device pixels first keeps them as sharp as vectors.
    // Only a plain offset is expected on the painter: the art sets its own
    // transforms from identity.
    if (ratio == 1.0 || painter.transform().type() > QTransform::TxTranslate) {
        paintAtPainterResolution(painter, target, stage, art, tree);
        return;
    }
    const QRectF logical = painter.transform().mapRect(target);
    const QRectF inDevice(logical.topLeft() * ratio, logical.size() * ratio);
    const QRect pixels = inDevice.toAlignedRect();
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return paintAtPainterResolution(painter, target, stage, art, tree);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        paintAtPainterResolution(p, inDevice.translated(-pixels.topLeft()), stage, art, tree);
    }
    layer.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(pixels.topLeft()) / ratio, layer);
    painter.restore();
}

QImage stagePicture(const QSize& size, const QSizeF& stage, const MovieArt& art, const RenderNode& tree) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return picture;
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paintStage(painter, fitStageRect(stage, QRectF(QPointF(), QSizeF(size))), stage, art, tree);
    return picture;
}

}  // namespace kestrimo::player::render
