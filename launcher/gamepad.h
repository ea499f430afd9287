// Game controllers, read through SDL's game-controller API. Only SDL's
// game-controller and events subsystems are started: no SDL window, no SDL
// sound. Pads plugged in or pulled out while the program runs are picked up
// or dropped as they come and go. Without a pad, or when SDL cannot start
// its controller support, nothing happens and nothing else changes.
//
// The pads' actions (key_bindings.h) go to one sink at a time, the surface
// playing the game; while the program is not the active one, pads are
// ignored and what they held is let go, as the keyboard's keys are when the
// window loses focus. While the settings dialog waits for a button to bind,
// button presses go to it instead.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "launcher/key_bindings.h"

namespace kestrimo::launcher {

class PadMapper;
struct PadKeyChange;

class Gamepad : public QObject {
    Q_OBJECT
public:
    // Where action changes go.
    using Sink = std::function<void(Action action, bool down)>;
    // Where a button pressed goes while one is being bound.
    using ButtonCatcher = std::function<void(PadButton button)>;

    // Buttons as `bindings` give them (not owned; null: the defaults).
    explicit Gamepad(const KeyBindings* bindings = nullptr);
    ~Gamepad() override;

    // Starts SDL's controller support, once; later calls do nothing. Not
    // done on construction: SDL's start takes tens of milliseconds, which
    // the program spends after its first frame is on screen.
    void start();
    // Whether SDL's controller support started.
    bool available() const { return started_; }
    // How many pads are open now.
    int padCount() const;

    void setSink(Sink sink) { sink_ = std::move(sink); }
    void clearSink() { sink_ = nullptr; }
    // From now on the next button presses go to `catcher` alone, and what
    // the pads held is let go; an empty catcher ends that.
    void catchButtons(ButtonCatcher catcher);
    // Lets go of every key the pads hold (the window lost focus).
    void releaseAll();

    // Reads what SDL has queued. The surface playing the game calls it
    // before each tick; a timer calls it when nothing has for a while.
    void poll();

private:
    void deliver(const std::vector<PadKeyChange>& changes);

    bool tried_ = false;
    bool started_ = false;
    const void* sdl_ = nullptr;  // SDL's functions, once loaded (gamepad.cpp)
    std::unique_ptr<PadMapper> mapper_;
    std::map<int, void*> pads_;  // instance id -> SDL_GameController*
    Sink sink_;
    ButtonCatcher catcher_;
    QTimer timer_;
};

}  // namespace kestrimo::launcher
