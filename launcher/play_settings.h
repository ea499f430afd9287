// How the game is played, kept between runs with the other settings in the
// settings file: hold to rise (game/hold_to_rise.h), off unless the player
// turns it on. A change counts from the next start of the movie, so that a
// recorded game has one setting from its first tick to its last.
#pragma once

#include <memory>

#include "launcher/settings_file.h"

namespace kestrimo::launcher {

class PlaySettings {
public:
    // Reads the settings from `store` (the user's own file when null).
    explicit PlaySettings(std::shared_ptr<SettingsFile> store = nullptr);
    ~PlaySettings();

    bool holdToRise() const { return holdToRise_; }
    // Applied at once to the store.
    void setHoldToRise(bool on);

private:
    std::shared_ptr<SettingsFile> store_;
    bool holdToRise_ = false;
};

}  // namespace kestrimo::launcher
