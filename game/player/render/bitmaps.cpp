#include "bitmaps.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>

#include "game/player/swf/swf.h"

namespace kestrimo::player::render {

namespace {

DecodedBitmap failure(std::string why) { return DecodedBitmap{QImage(), std::move(why)}; }

bool sizeAcceptable(qint64 w, qint64 h) {
    return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

}  // namespace

DecodedBitmap decodeBitmap(const swf::DefineBitsLossless& bitmap) {
    const int w = bitmap.width, h = bitmap.height;
    if (!sizeAcceptable(w, h))
        return failure("lossless bitmap has an unusable size " + std::to_string(w) + "x" + std::to_string(h));
    auto pixels = swf::decodeLossless(bitmap);
    if (!pixels.ok()) return failure(pixels.error().message());
    if (pixels->size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return failure("lossless bitmap decoded to the wrong number of pixels");
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return failure("out of memory for a lossless bitmap");
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels->data() + static_cast<std::size_t>(y) * w, w,
                    reinterpret_cast<std::uint32_t*>(img.scanLine(y)));
    return DecodedBitmap{std::move(img), {}};
}

DecodedBitmap decodeBitmap(const swf::DefineBitsJpeg& bitmap) {
    const swf::Bytes& data = bitmap.imageData;
    std::size_t start = 0;
    // Some writers put an empty JPEG (end marker, then start marker) in front
    // of the real one; the image decoder stops at that first end marker.
    if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD9 && data[2] == 0xFF && data[3] == 0xD8) start = 4;
    if (data.size() <= start || data.size() - start > static_cast<std::size_t>(INT32_MAX))
        return failure("image bitmap has no data");

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data() + start),
                                               static_cast<qsizetype>(data.size() - start));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (!announced.isValid() || !sizeAcceptable(announced.width(), announced.height()))
        return failure("image bitmap has an unreadable or unusable size");
    QImage img = reader.read();
    if (img.isNull()) return failure("image bitmap does not decode: " + reader.errorString().toStdString());
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return failure("out of memory for an image bitmap");

    if (bitmap.version >= 3 && !bitmap.alphaZlib.empty()) {
        const auto count = static_cast<std::size_t>(img.width()) * img.height();
        auto alpha = swf::inflateExactly(bitmap.alphaZlib, count);
        if (!alpha.ok()) return failure("alpha plane: " + alpha.error().message());
        if (alpha->size() != count) return failure("alpha plane has the wrong size");
        // The colour samples are taken as already multiplied by the alpha
        // plane, which is how the independent reference player shows such
        // bitmaps; samples above their alpha (JPEG noise) are held to it.
        const std::uint8_t* a = alpha->data();
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x, ++a) {
                const int al = *a;
                line[x] =
                    qRgba(std::min(qRed(line[x]), al), std::min(qGreen(line[x]), al), std::min(qBlue(line[x]), al), al);
            }
        }
    }
    return DecodedBitmap{std::move(img), {}};
}

QImage extendEdges(const QImage& image, int left, int top, int right, int bottom) {
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    QImage out(w + left + right, h + top + bottom, QImage::Format_ARGB32_Premultiplied);
    if (src.isNull() || out.isNull()) return QImage();
    for (int y = 0; y < out.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(std::clamp(y - top, 0, h - 1)));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] = in[std::clamp(x - left, 0, w - 1)];
    }
    return out;
}

}  // namespace kestrimo::player::render
