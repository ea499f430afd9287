// The launcher: the start-up routine, the global initialisation and exit
// notification routines, and the four main-window handlers. Each is a short
// fixed sequence of run-time calls; the window itself comes from the template.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>

#include "launcher/runtime/runtime.h"

namespace kestrimo::launcher {

// The main window as a window, its own entry in its control list (for its
// outer size) and the browser box.
constexpr runtime::WindowId kMainWindow = 0x52010001;
constexpr runtime::ControlId kMainWindowSelf = 0x06010000;
constexpr runtime::ControlId kBrowserBox = 0x16010002;
// The second menu, 选项, and its items (menu_commands.h).
constexpr runtime::ControlId kOptionsMenu = 0x26010022;
constexpr runtime::ControlId kPauseItem = 0x26010023;
constexpr runtime::ControlId kMuteItem = 0x26010024;
constexpr runtime::ControlId kHoldToRiseItem = 0x26010021;
constexpr runtime::ControlId kSettingsItem = 0x26010025;
constexpr runtime::ControlId kRecordsItem = 0x26010026;
// The portal's score board (portal_link.h).
constexpr runtime::ControlId kScoreBoardItem = 0x26010030;
constexpr runtime::ControlId kReplayTimes1Item = 0x26010027;
constexpr runtime::ControlId kReplayTimes2Item = 0x26010028;
constexpr runtime::ControlId kReplayTimes4Item = 0x26010029;
constexpr runtime::ControlId kReplayNextItem = 0x2601002A;
constexpr runtime::ControlId kReplayStopItem = 0x2601002B;

// The window template compiled into the program.
inline const QString kTemplateResource = QStringLiteral(":/kestrimo/main_window.tpl");

class PlaySettings;
class MenuCommands;
class PortalLink;

// The text of the About box; with hold to rise on, it says so, and each of
// `notes` is a paragraph after it.
QString aboutText(bool holdToRise = false, const QStringList& notes = {});

// The handlers. They keep no state of their own; they know the movie bytes
// to write, the path to write them to, the play settings (none: the
// setting's menu item does nothing) and what the second menu's items do
// (none: nothing).
class MainWindowHandlers {
public:
    MainWindowHandlers(runtime::Runtime& runtime, std::span<const std::uint8_t> movie, QString moviePath,
                       PlaySettings* settings = nullptr, MenuCommands* commands = nullptr);

    // Handlers under the names the template binds them by.
    runtime::HandlerTable table();

    // Lays the browser box over the window's client area; writes and opens
    // the movie unless the box already plays one, so resizing keeps the game
    // going.
    void sizeChanged();
    // Opens the movie again from its first frame; writes nothing.
    void reload();
    // Ends the program with exit code 0.
    void endProgram();
    // Closes the main window as Escape does, which ends the program; nothing
    // once it has gone.
    void closeWindow();
    // Shows the About box and waits until it is dismissed.
    void about();
    // Turns hold to rise on or off; it counts from the next start of the
    // movie (a reload, or the program's next start).
    void toggleHoldToRise();
    // Opens the portal's score board in the browser; without a portal, a
    // message box says how to set one.
    void scoreBoard();
    // The portal the board item opens (null: none).
    void setPortal(PortalLink* portal) { portal_ = portal; }

private:
    // The setting's menu item checked as the setting stands.
    void showHoldToRise();
    // A handler that passes its item on to the commands, if any.
    runtime::Handler toCommands(std::function<void(MenuCommands&)> command);

    runtime::Runtime& runtime_;
    std::span<const std::uint8_t> movie_;
    QString moviePath_;
    PlaySettings* settings_;
    MenuCommands* commands_;
    PortalLink* portal_ = nullptr;
};

void globalInitialisation();
void exitNotification();

// The start-up routine: initialise the run time, the globals, register the
// exit notification, load the main window, run the message loop; returns 0.
int startup(runtime::Runtime& runtime, runtime::HandlerTable handlers, const QString& templatePath = kTemplateResource);

}  // namespace kestrimo::launcher
