#include "launcher/gamepad.h"

#include <QGuiApplication>

#include <cstdio>

#include "launcher/pad_mapper.h"

namespace kestrimo::launcher {

namespace {

// Often enough that a press reaches the next tick (every 33 ms); cheap
// when nothing is queued.
constexpr int kPollMs = 8;

}  // namespace

Gamepad::Gamepad() : mapper_(std::make_unique<PadMapper>()) {}

void Gamepad::start() {
    if (tried_) return;
    tried_ = true;
    // SDL is a guest here: it keeps its hands off the process's signals,
    // and with no window of its own it must not wait for focus to report.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "kestrimo: no game controllers: %s\n", SDL_GetError());
        return;
    }
    started_ = true;
    // Pads already there arrive as "added" events on the first poll.
    connect(&timer_, &QTimer::timeout, this, &Gamepad::poll);
    timer_.start(kPollMs);
}

Gamepad::~Gamepad() {
    if (!started_) return;
    for (const auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

int Gamepad::padCount() const { return int(pads_.size()); }

void Gamepad::deliver(const std::vector<PadKeyChange>& changes) {
    if (!sink_) return;
    for (const PadKeyChange& c : changes) sink_(c.code, c.down);
}

void Gamepad::releaseAll() { deliver(mapper_->releaseAll()); }

void Gamepad::poll() {
    if (!started_) return;
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            // `which` is a device index here; the pad is known by its
            // instance id from now on. Opened once however often announced.
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (!pad) continue;
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads_.contains(id)) SDL_GameControllerClose(pad);
            else pads_[id] = pad;
            continue;
        }
        if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (const auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                pads_.erase(it);
            }
        }
        const auto changes = mapper_->handle(event);
        if (active) deliver(changes);
    }
    // Not the active program: whatever the pads hold is let go.
    if (!active) releaseAll();
}

}  // namespace kestrimo::launcher
