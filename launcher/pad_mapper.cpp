/*
 * Turns controller events into action changes by tracking which source, a button or a stick side
 * on a given pad, holds which action. handle() sends each event through press() and release(),
 * which report a change only when an action gains its first holder or loses its last. releaseAll()
 * moves the held sources to ignored_, where press() refuses them until release() has seen them let
 * go.
 */
#include "launcher/pad_mapper.h"

#include <algorithm>

namespace kestrimo::launcher {

// The bindings number buttons as SDL does.
static_assert(int(PadButton::A) == SDL_CONTROLLER_BUTTON_A && int(PadButton::Back) == SDL_CONTROLLER_BUTTON_BACK &&
              int(PadButton::Start) == SDL_CONTROLLER_BUTTON_START &&
              int(PadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
              int(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              kPadButtonCount == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1);

std::optional<Action> PadMapper::actionFor(int button) const {
    // Checked before the cast, so that a button number outside the enum's range never becomes a
    // PadButton.
    if (button < 0 || button >= kPadButtonCount) return std::nullopt;
    const auto b = PadButton(button);
    if (bindings_) return bindings_->actionForPadButton(b);
    // Without bindings the defaults are searched in the order of kActions, and the first action
    // listing the button wins.
    for (Action a : kActions) {
        const auto buttons = KeyBindings::defaultPadButtons(a);
        if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) return a;
    }
    return std::nullopt;
}

int PadMapper::heldBy(Action action) const {
    int n = 0;
    for (const auto& [source, held] : held_) n += held == action;
    return n;
}

void PadMapper::press(Source source, std::optional<Action> action, std::vector<PadKeyChange>& out) {
    // A button bound to nothing never enters held_, and a repeated press of a held source changes
    // nothing.
    if (!action || ignored_.contains(source) || held_.contains(source)) return;
    held_[source] = *action;
    // Counted after the insertion, so 1 means this source is the first. With the d-pad already
    // holding SwayLeft, pushing the stick left makes it 2 and nothing is reported.
    if (heldBy(*action) == 1) out.push_back({*action, true});
}

void PadMapper::release(Source source, std::vector<PadKeyChange>& out) {
    ignored_.erase(source);
    const auto it = held_.find(source);
    if (it == held_.end()) return;
    // The action comes from the press, not from the bindings, so a button rebound while held still
    // lets go of what it started. It is copied because erasing ends the iterator.
    const Action action = it->second;
    held_.erase(it);
    if (heldBy(action) == 0) out.push_back({action, false});
}

std::vector<PadKeyChange> PadMapper::handle(const SDL_Event& event) {
    std::vector<PadKeyChange> out;
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
        press({event.cbutton.which, event.cbutton.button}, actionFor(event.cbutton.button), out);
        break;
    case SDL_CONTROLLERBUTTONUP: release({event.cbutton.which, event.cbutton.button}, out); break;
    case SDL_CONTROLLERAXISMOTION: {
        if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
        const int v = event.caxis.value;
        const SDL_JoystickID pad = event.caxis.which;
        // Each side is a source of its own: pushed past the mark, back
        // under the lower one. Straight across, one goes and the other comes.
        if (v > -kStickRelease) release({pad, kStickLeft}, out);
        // Between the marks nothing changes: a stick pushed to 17000 holds SwayRight, still does
        // at 12000, and lets go at 9999. Both releases come before the presses, so a jump from
        // -20000 to 20000 reports SwayLeft up, then SwayRight down.
        if (v < kStickRelease) release({pad, kStickRight}, out);
        if (v <= -kStickPush) press({pad, kStickLeft}, Action::SwayLeft, out);
        if (v >= kStickPush) press({pad, kStickRight}, Action::SwayRight, out);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // The pad's actions go with it; its id is never used again.
        const SDL_JoystickID pad = event.cdevice.which;
        // Collected first, because release() erases from held_ and would break a loop running over
        // it.
        std::vector<Source> gone;
        for (const auto& [source, action] : held_)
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
    // A set, so an action held by two sources is reported up once.
    std::set<Action> actions;
    for (const auto& [source, action] : held_) {
        ignored_.insert(source);
        actions.insert(action);
    }
    held_.clear();
    for (Action action : actions) out.push_back({action, false});
    return out;
}

}  // namespace kestrimo::launcher
