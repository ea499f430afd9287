#include "launcher/sound_settings.h"

#include <QAudio>

#include <algorithm>

#include "game/player/audio/live_mix.h"

namespace kestrimo::launcher {

namespace {

const QString kMutedKey = QStringLiteral("sound/muted");
const QString kVolumeKey = QStringLiteral("sound/volume");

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

}  // namespace kestrimo::launcher
