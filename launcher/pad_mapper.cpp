#include "launcher/pad_mapper.h"

#include "game/player/services/keys.h"

namespace kestrimo::launcher {

using player::KeyCode;

int PadMapper::keyFor(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return int(KeyCode::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return int(KeyCode::Right);
    case SDL_CONTROLLER_BUTTON_A: return int(KeyCode::Z);
    case SDL_CONTROLLER_BUTTON_B: return int(KeyCode::X);
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y: return int(KeyCode::C);
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return int(KeyCode::Space);
    default: return 0;
    }
}

int PadMapper::heldBy(int code) const {
    int n = 0;
    for (const auto& [source, key] : held_) n += key == code;
    return n;
}

void PadMapper::press(Source source, int code, std::vector<PadKeyChange>& out) {
    if (code == 0 || ignored_.contains(source) || held_.contains(source)) return;
    held_[source] = code;
    if (heldBy(code) == 1) out.push_back({code, true});
}

void PadMapper::release(Source source, std::vector<PadKeyChange>& out) {
    ignored_.erase(source);
    const auto it = held_.find(source);
    if (it == held_.end()) return;
    const int code = it->second;
    held_.erase(it);
    if (heldBy(code) == 0) out.push_back({code, false});
}

std::vector<PadKeyChange> PadMapper::handle(const SDL_Event& event) {
    std::vector<PadKeyChange> out;
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
        press({event.cbutton.which, event.cbutton.button}, keyFor(event.cbutton.button), out);
        break;
    case SDL_CONTROLLERBUTTONUP: release({event.cbutton.which, event.cbutton.button}, out); break;
    case SDL_CONTROLLERAXISMOTION: {
        if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
        const int v = event.caxis.value;
        const SDL_JoystickID pad = event.caxis.which;
        // Each side is a source of its own: pushed past the mark, back
        // under the lower one. Straight across, one goes and the other comes.
        if (v > -kStickRelease) release({pad, kStickLeft}, out);
        if (v < kStickRelease) release({pad, kStickRight}, out);
        if (v <= -kStickPush) press({pad, kStickLeft}, int(KeyCode::Left), out);
        if (v >= kStickPush) press({pad, kStickRight}, int(KeyCode::Right), out);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // The pad's keys go with it; its id is never used again.
        const SDL_JoystickID pad = event.cdevice.which;
        std::vector<Source> gone;
        for (const auto& [source, key] : held_)
            if (source.first == pad) gone.push_back(source);
        for (const Source& s : gone) release(s, out);
        std::erase_if(ignored_, [pad](const Source& s) { return s.first == pad; });
        break;
    }
    default: break;
    }
    return out;
}

std::vector<PadKeyChange> PadMapper::releaseAll() {
    std::vector<PadKeyChange> out;
    std::set<int> codes;
    for (const auto& [source, key] : held_) {
        ignored_.insert(source);
        codes.insert(key);
    }
    held_.clear();
    for (int code : codes) out.push_back({code, false});
    return out;
}

}  // namespace kestrimo::launcher
