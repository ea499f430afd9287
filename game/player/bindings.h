// Which C++ code runs for which part of the movie: script classes bound to
// timeline symbols (by character id), to single placements (parent symbol and
// depth) or to the root; actions bound to buttons (by character id and the
// event they answer).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/player/script.h"

namespace kestrimo::player {

class Clip;

using ScriptFactory = std::function<std::unique_ptr<Script>()>;
// A button action runs with the timeline that holds the button, as the
// movie's own button actions do.
using ButtonAction = std::function<void(Clip& timeline)>;

// The button events an action can answer.
enum class ButtonEvent : std::uint8_t {
    Release,   // press and release both over the hit area
    Press,     // pressed over the hit area
    RollOver,  // the pointer enters the hit area
    RollOut,   // the pointer leaves it
    KeyPress,  // a key pressed while the button is on the display list
};

class Bindings {
public:
    static constexpr std::uint16_t kRootTimeline = 0;

    void bindRoot(ScriptFactory factory) { root_ = std::move(factory); }
    void bindSymbol(std::uint16_t characterId, ScriptFactory factory) {
        symbols_[characterId] = std::move(factory);
    }
    // One placement: the clip at `depth` of timeline `parentId` (0 for the
    // root). Takes precedence over the symbol's binding.
    void bindPlacement(std::uint16_t parentId, std::uint16_t depth, ScriptFactory factory) {
        placements_[{parentId, depth}] = std::move(factory);
    }
    // `key` is the key code for ButtonEvent::KeyPress (32 for Space), else 0.
    void bindButton(std::uint16_t buttonId, ButtonEvent event, ButtonAction action, int key = 0) {
        buttons_[buttonId].push_back({event, key, std::move(action)});
    }

    struct BoundAction {
        ButtonEvent event;
        int key;
        ButtonAction action;
    };

    std::unique_ptr<Script> makeRoot() const { return root_ ? root_() : nullptr; }
    std::unique_ptr<Script> make(std::uint16_t parentId, std::uint16_t depth,
                                 std::uint16_t characterId) const {
        if (auto it = placements_.find({parentId, depth}); it != placements_.end()) {
            return it->second();
        }
        if (auto it = symbols_.find(characterId); it != symbols_.end()) return it->second();
        return nullptr;
    }
    const std::vector<BoundAction>* buttonActions(std::uint16_t buttonId) const {
        auto it = buttons_.find(buttonId);
        return it == buttons_.end() ? nullptr : &it->second;
    }

private:
    ScriptFactory root_;
    std::map<std::uint16_t, ScriptFactory> symbols_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, ScriptFactory> placements_;
    std::map<std::uint16_t, std::vector<BoundAction>> buttons_;
};

}  // namespace kestrimo::player
