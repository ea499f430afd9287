// Game controllers as the player's actions, in SDL's standard controller
// layout (its mapping database names the buttons of most pads): each button
// does what the key bindings give it (by default the d-pad sways, A punches
// as Z and B as X, X or Y guard, Start or the right shoulder is Space, Back
// pauses), and the left stick's left and right sway.
//
// The mapper is fed SDL's event structures and answers with action changes;
// it touches no device, so tests feed it events of their own. An action held
// by several buttons or pads goes down with the first and up with the last;
// a pad pulled out lets its actions go.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "launcher/key_bindings.h"

namespace kestrimo::launcher {

struct PadKeyChange {
    Action action = Action::PunchZ;
    bool down = false;
    bool operator==(const PadKeyChange&) const = default;
};

class PadMapper {
public:
    // The left stick counts as pushed past this much of its travel (of
    // 32767) and as back once under the lower mark, so a stick resting near
    // the line does not chatter.
    static constexpr int kStickPush = 16000;
    static constexpr int kStickRelease = 10000;

    // Buttons as `bindings` give them (not owned; null: the defaults).
    explicit PadMapper(const KeyBindings* bindings = nullptr) : bindings_(bindings) {}

    // The action changes one event makes (most events: none).
    std::vector<PadKeyChange> handle(const SDL_Event& event);
    // Focus is lost: every action the pads hold goes up, and whatever is
    // held now counts again only once let go and pressed anew, as with keys.
    std::vector<PadKeyChange> releaseAll();
    // The action a button stands for, if any.
    std::optional<Action> actionFor(int button) const;

private:
    // What can hold an action: a button, or the stick pushed to one side.
    enum : int { kStickLeft = 1000, kStickRight = 1001 };
    using Source = std::pair<SDL_JoystickID, int>;

    void press(Source source, std::optional<Action> action, std::vector<PadKeyChange>& out);
    void release(Source source, std::vector<PadKeyChange>& out);
    int heldBy(Action action) const;

    const KeyBindings* bindings_;
    std::map<Source, Action> held_;  // source -> action it holds
    std::set<Source> ignored_;       // held through a focus loss: ignored until let go
};

}  // namespace kestrimo::launcher
