// The program's commands of the window's 选项 menu (menu_commands.h): pause
// and mute, checked while on; the settings dialog and the records window,
// each of which pauses the game first; the controls of a replay being
// watched, which can be chosen only then. The items show their state as
// the menu opens, with the keys that do the same.
#pragma once

#include <string>

#include "launcher/menu_commands.h"
#include "launcher/settings_dialog.h"

namespace kestrimo::runtime {
class Runtime;
}

namespace kestrimo::launcher {

class GameSurface;
class RecordBook;

struct OptionsServices {
    SettingsServices settings;
    RecordBook* records = nullptr;
    std::string movie;  // the movie's name in replays
};

class OptionsMenu final : public MenuCommands {
public:
    // Nothing is owned; everything but the gamepad must be there.
    OptionsMenu(runtime::Runtime& runtime, OptionsServices services);

    void menuBuilt() override;
    void togglePause() override;
    void toggleMute() override;
    void openSettings() override;
    void openRecords() override;
    void replaySpeed(int times) override;
    void replayNextScreen() override;
    void stopReplay() override;
    QStringList aboutNotes() const override;

    // The items as things stand: checks, texts with their keys, and which
    // can be chosen.
    void showState();
    // The game playing in the main window's box; null when none does.
    GameSurface* game() const;

private:
    runtime::Runtime& runtime_;
    OptionsServices services_;
    bool connected_ = false;
};

}  // namespace kestrimo::launcher
