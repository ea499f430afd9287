#include "game/player/render/qt_image_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace kestrimo::player::render {

ImageDecoder::Result QtImageDecoder::decode(std::span<const std::uint8_t> bytes, int maxSide, std::int64_t maxPixels) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {{}, "image bitmap has no data"};
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (!announced.isValid() || announced.width() <= 0 || announced.height() <= 0 || announced.width() > maxSide ||
        announced.height() > maxSide || std::int64_t(announced.width()) * announced.height() > maxPixels)
        return {{}, "image bitmap has an unreadable or unusable size"};
    QImage img = reader.read();
    if (img.isNull()) return {{}, "image bitmap does not decode: " + reader.errorString().toStdString()};
    // In place where Qt can (a JPEG's RGB32 is one already, bar its format
    // name): the pixels are copied once more below.
    img.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull() || img.format() != QImage::Format_ARGB32_Premultiplied)
        return {{}, "out of memory for an image bitmap"};
    // What was read must be what was announced: the size checks hold for it.
    if (img.width() != announced.width() || img.height() != announced.height())
        return {{}, "image bitmap decoded to another size than it announced"};
    Result out;
    out.pixels = Pixels(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(img.constScanLine(y)), img.width(), out.pixels.row(y));
    return out;
}

}  // namespace kestrimo::player::render
