// Game controllers as the movie's keys, in SDL's standard controller layout
// (its mapping database names the buttons of most pads): the d-pad and the
// left stick's left and right sway, A punches as Z and B as X, X or Y guard
// as C, and Start or the right shoulder is Space.
//
// The mapper is fed SDL's event structures and answers with key changes; it
// touches no device, so tests feed it events of their own. A key held by
// several buttons, pads or the keyboard's counterpart on the pad goes down
// with the first and up with the last; a pad pulled out lets its keys go.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <vector>

namespace kestrimo::launcher {

struct PadKeyChange {
    int code = 0;  // player::KeyCode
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

    // The key changes one event makes (most events: none).
    std::vector<PadKeyChange> handle(const SDL_Event& event);
    // Focus is lost: every key the pads hold goes up, and whatever is held
    // now counts again only once let go and pressed anew, as with keys.
    std::vector<PadKeyChange> releaseAll();
    // The key a button stands for, or 0.
    static int keyFor(int button);

private:
    // What can hold a key: a button, or the stick pushed to one side.
    enum : int { kStickLeft = 1000, kStickRight = 1001 };
    using Source = std::pair<SDL_JoystickID, int>;

    void press(Source source, int code, std::vector<PadKeyChange>& out);
    void release(Source source, std::vector<PadKeyChange>& out);
    int heldBy(int code) const;

    std::map<Source, int> held_;  // source -> key it holds
    std::set<Source> ignored_;    // held through a focus loss: ignored until let go
};

}  // namespace kestrimo::launcher
