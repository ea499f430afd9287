// The player's sound settings, kept between runs in the settings file: whether the sound is muted (the M key) and its volume, a percent
// of full loudness. They act on the live mix the audio device plays.
#pragma once

#include <QObject>

#include <memory>

#include "launcher/settings_file.h"

namespace kestrimo::player::audio {
class LiveMix;
}

namespace kestrimo::launcher {

class SoundSettings : public QObject {
    Q_OBJECT
public:
    static constexpr int kFullVolume = 100;

    // Reads the settings from `store` (the user's own file when null) and
    // applies them to `mix`. A volume in the store that is no whole number
    // from 0 to 100 is read as full volume.
    explicit SoundSettings(player::audio::LiveMix& mix, std::shared_ptr<SettingsFile> store = nullptr);
    ~SoundSettings();

    bool muted() const { return muted_; }
    int volume() const { return volume_; }

    // Each change is applied at once and written to the store.
    void setMuted(bool muted);
    void toggleMute() { setMuted(!muted_); }
    void setVolume(int percent);
    // A short tone at the volume set, so that the player hears it as the
    // volume changes, paused or not; silent while muted.
    void preview();

signals:
    // Each time mute is turned on or off, whoever turned it.
    void mutedChanged(bool muted);

private:
    void apply();

    player::audio::LiveMix& mix_;
    std::shared_ptr<SettingsFile> store_;
    bool muted_ = false;
    int volume_ = kFullVolume;
};

}  // namespace kestrimo::launcher
