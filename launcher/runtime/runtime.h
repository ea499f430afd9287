// The GUI run time: what the launcher's start-up routine and handlers call.
// Windows are built from a window template, addressed by (window id, control
// id) pairs and read or written by property index. Everything runs on the
// user-interface thread. A fatal error shows a box titled "错误" and ends the
// process with exit code -1 (status 255) without the exit notification.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "launcher/runtime/movie_surface.h"
#include "launcher/runtime/window_template.h"

class QAction;
class QWidget;

namespace kestrimo::runtime {

class BrowserBox;
class RuntimeWindow;

using Handler = std::function<void()>;
// Handlers by the names the template binds events to.
using HandlerTable = std::map<QString, Handler>;

enum class PropertyIndex : int { Left = 0, Top = 1, Width = 2, Height = 3 };

// The only element index the run time accepts: the whole property.
constexpr int kWholeProperty = -1;

// Bounds applied to written properties.
constexpr std::int32_t kMaxExtent = 32627;
constexpr std::int32_t kMinPosition = -32627;
constexpr std::int32_t kMaxPosition = 32627;

// Menu entries are numbered in template order from this number up.
constexpr int kFirstMenuCommand = 20000;

constexpr int kFatalExitCode = -1;

// Where a centred window goes: half the difference of the sizes, each half
// taken toward zero, so a screen smaller than the window gives a negative
// position.
QPoint centredPosition(QSize screen, QSize window);

std::int32_t clampProperty(PropertyIndex index, std::int32_t value);

// What a box looks like; the run time's boxes are one of these.
enum class BoxKind { Information, Error };

// Services a test replaces so that nothing modal opens and nothing ends the
// test process. The defaults show a real message box and end the process.
struct RuntimeHooks {
    // Shows a box with one OK button and returns once it is dismissed.
    std::function<void(BoxKind kind, const QString& title, const QString& text)> showBox;
    // Ends the process after a fatal error. If it returns, the process ends anyway.
    std::function<void(int exitCode)> terminate;
};

// The run time's life: not yet set up, running windows, and ending (no more
// events; windows released or being released).
enum class RuntimePhase { Uninitialised, Running, Ending };

class Runtime {
public:
    explicit Runtime(RuntimeHooks hooks = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs the program's start-up routine and finishes the program once it
    // returns: releases the windows, calls the exit notification and returns
    // the exit code (the code passed to end(), else the routine's result).
    int run(const std::function<int()>& startup);

    // Sets the run time up and reads the window template (a file or a Qt
    // resource path). Needs a QApplication. Failure is fatal.
    void initialise(const QString& templatePath);
    void setHandlers(HandlerTable handlers);
    // What plays movies in the browser boxes built from now on; without one
    // a box shows the movie's header.
    void setSurfaceFactory(std::function<std::unique_ptr<MovieSurface>()> factory);
    void registerExitNotification(std::function<void()> notification);

    // Builds the window hidden with events held back, then delivers its
    // created, position-changed and size-changed events, then shows it.
    void loadWindow(WindowId id);
    // Returns once no window of the program is left, or end() was called.
    void messageLoop();

    std::int32_t readProperty(WindowId window, ControlId control, int index, int element = kWholeProperty);
    void writeProperty(WindowId window, ControlId control, int index, int element, std::int32_t value);
    // The size of a window's client area: inside its frame, under its menu
    // bar, where its controls are placed.
    QSize clientSize(WindowId window);

    // Writes the bytes to a temporary file beside `path` and renames it over
    // the path, so a failure (a full disk, a folder that cannot be written, a
    // folder at the path) leaves the old file whole (or none). An empty path
    // or any failure gives false; lastWriteError() then says why.
    bool writeFile(const QString& path, std::span<const std::uint8_t> bytes);
    const QString& lastWriteError() const { return lastWriteError_; }

    // Opens a file in a browser box; the box shows any failure itself.
    void navigate(WindowId window, ControlId control, const QString& url);

    // Task-modal information box titled "信息：" with one OK button; returns 0
    // once dismissed. Timers and painting go on meanwhile.
    int messageBox(const QString& text);

    // Ends the program: events stop, windows are released, the exit
    // notification runs and run() returns `exitCode`.
    void end(int exitCode);

    // Shows the error box and ends the process with exit code -1.
    [[noreturn]] void fatal(const QString& what);

    RuntimePhase phase() const { return phase_; }
    const WindowTemplate* windowTemplate() const;

    // Reaching built things, for hosting a player and for tests.
    QWidget* window(WindowId id) const;
    BrowserBox* browserBox(WindowId window, ControlId control) const;
    QAction* menuAction(WindowId window, ControlId control) const;

    // Called by the window itself.
    void deliver(RuntimeWindow& window, const QString& event);
    void windowClosed(RuntimeWindow& window);

private:
    struct Loaded;
    Loaded& loaded(WindowId id, const char* operation);
    QWidget& control(WindowId window, ControlId control, const char* operation);
    void releaseWindows();
    // Whether a loaded window is still open.
    bool anyWindowLeft() const;

    RuntimeHooks hooks_;
    RuntimePhase phase_ = RuntimePhase::Uninitialised;
    std::unique_ptr<WindowTemplate> template_;
    HandlerTable handlers_;
    std::function<std::unique_ptr<MovieSurface>()> surfaceFactory_;
    std::function<void()> exitNotification_;
    std::vector<std::unique_ptr<Loaded>> windows_;
    int endCode_ = 0;
    bool looping_ = false;
    QString lastWriteError_;
};

}  // namespace kestrimo::runtime
