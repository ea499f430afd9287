/*
 * Keeps the mute flag and volume in step between the members, the settings store and the live mix.
 * The constructor loads them and each setter updates its member and the store; all of these end in
 * apply, which hands both values to the mix.
 */
#include "launcher/sound_settings.h"

#include <QAudio>

#include <algorithm>

#include "game/player/audio/live_mix.h"

namespace kestrimo::launcher {

namespace {

const QString kMutedKey = QStringLiteral("sound/muted");
const QString kVolumeKey = QStringLiteral("sound/volume");

}  // namespace

SoundSettings::SoundSettings(player::audio::LiveMix& mix, std::unique_ptr<QSettings> store)
    : mix_(mix), store_(std::move(store)) {
    if (!store_) store_ = std::make_unique<QSettings>(QStringLiteral("kestrimo"), QStringLiteral("kestrimo"));
    muted_ = store_->value(kMutedKey, false).toBool();
    bool isNumber = false;
    const int volume = store_->value(kVolumeKey, kFullVolume).toInt(&isNumber);
    // A stored 150 becomes 100 and -5 becomes 0, while text that is no number gives full volume.
    volume_ = isNumber ? std::clamp(volume, 0, kFullVolume) : kFullVolume;
    apply();
}

SoundSettings::~SoundSettings() = default;

void SoundSettings::setMuted(bool muted) {
    muted_ = muted;
    store_->setValue(kMutedKey, muted_);
    // Writes the change out now instead of leaving it to QSettings' own later sync.
    store_->sync();
    apply();
}

void SoundSettings::setVolume(int percent) {
    volume_ = std::clamp(percent, 0, kFullVolume);
    store_->setValue(kVolumeKey, volume_);
    store_->sync();
    apply();
}

// At 50 percent the gain is about 0.15, not 0.5.
void SoundSettings::apply() {
    // The percent is of loudness as heard; the mix wants a linear gain.
    mix_.setGain(QAudio::convertVolume(volume_ / double(kFullVolume), QAudio::LogarithmicVolumeScale,
                                       QAudio::LinearVolumeScale));
    mix_.setMuted(muted_);
}

}  // namespace kestrimo::launcher
