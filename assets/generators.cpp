#include "assets/generators.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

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

std::vector<std::int16_t> swishWaveform(std::uint32_t seed) {
    std::vector<std::int16_t> out(kSwishSamples);
    std::uint32_t state = seed ? seed : 1;
    // Two one-pole filters make a band; its centre falls from about 2.4 kHz
    // to 400 Hz, which the ear hears as air rushing past.
    double low = 0, lower = 0;
    for (int n = 0; n < kSwishSamples; ++n) {
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;  // xorshift32
        const double noise = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
        const double t = static_cast<double>(n) / kSwishSamples;
        const double centre = 2400.0 * std::pow(400.0 / 2400.0, t);
        const double a = 1.0 - std::exp(-2.0 * M_PI * centre / kSwishRate);
        low += a * (noise - low);
        lower += a * 0.5 * (low - lower);
        const double band = low - lower;
        // Quick rise, long fall.
        const double envelope = t < 0.2 ? t / 0.2 : std::pow((1.0 - t) / 0.8, 1.6);
        const double v = std::clamp(band * envelope * 3.2, -1.0, 1.0);
        out[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(v * 30000.0));
    }
    return out;
}

swf::DefineSound mp3Sound(std::uint16_t id, const std::vector<std::int16_t>& samples) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) throw std::runtime_error("LAME could not start");
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), kSwishRate);
    lame_set_out_samplerate(lame.get(), kSwishRate);
    lame_set_brate(lame.get(), 32);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 0);           // no info frame: only sound frames
    lame_set_write_id3tag_automatic(lame.get(), 0);  // no tags
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME refused its settings");

    std::vector<unsigned char> mp3(static_cast<std::size_t>(1.25 * samples.size() + 7200));
    const int written = lame_encode_buffer(lame.get(), samples.data(), samples.data(),
                                           static_cast<int>(samples.size()), mp3.data(),
                                           static_cast<int>(mp3.size()));
    if (written < 0) throw std::runtime_error("LAME could not encode");
    const int flushed = lame_encode_flush(lame.get(), mp3.data() + written,
                                          static_cast<int>(mp3.size()) - written);
    if (flushed < 0) throw std::runtime_error("LAME could not flush");
    mp3.resize(static_cast<std::size_t>(written + flushed));

    swf::DefineSound sound;
    sound.id = id;
    sound.format = swf::SoundFormat::Mp3;
    sound.rate = 1;  // 11 kHz
    sound.is16Bit = true;
    sound.stereo = false;
    sound.sampleCount = static_cast<std::uint32_t>(samples.size());
    sound.data.reserve(mp3.size() + 2);
    sound.data.push_back(0);  // seek samples (SI16)
    sound.data.push_back(0);
    sound.data.insert(sound.data.end(), mp3.begin(), mp3.end());
    return sound;
}

}  // namespace kestrimo::assets
