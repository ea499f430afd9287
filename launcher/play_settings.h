// How the game is played, kept between runs with the other settings in the
// settings file: hold to rise (game/hold_to_rise.h), off unless the
// player turns it on, whose change counts from the next start of the movie,
// so that a recorded game has one setting from its first tick to its last;
// whether leaving the window (another window takes the focus) pauses the
// game, on unless turned off; the player's name for the score board, empty
// for none. A stored value that does not read as its kind is its default.
#pragma once

#include <memory>

#include "launcher/settings_file.h"

namespace kestrimo::launcher {

class PlaySettings {
public:
    // Reads the settings from `store` (the user's own file when null).
    explicit PlaySettings(std::shared_ptr<SettingsFile> store = nullptr);
    ~PlaySettings();

    // The longest name the board takes.
    static constexpr int kMaxNameLength = 24;

    bool holdToRise() const { return holdToRise_; }
    bool pauseOnFocusLoss() const { return pauseOnFocusLoss_; }
    const QString& playerName() const { return playerName_; }
    // Whether a name was ever set (an empty one too): the window asks once.
    bool playerNameChosen() const { return playerNameChosen_; }
    // Applied at once to the store. A name is kept trimmed, without control
    // characters and at most kMaxNameLength long.
    void setHoldToRise(bool on);
    void setPauseOnFocusLoss(bool on);
    void setPlayerName(const QString& name);

private:
    std::shared_ptr<SettingsFile> store_;
    bool holdToRise_ = false;
    bool pauseOnFocusLoss_ = true;
    QString playerName_;
    bool playerNameChosen_ = false;
};

}  // namespace kestrimo::launcher
