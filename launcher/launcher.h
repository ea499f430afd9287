// The launcher: the start-up routine, the global initialisation and exit
// notification routines, and the four main-window handlers. Each is a short
// fixed sequence of run-time calls; the window itself comes from the template.
#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "launcher/runtime/runtime.h"

namespace kestrimo::launcher {

// The main window as a window, its own entry in its control list (for its
// outer size) and the browser box.
constexpr runtime::WindowId kMainWindow = 0x52010001;
constexpr runtime::ControlId kMainWindowSelf = 0x06010000;
constexpr runtime::ControlId kBrowserBox = 0x16010002;

// The window template compiled into the program.
inline const QString kTemplateResource = QStringLiteral(":/kestrimo/main_window.tpl");

// The text of the About box.
QString aboutText();

// The four handlers. They keep no state of their own; they know the movie
// bytes to write and the path to write them to.
class MainWindowHandlers {
public:
    MainWindowHandlers(runtime::Runtime& runtime, std::span<const std::uint8_t> movie, QString moviePath);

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
    // Shows the About box and waits until it is dismissed.
    void about();

private:
    runtime::Runtime& runtime_;
    std::span<const std::uint8_t> movie_;
    QString moviePath_;
};

void globalInitialisation();
void exitNotification();

// The start-up routine: initialise the run time, the globals, register the
// exit notification, load the main window, run the message loop; returns 0.
int startup(runtime::Runtime& runtime, runtime::HandlerTable handlers,
            const QString& templatePath = kTemplateResource);

}  // namespace kestrimo::launcher
