/*
 * Holds the mute flag and the volume, and passes each change to both the settings file and the
 * live mix. The constructor reads the two values from the store and applies them without a signal.
 * The setters update the member, store it and call apply(), which sends both values to the mix
 * whether or not the store could write.
 */
#include "launcher/sound_settings.h"

#include <QAudio>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/player/audio/live_mix.h"
#include "game/player/services/sound.h"

namespace kestrimo::launcher {

namespace {

const QString kMutedKey = QStringLiteral("sound/muted");
const QString kVolumeKey = QStringLiteral("sound/volume");

// A tenth of a second of 880 Hz at half of full scale, rising in 5 ms and
// dying away, at the mix's own rate.
std::shared_ptr<const player::DecodedSound> previewTone() {
    // Computed on the first call and shared from then on; later previews hand out the same const
    // samples.
    static const auto tone = [] {
        auto sound = std::make_shared<player::DecodedSound>();
        constexpr int kFrames = player::kMixRate / 10;
        constexpr double kRise = player::kMixRate * 0.005;
        sound->samples.resize(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            const double t = double(i) / player::kMixRate;
            // The ramp starts from 0, so the tone begins without a click. The decay factor is
            // exp(-1.5), about 0.22, at 0.05 s and about 0.05 at the end.
            const double level = std::min(1.0, i / kRise) * std::exp(-t * 30.0);
            sound->samples[i] = std::int16_t(std::lround(16384 * level * std::sin(2 * std::numbers::pi * 880 * t)));
        }
        return std::shared_ptr<const player::DecodedSound>(std::move(sound));
    }();
    return tone;
}

}  // namespace

SoundSettings::SoundSettings(player::audio::LiveMix& mix, std::shared_ptr<SettingsFile> store)
    : mix_(mix), store_(std::move(store)) {
    if (!store_) store_ = std::make_shared<SettingsFile>();
    muted_ = store_->truth(kMutedKey, false);
    volume_ = store_->number(kVolumeKey, 0, kFullVolume, kFullVolume);
    apply();
}

SoundSettings::~SoundSettings() = default;

void SoundSettings::setMuted(bool muted) {
    // Compared before the member is overwritten. Setting the same state again is still stored and
    // applied, but emits nothing.
    const bool changed = muted != muted_;
    muted_ = muted;
    store_->set(kMutedKey, muted_);
    apply();
    if (changed) emit mutedChanged(muted_);
}

void SoundSettings::setVolume(int percent) {
    volume_ = std::clamp(percent, 0, kFullVolume);
    store_->set(kVolumeKey, volume_);
    apply();
}

void SoundSettings::apply() {
    // The percent is of loudness as heard; the mix wants a linear gain.
    mix_.setGain(QAudio::convertVolume(volume_ / double(kFullVolume), QAudio::LogarithmicVolumeScale,
                                       QAudio::LinearVolumeScale));
    mix_.setMuted(muted_);
}

void SoundSettings::preview() { mix_.preview(previewTone()); }

}  // namespace kestrimo::launcher
