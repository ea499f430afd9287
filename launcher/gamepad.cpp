#include "launcher/gamepad.h"

#include <QGuiApplication>

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "launcher/pad_mapper.h"

namespace kestrimo::launcher {

namespace {

// The game's ticks read the pads just before they run (see poll()); the
// timer reads them only when no tick has for a while (paused, or a dialog
// waiting for a button), so that a running game's thread wakes for its
// ticks alone.
constexpr int kQuietPollMs = 50;

// SDL's functions, found in its library when the pads are first looked for.
// The program does not link SDL: loading it and the score of libraries it
// brings (windowing, sound, input) would come before the program's first
// line and hold up its first frame. SDL's header gives the types.
struct Sdl {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
};

// The functions, or null with why not; the library stays loaded.
const Sdl* loadSdl(std::string& why) {
    static Sdl sdl;
    static std::string failure;
    static const bool loaded = [] {
        void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            failure = e ? e : "SDL's library does not load";
            return false;
        }
        bool all = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && all) failure = std::string("SDL's library lacks ") + name;
            all = all && fn;
        };
        find(sdl.SetHint, "SDL_SetHint");
        find(sdl.InitSubSystem, "SDL_InitSubSystem");
        find(sdl.QuitSubSystem, "SDL_QuitSubSystem");
        find(sdl.GetError, "SDL_GetError");
        find(sdl.PollEvent, "SDL_PollEvent");
        find(sdl.GameControllerOpen, "SDL_GameControllerOpen");
        find(sdl.GameControllerClose, "SDL_GameControllerClose");
        find(sdl.GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
        find(sdl.JoystickInstanceID, "SDL_JoystickInstanceID");
        return all;
    }();
    why = failure;
    return loaded ? &sdl : nullptr;
}

}  // namespace

Gamepad::Gamepad(const KeyBindings* bindings) : mapper_(std::make_unique<PadMapper>(bindings)) {}

void Gamepad::start() {
    if (tried_) return;
    tried_ = true;
    std::string why;
    sdl_ = loadSdl(why);
    if (!sdl_) {
        std::fprintf(stderr, "kestrimo: no game controllers: %s\n", why.c_str());
        return;
    }
    const Sdl& sdl = *static_cast<const Sdl*>(sdl_);
    // SDL is a guest here: it keeps its hands off the process's signals,
    // and with no window of its own it must not wait for focus to report.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (sdl.InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "kestrimo: no game controllers: %s\n", sdl.GetError());
        return;
    }
    started_ = true;
    // Pads already there arrive as "added" events on the first poll.
    connect(&timer_, &QTimer::timeout, this, &Gamepad::poll);
    timer_.start(kQuietPollMs);
}

Gamepad::~Gamepad() {
    if (!started_) return;
    const Sdl& sdl = *static_cast<const Sdl*>(sdl_);
    for (const auto& [id, pad] : pads_) sdl.GameControllerClose(static_cast<SDL_GameController*>(pad));
    sdl.QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

int Gamepad::padCount() const { return int(pads_.size()); }

void Gamepad::deliver(const std::vector<PadKeyChange>& changes) {
    if (!sink_) return;
    for (const PadKeyChange& c : changes) sink_(c.action, c.down);
}

void Gamepad::releaseAll() { deliver(mapper_->releaseAll()); }

void Gamepad::catchButtons(ButtonCatcher catcher) {
    catcher_ = std::move(catcher);
    if (catcher_) releaseAll();
}

void Gamepad::poll() {
    if (!started_) return;
    timer_.start(kQuietPollMs);
    const Sdl& sdl = *static_cast<const Sdl*>(sdl_);
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    SDL_Event event;
    while (sdl.PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            // `which` is a device index here; the pad is known by its
            // instance id from now on. Opened once however often announced.
            SDL_GameController* pad = sdl.GameControllerOpen(event.cdevice.which);
            if (!pad) continue;
            const int id = sdl.JoystickInstanceID(sdl.GameControllerGetJoystick(pad));
            if (pads_.contains(id))
                sdl.GameControllerClose(pad);
            else
                pads_[id] = pad;
            continue;
        }
        if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (const auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
                sdl.GameControllerClose(static_cast<SDL_GameController*>(it->second));
                pads_.erase(it);
            }
        }
        if (catcher_ && event.type == SDL_CONTROLLERBUTTONDOWN) {
            if (active && event.cbutton.button < kPadButtonCount) {
                // Called last: the catcher may stop catching.
                const ButtonCatcher catcher = catcher_;
                catcher(PadButton(event.cbutton.button));
            }
            continue;
        }
        const auto changes = mapper_->handle(event);
        if (active) deliver(changes);
    }
    // Not the active program: whatever the pads hold is let go.
    if (!active) releaseAll();
}

}  // namespace kestrimo::launcher
