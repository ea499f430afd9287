// What a clip asks of the player that runs it. A clip owns its display list
// and applies every change to it itself (display_list.cpp): a frame's
// placements, moves and removals, the rebuild of a jump, a button's looks.
// For the rest it asks its host: to make a child for a placement and to
// drop one, to queue the script of a frame it enters, to start a frame's
// sounds, the tick's budget of display-list work, and what scripts reach.
// The player is the host (player.h); this header keeps clips from needing
// the player's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/player/bounds.h"
#include "game/player/swf/types.h"

namespace kestrimo::player {

class Clip;
class Env;
struct Slot;

class ClipHost {
public:
    // ---- what a clip hands out ----
    // The clip every lookup that finds nothing gives.
    virtual Clip& nullClip() = 0;
    virtual Clip& root() = 0;
    // What the scripts on the clip see besides clips.
    virtual Env& env() = 0;
    // The tick now running (the first is 1).
    virtual std::uint64_t currentTick() const = 0;
    virtual void warnOnce(const std::string& message) = 0;

    // ---- the display list ----
    // A new clip for `slot` of `parent`'s timeline, for the parent to put in
    // its list: named, its script made and its load handlers queued. Null
    // (and a warning) when a bound of the player refuses it.
    virtual std::shared_ptr<Clip> makeChild(Clip& parent, const Slot& slot) = 0;
    // A clip taken off a display list, with everything inside it: gone for
    // scripts at once, freed at the end of the tick.
    virtual void dropChild(std::shared_ptr<Clip> clip) = 0;
    // A clip was renamed: references by name may now find another clip.
    virtual void renamed() = 0;
    // Takes `steps` from this tick's display-list budget; false (and a
    // warning) once it is spent. Asked at every frame a clip enters, so
    // kept out of line only once the budget is gone.
    bool chargeListWork(std::size_t steps) {
        listWork_ += steps;
        return listWork_ <= bounds::kMaxListWorkPerTick || listWorkSpent();
    }

    // ---- scripts and sounds ----
    // `clip` now shows `frame`, whose frame script its class has: queue it.
    virtual void queueFrameScript(Clip& clip, int frame) = 0;
    // A jump was made: the scripts it queued run now, unless a script is
    // running (then they run after it).
    virtual void jumped() = 0;
    virtual void startSound(std::uint16_t soundId, const swf::SoundInfo& info) = 0;

protected:
    ~ClipHost() = default;
    // The budget is spent: warns (once) and answers false.
    virtual bool listWorkSpent() = 0;
    // Display-list steps taken so far in the current (or last) tick.
    std::size_t listWork_ = 0;
};

}  // namespace kestrimo::player
