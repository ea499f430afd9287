#include "assets/generators.h"

#include "game/player/swf/swf.h"

namespace kestrimo::assets {

QImage scanlineImage() {
    QImage image(kScanlineWidth, kScanlineHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRgb dark = qRgba(0, 0, 0, kScanlineAlpha);  // premultiplied black is just alpha
    for (int y = 0; y < kScanlineHeight; y += 2) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The row ends stay clear so the band edges fade into the border.
        for (int x = 1; x < kScanlineWidth - 1; ++x) row[x] = dark;
    }
    return image;
}

swf::DefineBitsLossless losslessBitmap(std::uint16_t id, const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    swf::Bytes raw;
    raw.reserve(static_cast<std::size_t>(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            raw.push_back(static_cast<std::uint8_t>(qAlpha(row[x])));
            raw.push_back(static_cast<std::uint8_t>(qRed(row[x])));
            raw.push_back(static_cast<std::uint8_t>(qGreen(row[x])));
            raw.push_back(static_cast<std::uint8_t>(qBlue(row[x])));
        }
    }
    swf::DefineBitsLossless bitmap;
    bitmap.id = id;
    bitmap.version = 2;
    bitmap.format = 5;
    bitmap.width = static_cast<std::uint16_t>(image.width());
    bitmap.height = static_cast<std::uint16_t>(image.height());
    bitmap.zlibData = swf::deflate(raw);
    return bitmap;
}

}  // namespace kestrimo::assets
