#include "assets/generators.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/drawings.h"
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

swf::DefineBitsJpeg jpegBitmap(std::uint16_t id, const QImage& source, int quality, bool withAlpha) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The colour planes as stored: premultiplied, with the alpha dropped.
    QImage colour(image.size(), QImage::Format_RGB32);
    swf::Bytes alphaPlane;
    alphaPlane.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(colour.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out[x] = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            alphaPlane.push_back(static_cast<std::uint8_t>(qAlpha(in[x])));
        }
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    if (!writer.write(colour)) throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());

    swf::DefineBitsJpeg bitmap;
    bitmap.id = id;
    bitmap.version = withAlpha ? 3 : 2;
    bitmap.imageData.assign(encoded.begin(), encoded.end());
    if (withAlpha) bitmap.alphaZlib = swf::deflate(alphaPlane);
    return bitmap;
}

namespace {

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

QRgb mixRgb(QRgb a, QRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return qRgba(int(std::lround(mix(qRed(a), qRed(b), t))), int(std::lround(mix(qGreen(a), qGreen(b), t))),
                 int(std::lround(mix(qBlue(a), qBlue(b), t))), int(std::lround(mix(qAlpha(a), qAlpha(b), t))));
}

// Value noise on an integer lattice, wrapping every `period` cells in x (so
// a picture built from it tiles sideways), smooth between lattice points.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed) {}
    double at(double x, double y, int period) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const double tx = fade(x - fx), ty = fade(y - fy);
        auto v = [&](int cx, int cy) { return lattice(((cx % period) + period) % period, cy); };
        return mix(mix(v(ix, iy), v(ix + 1, iy), tx), mix(v(ix, iy + 1), v(ix + 1, iy + 1), tx), ty);
    }
    // Four octaves, each twice as fine and half as strong; about 0 to 1.
    double fractal(double x, double y, int period, int octaves = 4) const {
        double sum = 0, weight = 0.5, scale = 1, total = 0;
        for (int o = 0; o < octaves; ++o) {
            total += weight;
            sum += weight * at(x * scale, y * scale + o * 17.0, period * static_cast<int>(scale));
            weight *= 0.5;
            scale *= 2;
        }
        return sum / total;
    }

private:
    static double fade(double t) { return t * t * (3 - 2 * t); }
    double lattice(int x, int y) const {
        std::uint32_t h =
            seed_ ^ (static_cast<std::uint32_t>(x) * 374761393u) ^ (static_cast<std::uint32_t>(y) * 668265263u);
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return (h & 0xffffff) / double(0xffffff);
    }
    std::uint32_t seed_;
};

}  // namespace

QImage skyImage(int frame, int count) {
    const int w = kSkyWidth, h = kSkyHeight;
    QImage image(w, h, QImage::Format_RGB32);
    const Noise big(11), wisps(23);
    const double t = double(frame % count) / count;
    // Two copies of the cloud field, a little apart along the drift, cross
    // fade over the loop: the clouds creep sideways and change shape, and
    // the last frame leads back into the first.
    const double drift = 14.0;       // pixels the big clouds creep over one loop
    const double wispDrift = -22.0;  // the thin high clouds go the other way
    const int cells = 4;             // big clouds: four lattice cells across
    auto field = [&](const Noise& n, double x, double y, double shift, int period, double cellPixels, int octaves = 4) {
        const double a = n.fractal((x - shift * t) / cellPixels, y / cellPixels, period, octaves);
        const double b = n.fractal((x - shift * (t - 1)) / cellPixels, y / cellPixels, period, octaves);
        const double mixed = (1 - t) * a + t * b;
        // Keep the contrast of the blend near that of one copy.
        const double spread = std::sqrt((1 - t) * (1 - t) + t * t);
        return 0.5 + (mixed - 0.5) / spread;
    };
    const double cell = double(w) / cells;
    // Clouds gather in a band across the middle and thin out at the top.
    // The cel steps follow a smoother copy of the field than the edges, so
    // a cloud is shaded in a few large planes.
    auto density = [&](double x, double y, int octaves = 4) {
        const double band = 1 - std::pow((y - h * 0.58) / (h * 0.55), 2);
        return field(big, x, y, drift, cells, cell, octaves) * 0.85 + band * 0.22 - 0.08;
    };
    const QRgb top = qRgb(0x3D, 0x1A, 0x66), middle = qRgb(0x6E, 0x3A, 0x9E), low = qRgb(0x1E, 0x9A, 0xA4);
    const QRgb lit = qRgb(0xFF, 0xF1, 0xFA), body = qRgb(0xE4, 0xD8, 0xFA), shade = qRgb(0xA5, 0x8F, 0xD6),
               under = qRgb(0x6C, 0xC8, 0xC8), wispColour = qRgb(0xF6, 0xC8, 0xF0);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = double(y) / (h - 1);
        const QRgb sky = v < 0.5 ? mixRgb(top, middle, v / 0.5) : mixRgb(middle, low, (v - 0.5) / 0.5);
        for (int x = 0; x < w; ++x) {
            QRgb c = sky;
            // High thin streaks, pink from the low sun.
            const double streak = field(wisps, x, y * 3.2, wispDrift, 5, double(w) / 5);
            const double wispAlpha = smoothstep(0.62, 0.78, streak) * (1 - v) * 0.55;
            c = mixRgb(c, wispColour, wispAlpha);
            const double d = density(x, y);
            const double cover = smoothstep(0.56, 0.60, d);
            if (cover > 0) {
                // Cel steps: lit where the cloud thins towards the light
                // (upper left), shaded where it thins away from it, a teal
                // underside from the sea of light below.
                const double smooth = density(x, y, 2);
                const double toLight = smooth - density(x - 5, y - 8, 2);
                const double away = smooth - density(x + 4, y + 9, 2);
                QRgb cloud = body;
                cloud = mixRgb(cloud, lit, smoothstep(0.01, 0.025, toLight));
                cloud = mixRgb(cloud, shade, smoothstep(0.015, 0.03, away) * (1 - smoothstep(0.01, 0.025, toLight)));
                cloud = mixRgb(cloud, under, smoothstep(0.6, 1.0, v) * 0.6 * smoothstep(0.0, 0.02, away));
                c = mixRgb(c, cloud, cover);
            }
            row[x] = c;
        }
    }
    return image;
}

QImage paperImage() {
    const int w = 600, h = 387;
    QImage image(w, h, QImage::Format_ARGB32);
    const Noise grain(5), fibre(7), stain(13);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double g = grain.at(x / 1.5, y / 1.5, 400);
            const double f = fibre.fractal(x / 90.0, y / 6.0, 7);  // long fibres along x
            const double s = stain.fractal(x / 120.0, y / 120.0, 5);
            double tone = 0.78 + 0.16 * (g - 0.5) + 0.25 * (f - 0.5) - 0.35 * smoothstep(0.62, 0.8, s);
            // Darker towards the edges, like an old page.
            const double ex = std::min(x, w - 1 - x) / 60.0, ey = std::min(y, h - 1 - y) / 50.0;
            tone -= 0.25 * (1 - smoothstep(0.0, 1.0, std::min(ex, ey)));
            tone = std::clamp(tone, 0.0, 1.0);
            const QRgb c = mixRgb(qRgb(0x5A, 0x36, 0x18), qRgb(0xFB, 0xEF, 0xD2), tone);
            // The alpha follows only the broad stains, so the plane stays
            // smooth and small.
            const int a = static_cast<int>(std::clamp(std::lround(160 + 190 * (s - 0.45)) / 8 * 8.0, 90.0, 255.0));
            row[x] = qRgba(qRed(c), qGreen(c), qBlue(c), a);
        }
    }
    // Two creases: a fold line with a light side and a dark side.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto crease = [&](QPointF a, QPointF b) {
        const QPointF n(-(b - a).y(), (b - a).x());
        const QPointF off = n / std::hypot(n.x(), n.y());
        p.setPen(QPen(QColor(70, 40, 20, 120), 1.5));
        p.drawLine(a, b);
        p.setPen(QPen(QColor(255, 250, 235, 140), 1.5));
        p.drawLine(a + off * 1.5, b + off * 1.5);
    };
    crease(QPointF(0, 140), QPointF(600, 170));
    crease(QPointF(330, 0), QPointF(300, 387));
    crease(QPointF(40, 387), QPointF(180, 250));
    return image;
}

QImage arenaBackgroundImage() {
    const int w = 800, h = 600;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The hall: deep blue-violet, darkest at the top.
    QLinearGradient hall(0, 0, 0, h);
    hall.setColorAt(0, QColor(0x0E, 0x0B, 0x22));
    hall.setColorAt(0.45, QColor(0x1C, 0x1A, 0x3A));
    hall.setColorAt(1, QColor(0x2E, 0x28, 0x5A));
    p.fillRect(image.rect(), hall);
    // The crowd in tiers: heads and shoulders, the nearer tiers bigger and
    // lighter, each figure a flat cel with a warm rim from the ring.
    const Noise pick(31);
    const int tiers = 7;
    for (int tier = 0; tier < tiers; ++tier) {
        const double depth = double(tier) / (tiers - 1);  // 0 far, 1 near
        const double baseY = 150 + tier * 52.0;
        const double size = 9 + depth * 13;
        const QColor shadow = QColor::fromRgbF(0.11 + 0.1 * depth, 0.10 + 0.08 * depth, 0.24 + 0.14 * depth);
        const QColor rim = QColor::fromRgbF(0.55 + 0.3 * depth, 0.42 + 0.2 * depth, 0.45, 0.55 + 0.3 * depth);
        int i = 0;
        for (double x = -size + (tier % 2) * size * 0.8; x < w + size; x += size * 1.65, ++i) {
            const double jitterY = (pick.at(i * 0.71, tier * 3.1, 1000) - 0.5) * size * 0.6;
            const double hx = x + (pick.at(i * 1.3, tier * 5.7, 1000) - 0.5) * size * 0.5;
            const double hy = baseY + jitterY;
            const bool armUp = pick.at(i * 2.3, tier * 1.9, 1000) > 0.8;
            QPainterPath figure;
            figure.addEllipse(QPointF(hx, hy), size * 0.5, size * 0.56);
            figure.addRoundedRect(QRectF(hx - size * 0.85, hy + size * 0.45, size * 1.7, size * 2.2), size * 0.5,
                                  size * 0.5);
            if (armUp) {
                figure.addRoundedRect(QRectF(hx + size * 0.45, hy - size * 1.3, size * 0.38, size * 1.9), size * 0.18,
                                      size * 0.18);
            }
            // Shirts in muted colours of the hall, lighter nearer the ring.
            static const QColor shirts[] = {QColor(0x3A, 0x34, 0x70), QColor(0x5A, 0x2A, 0x6C),
                                            QColor(0x1E, 0x4A, 0x5E), QColor(0x6A, 0x28, 0x3A),
                                            QColor(0x2E, 0x28, 0x5A)};
            const QColor shirt = shirts[static_cast<int>(pick.at(i * 0.53, tier * 7.3, 1000) * 5) % 5];
            p.setPen(Qt::NoPen);
            p.setBrush(rim);
            p.drawPath(figure.translated(-1.5, -1.5));
            p.setBrush(shadow);
            p.drawPath(figure);
            QPainterPath body;
            body.addRoundedRect(QRectF(hx - size * 0.85, hy + size * 0.45, size * 1.7, size * 2.2), size * 0.5,
                                size * 0.5);
            QColor tinted = shirt;
            tinted.setAlphaF(0.35 + 0.45 * depth);
            p.setBrush(tinted);
            p.drawPath(body);
        }
        // A haze between tiers keeps the far rows back.
        QLinearGradient haze(0, baseY - 30, 0, baseY + 40);
        haze.setColorAt(0, QColor(0x1C, 0x1A, 0x3A, 0));
        haze.setColorAt(1, QColor(0x1C, 0x1A, 0x3A, int(120 * (1 - depth))));
        p.fillRect(QRectF(0, baseY - 30, w, 70), haze);
    }
    // Camera flashes: small white stars in the crowd.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int k = 0; k < 26; ++k) {
        const double x = pick.at(k * 4.7, 91, 1000) * w, y = 150 + pick.at(k * 3.3, 47, 1000) * 330;
        QRadialGradient g(QPointF(x, y), 9);
        g.setColorAt(0, QColor(255, 255, 255, 230));
        g.setColorAt(0.25, QColor(200, 220, 255, 120));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), 9, 9);
    }
    // Ring lights: warm cones from the roof onto the ring in the middle.
    for (double cx : {170.0, 400.0, 630.0}) {
        QPainterPath cone;
        cone.moveTo(cx - 14, -10);
        cone.lineTo(cx + 14, -10);
        cone.lineTo(cx + 150 + (cx - 400) * 0.3, h);
        cone.lineTo(cx - 150 + (cx - 400) * 0.3, h);
        cone.closeSubpath();
        QLinearGradient beam(0, 0, 0, h);
        beam.setColorAt(0, QColor(0xFF, 0xE7, 0xA8, 80));
        beam.setColorAt(0.7, QColor(0xFF, 0xC8, 0x70, 20));
        beam.setColorAt(1, QColor(0xFF, 0xC8, 0x70, 0));
        p.setBrush(beam);
        p.drawPath(cone);
        QRadialGradient lamp(QPointF(cx, 8), 40);
        lamp.setColorAt(0, QColor(255, 250, 220, 255));
        lamp.setColorAt(0.3, QColor(255, 220, 140, 150));
        lamp.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(lamp);
        p.drawEllipse(QPointF(cx, 8), 40, 40);
    }
    // A warm glow where the ring stands.
    QRadialGradient pool(QPointF(w / 2.0, h * 0.78), w * 0.55);
    pool.setColorAt(0, QColor(0xFF, 0xC8, 0x78, 70));
    pool.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(pool);
    p.drawRect(image.rect());
    p.end();
    return image;
}

QImage guardFlashImage() {
    QImage image(55, 54, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(27.5, 27);
    p.setPen(Qt::NoPen);
    QRadialGradient halo(QPointF(0, 0), 26);
    halo.setColorAt(0, QColor(255, 255, 255, 255));
    halo.setColorAt(0.35, QColor(190, 230, 255, 200));
    halo.setColorAt(1, QColor(90, 160, 255, 0));
    p.setBrush(halo);
    p.drawEllipse(QPointF(0, 0), 26, 26);
    // Eight spikes, the upright ones longer.
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawPath(starPath(8, {26, 5, 17, 5}));
    p.end();
    return image;
}

QImage shadingImage() {
    QImage image(183, 73, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Diagonal strokes leaning to the lower right, away from the light, a
    // little uneven like a pen's.
    const Noise wobble(3);
    for (int k = -10; k < 40; ++k) {
        const double x0 = k * 6.0;
        const double thick = 1.0 + 0.8 * wobble.at(k * 0.7, 0.3, 1000);
        p.setPen(QPen(QColor(0x3A, 0x2A, 0x6E, 150), thick, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x0, -2), QPointF(x0 + 40, 75));
    }
    p.end();
    return image;
}

QImage panelHeaderImage() {
    QImage image(512, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A red ribbon with folded tails, a gloss along its top.
    QPainterPath tails;
    tails.moveTo(6, 50);
    tails.lineTo(80, 50);
    tails.lineTo(80, 112);
    tails.lineTo(6, 112);
    tails.lineTo(30, 81);
    tails.closeSubpath();
    tails.moveTo(506, 50);
    tails.lineTo(432, 50);
    tails.lineTo(432, 112);
    tails.lineTo(506, 112);
    tails.lineTo(482, 81);
    tails.closeSubpath();
    p.setPen(QPen(QColor(0x1B, 0x10, 0x26), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0x9E, 0x14, 0x28));
    p.drawPath(tails);
    const QRectF band(50, 24, 412, 76);
    QLinearGradient red(band.topLeft(), band.bottomLeft());
    red.setColorAt(0, QColor(0xFF, 0x5E, 0x4C));
    red.setColorAt(1, QColor(0xC8, 0x1C, 0x26));
    p.setBrush(red);
    p.drawRoundedRect(band, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 80));
    p.drawRoundedRect(QRectF(band.left() + 8, band.top() + 6, band.width() - 16, band.height() * 0.35), 8, 8);
    p.end();
    return image;
}

QImage panelBoardImage() {
    QImage image(512, 512, QImage::Format_RGB32);
    const Noise grain(41), fibre(43);
    for (int y = 0; y < 512; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 512; ++x) {
            const double g = grain.at(x / 2.0, y / 2.0, 256);
            const double f = fibre.fractal(x / 70.0, y / 8.0, 8);
            const double v = double(y) / 511;
            double tone = 0.1 * (g - 0.5) + 0.18 * (f - 0.5);
            const QRgb paper = mixRgb(qRgb(0xFB, 0xEF, 0xD2), qRgb(0xE9, 0xC9, 0x90), v);
            const QRgb c = tone > 0 ? mixRgb(paper, qRgb(255, 255, 245), tone * 2)
                                    : mixRgb(paper, qRgb(0x9A, 0x66, 0x30), -tone * 2);
            row[x] = c;
        }
    }
    return image;
}

}  // namespace kestrimo::assets
