// Which C++ code runs for which part of the movie: script classes bound to
// the root and to timeline symbols (by character id), extra handlers bound to
// single placements (by parent timeline, depth and character id), and button
// actions (by button id and event), each a member function of the script
// class of the timeline it runs on.
//
// Order within a clip: the symbol's own handler runs first, then the
// placement's, then a handler the scripts assigned at run time. The symbol's
// handlers are the timeline's behaviour wherever it stands; a placement's
// build on them for that one place (a placement handler may rely on what the
// symbol's load set up).
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/player/bounds.h"
#include "game/player/script.h"
#include "game/player/services/keys.h"

namespace kestrimo::player {

class MovieDef;

// A script class as the player runs it: how to make one and which member
// runs for which event.
struct ScriptClass {
    std::string name;
    const std::type_info* type = nullptr;
    std::function<std::unique_ptr<Script>()> make;
    std::vector<std::pair<int, Handler>> frameScripts;  // as the class declares them
    std::vector<Handler> byFrame;                       // index: frame number; nullptr: none
    Handler load = nullptr;
    Handler enterFrame = nullptr;
    // Names the class gives its children at run time (a script that renames
    // the child it picked); paths through them are checked no further.
    std::vector<std::string_view> runtimeChildNames;

    Handler frameScript(int frame) const {
        return frame > 0 && static_cast<std::size_t>(frame) < byFrame.size() ? byFrame[static_cast<std::size_t>(frame)]
                                                                             : nullptr;
    }

    // `frames`, when not empty, is the class's table of frame scripts; else
    // the class's own `frames()`, if it declares one.
    template <class T>
    static ScriptClass of(std::function<std::unique_ptr<Script>()> make,
                          const std::vector<FrameScript<T>>& frames = {});
};

// The class of a timeline whose only scripts stop it (Bindings::bindStops).
class StopTimeline final : public TimelineScript<StopTimeline> {};

// Where a placement handler applies: the clip of `character` placed at
// `depth` of timeline `parent` (Bindings::kRootTimeline for the root). The
// character matters: one depth may hold different clips on different frames.
struct PlacementKey {
    std::uint16_t parent = 0;
    std::uint16_t depth = 0;
    std::uint16_t character = 0;
    auto operator<=>(const PlacementKey&) const = default;
};

// The clip events of one placement, members of the placed symbol's class.
template <class T>
struct PlacementEvents {
    void (T::*load)() = nullptr;
    void (T::*enterFrame)() = nullptr;
};

struct PlacementHandlers {
    PlacementKey where;
    std::string className;
    const std::type_info* type = nullptr;
    Handler load = nullptr;
    Handler enterFrame = nullptr;
};

// The button events an action can answer.
enum class ButtonEvent : std::uint8_t {
    Release,   // press and release both over the hit area
    Press,     // pressed over the hit area
    RollOver,  // the pointer enters the hit area
    RollOut,   // the pointer leaves it
    KeyPress,  // a key pressed while the button is on the display list
};

// A button action runs on the timeline that holds the button, as the movie's
// own button actions do: a member of that timeline's script class.
struct ButtonAction {
    ButtonEvent event = ButtonEvent::Release;
    int key = 0;  // the key code for KeyPress
    std::string className;
    const std::type_info* type = nullptr;
    Handler action = nullptr;
};

class Bindings {
public:
    static constexpr std::uint16_t kRootTimeline = 0;

    // `make` builds an instance (default: T{}); it runs at every placement.
    // `frames` is the class's table of frame scripts, frame -> member:
    //     bindSymbol<Knockout>(id, {{knockout_frames::kRest, player::stops},
    //                               {knockout_frames::kStart, &Knockout::start}});
    template <class T>
    void bindRoot(std::function<std::unique_ptr<T>()> make = {}) {
        root_ = ScriptClass::of<T>(erase(std::move(make)));
        hasRoot_ = true;
    }
    template <class T>
    void bindRoot(std::initializer_list<FrameScript<T>> frames, std::function<std::unique_ptr<T>()> make = {}) {
        root_ = ScriptClass::of<T>(erase(std::move(make)), std::vector<FrameScript<T>>(frames));
        hasRoot_ = true;
    }
    template <class T>
    void bindSymbol(std::uint16_t characterId, std::function<std::unique_ptr<T>()> make = {}) {
        symbols_.insert_or_assign(characterId, ScriptClass::of<T>(erase(std::move(make))));
    }
    template <class T>
    void bindSymbol(std::uint16_t characterId, std::initializer_list<FrameScript<T>> frames) {
        symbols_.insert_or_assign(characterId, ScriptClass::of<T>(erase<T>({}), std::vector<FrameScript<T>>(frames)));
    }
    // A timeline that only stops on `frames`: it needs no class of its own.
    void bindStops(std::uint16_t characterId, std::initializer_list<int> frames) {
        std::vector<FrameScript<StopTimeline>> table;
        for (int frame : frames) table.push_back({frame, stops});
        symbols_.insert_or_assign(characterId, ScriptClass::of<StopTimeline>(erase<StopTimeline>({}), table));
    }
    // The placed character must be bound to T as a symbol too.
    template <class T>
    void bindPlacement(PlacementKey where, PlacementEvents<T> events) {
        PlacementHandlers h{where, className(typeid(T)), &typeid(T), events.load ? handler(events.load) : nullptr,
                            events.enterFrame ? handler(events.enterFrame) : nullptr};
        placements_.insert_or_assign(where, std::move(h));
    }
    // Every timeline that places the button must be bound to T.
    template <class T>
    void bindButton(std::uint16_t buttonId, ButtonEvent event, void (T::*action)()) {
        buttons_[buttonId].push_back({event, 0, className(typeid(T)), &typeid(T), handler(action)});
    }
    template <class T>
    void bindButtonKey(std::uint16_t buttonId, KeyCode key, void (T::*action)()) {
        buttons_[buttonId].push_back(
            {ButtonEvent::KeyPress, static_cast<int>(key), className(typeid(T)), &typeid(T), handler(action)});
    }

    // Everything the bound classes rely on that `movie` lacks: a bound
    // character that is not a sprite, a frame script past its timeline's
    // last frame, a placement that the parent never makes, a declared
    // reference whose path names a child its timeline never places, a
    // reference or handler whose class differs from the one bound there.
    // Empty when the classes fit the movie.
    std::vector<std::string> check(const MovieDef& movie) const;

    // ---- for the player ----
    const ScriptClass* rootClass() const { return hasRoot_ ? &root_ : nullptr; }
    const ScriptClass* symbolClass(std::uint16_t characterId) const {
        auto it = symbols_.find(characterId);
        return it == symbols_.end() ? nullptr : &it->second;
    }
    const PlacementHandlers* placement(const PlacementKey& where) const {
        if (placements_.empty()) return nullptr;
        auto it = placements_.find(where);
        return it == placements_.end() ? nullptr : &it->second;
    }
    const std::vector<ButtonAction>* buttonActions(std::uint16_t buttonId) const {
        auto it = buttons_.find(buttonId);
        return it == buttons_.end() ? nullptr : &it->second;
    }

private:
    template <class T>
    static std::function<std::unique_ptr<Script>()> erase(std::function<std::unique_ptr<T>()> make) {
        if (make) return [make = std::move(make)]() -> std::unique_ptr<Script> { return make(); };
        return []() -> std::unique_ptr<Script> { return std::make_unique<T>(); };
    }

    bool hasRoot_ = false;
    ScriptClass root_;
    std::map<std::uint16_t, ScriptClass> symbols_;
    std::map<PlacementKey, PlacementHandlers> placements_;
    std::map<std::uint16_t, std::vector<ButtonAction>> buttons_;
};

template <class T>
ScriptClass ScriptClass::of(std::function<std::unique_ptr<Script>()> make, const std::vector<FrameScript<T>>& frames) {
    static_assert(std::is_base_of_v<Script, T>, "script classes derive from TimelineScript<T>");
    ScriptClass c;
    c.name = className(typeid(T));
    c.type = &typeid(T);
    c.make = std::move(make);
    const auto add = [&c](const FrameScript<T>& f) {
        c.frameScripts.emplace_back(f.frame, handler(f.run));
        // Frames past a sane timeline are left out here and reported by check().
        if (f.frame < 1 || f.frame > bounds::kMaxScriptFrame) return;
        if (c.byFrame.size() <= static_cast<std::size_t>(f.frame)) c.byFrame.resize(f.frame + 1);
        c.byFrame[static_cast<std::size_t>(f.frame)] = handler(f.run);
    };
    if (!frames.empty()) {
        for (const FrameScript<T>& f : frames) add(f);
    } else if constexpr (requires { T::frames(); }) {
        for (const FrameScript<T>& f : T::frames()) add(f);
    }
    if constexpr (requires(T & t) { t.load(); }) c.load = handler(&T::load);
    if constexpr (requires(T & t) { t.enterFrame(); }) c.enterFrame = handler(&T::enterFrame);
    if constexpr (requires { T::kRuntimeChildNames; }) {
        for (std::string_view name : T::kRuntimeChildNames) c.runtimeChildNames.push_back(name);
    }
    return c;
}

}  // namespace kestrimo::player
