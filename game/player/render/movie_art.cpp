/*
 * Paints a movie's render tree through a QPainter and hands out movie data as Qt types. The
 * constructors all end in the one that gives the cache a shared, immutable movie. Each draw first
 * rebuilds the list for the device's size and transform, then paints from it.
 */
#include "game/player/render/movie_art.h"

#include <QPaintDevice>

#include <algorithm>

#include "game/player/render/stage_painter.h"

namespace kestrimo::player::render {

MovieArt::MovieArt(const swf::Movie& movie) : MovieArt(std::make_shared<const swf::Movie>(movie)) {}

MovieArt::MovieArt(swf::Movie&& movie) : MovieArt(std::make_shared<const swf::Movie>(std::move(movie))) {}

MovieArt::MovieArt(std::shared_ptr<const swf::Movie> movie) : cache_(std::move(movie), store_, decoder_) {}

void MovieArt::drawTree(QPainter& painter, const RenderNode& root, const QTransform& stageToDevice) {
    const QPaintDevice* device = painter.device();
    // A QPainter that is not active has no device, so there is no size to build for.
    if (!device) return;
    const IntRect pixels{0, 0, device->width(), device->height()};
    const Matrix toDevice = toMatrix(stageToDevice);
    list_.build(cache_, root, toDevice, pixels, toDevice.scale());
    QtPainter target(painter, store_, QtPainter::Start::Caller);
    StagePainter(target, cache_, list_).paintAll();
}

QTransform MovieArt::fitStage(const QSizeF& stage, const QSizeF& box) {
    if (stage.isEmpty() || box.isEmpty()) return QTransform();
    // The smaller ratio keeps the whole stage visible: 400x300 in 800x450 gives 1.5, a width of
    // 600 and 100 left free on each side.
    const double s = std::min(box.width() / stage.width(), box.height() / stage.height());
    return QTransform(s, 0, 0, s, (box.width() - stage.width() * s) / 2, (box.height() - stage.height() * s) / 2);
}

std::optional<QColor> MovieArt::background() const {
    const auto& bg = cache_.background();
    if (!bg) return std::nullopt;
    return QColor(bg->r, bg->g, bg->b);
}

QImage MovieArt::bitmapImage(std::uint16_t id) {
    const SharedPixels pixels = cache_.bitmap(id);
    if (!pixels) return QImage();
    // This QImage only borrows the pixel buffer; copy() gives the result its own memory before
    // `pixels` goes out of scope.
    return QImage(reinterpret_cast<const uchar*>(pixels->data.data()), pixels->width, pixels->height,
                  static_cast<qsizetype>(pixels->width) * 4, QImage::Format_ARGB32_Premultiplied)
        .copy();
}

}  // namespace kestrimo::player::render
