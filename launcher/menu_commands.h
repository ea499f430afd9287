// What the items of the window's second menu, 选项, do: they reach the game
// playing in the box and the program's dialogs, which the launcher's
// handlers do not know; the program's own is OptionsMenu (options_menu.h).
// The handlers pass each item on, and do nothing for an item without
// commands.
#pragma once

#include <QStringList>

namespace kestrimo::launcher {

class MenuCommands {
public:
    virtual ~MenuCommands() = default;

    // The window is built (its first size change): the menu can be set up.
    virtual void menuBuilt() = 0;

    virtual void togglePause() = 0;
    virtual void toggleMute() = 0;
    virtual void openSettings() = 0;
    virtual void openRecords() = 0;
    // A replay being watched: its speed (1, 2 or 4 times), a jump to the
    // next screen, its end.
    virtual void replaySpeed(int times) = 0;
    virtual void replayNextScreen() = 0;
    virtual void stopReplay() = 0;

    // What the About box adds about the settings in force.
    virtual QStringList aboutNotes() const = 0;
};

}  // namespace kestrimo::launcher
