// Which key and which game controller buttons do what, chosen by the player
// and kept between runs in the settings file (keys/<action> and
// pad/<action>). Each action has one key and any number of pad buttons; no
// key or button does two things. The movie's six keys are actions, and so
// are the launcher's own pause and mute.
//
// Keys are Qt key codes, stored by their portable names ("Z", "Left",
// "Space"); pad buttons are the buttons of SDL's standard controller layout,
// stored by SDL's names for them ("a", "back", "dpleft"). A stored value
// that does not read as one key (or a list of buttons) is its default; should
// two actions then share one, every binding of that kind is its default.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "launcher/settings_file.h"

namespace kestrimo::launcher {

enum class Action { PunchZ, PunchX, Guard, SwayLeft, SwayRight, Space, Pause, Mute };
inline constexpr int kActionCount = 8;
inline constexpr std::array<Action, kActionCount> kActions = {Action::PunchZ,   Action::PunchX,    Action::Guard,
                                                              Action::SwayLeft, Action::SwayRight, Action::Space,
                                                              Action::Pause,    Action::Mute};

// The buttons of SDL's standard controller layout, numbered as SDL numbers
// them (SDL_GameControllerButton; pad_mapper.cpp checks the numbers).
enum class PadButton {
    A = 0,
    B = 1,
    X = 2,
    Y = 3,
    Back = 4,
    Guide = 5,
    Start = 6,
    LeftStick = 7,
    RightStick = 8,
    LeftShoulder = 9,
    RightShoulder = 10,
    DpadUp = 11,
    DpadDown = 12,
    DpadLeft = 13,
    DpadRight = 14,
};
inline constexpr int kPadButtonCount = 15;

// The movie's key code an action presses (player::KeyCode), or 0 for the
// launcher's own actions.
int movieKey(Action action);
// The action's name in the settings (keys/<name>, pad/<name>).
QString actionName(Action action);
// What the settings dialog calls an action, and a button.
QString actionLabel(Action action);
QString padButtonLabel(PadButton button);
// A key as the player reads it ("Z", "Left", "Space").
QString keyLabel(int qtKey);

class KeyBindings {
public:
    // Reads the bindings from `store` (the user's own file when null).
    explicit KeyBindings(std::shared_ptr<SettingsFile> store = nullptr);
    ~KeyBindings();

    static int defaultKey(Action action);
    static std::optional<Action> defaultActionForKey(int qtKey);
    static std::vector<PadButton> defaultPadButtons(Action action);
    // Whether a key may be bound at all: not the window's own keys (Escape,
    // F11), nor a modifier alone.
    static bool bindable(int qtKey);

    int key(Action action) const { return keys_[index(action)]; }
    const std::vector<PadButton>& padButtons(Action action) const { return pads_[index(action)]; }
    std::optional<Action> actionForKey(int qtKey) const;
    std::optional<Action> actionForPadButton(PadButton button) const;

    // What a change would clash with; nothing when it can be made.
    enum class Refusal { None, NotBindable, TakenByAnother };
    struct Result {
        Refusal refusal = Refusal::None;
        std::optional<Action> takenBy;  // for TakenByAnother
        bool ok() const { return refusal == Refusal::None; }
    };
    // Binds `qtKey` to `action`, or refuses and changes nothing. Binding an
    // action's own key again changes nothing and is no refusal.
    Result bindKey(Action action, int qtKey);
    // Makes `button` the action's only pad button, or refuses.
    Result bindPadButton(Action action, PadButton button);
    // Every key and button back to its default.
    void resetToDefaults();

    // Called after every change (the dialog's and the menu's texts).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    static std::size_t index(Action action) { return std::size_t(action); }
    void load();
    // Writes the action's key and buttons, and tells of the change.
    void save(Action action);

    std::shared_ptr<SettingsFile> store_;
    std::array<int, kActionCount> keys_{};
    std::array<std::vector<PadButton>, kActionCount> pads_;
    std::function<void()> onChange_;
};

}  // namespace kestrimo::launcher
