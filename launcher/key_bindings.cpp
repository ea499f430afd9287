/*
 * Holds the defaults for each action, lays the player's stored choices over them, and answers
 * which action a key or button belongs to. The constructor loads everything; later changes go into
 * the arrays first and then through save, which writes the store and calls the change callback.
 * Lookups return the first match in kActions order, so they rely on no key or button having two
 * owners, a rule that load and both bind methods keep.
 */
#include "launcher/key_bindings.h"

#include <QKeySequence>

#include <algorithm>
#include <set>

#include "game/player/services/keys.h"

namespace kestrimo::launcher {

using player::KeyCode;

namespace {

// One action's fixed data. A movieKey of 0 marks an action the movie has no key for; `pad` may
// hold several buttons or none.
struct ActionInfo {
    const char* name;  // in the settings: keys/<name>, pad/<name>
    const char* label;
    int movieKey;
    int key;
    std::vector<PadButton> pad;
};

// Rows must stand in the order of the Action enum, because the enum's value is the index: Guard is
// 2 and so takes the third row. The array's size doesn't check that order.
const ActionInfo& info(Action action) {
    static const std::array<ActionInfo, kActionCount> table = {{
        {"punch_z", "Z 拳", int(KeyCode::Z), Qt::Key_Z, {PadButton::A}},
        {"punch_x", "X 拳", int(KeyCode::X), Qt::Key_X, {PadButton::B}},
        {"guard", "防守", int(KeyCode::C), Qt::Key_C, {PadButton::X, PadButton::Y}},
        {"sway_left", "向左闪避", int(KeyCode::Left), Qt::Key_Left, {PadButton::DpadLeft}},
        {"sway_right", "向右闪避", int(KeyCode::Right), Qt::Key_Right, {PadButton::DpadRight}},
        {"space",
         "必杀技／起身／开打",
         int(KeyCode::Space),
         Qt::Key_Space,
         {PadButton::Start, PadButton::RightShoulder}},
        {"pause", "暂停", 0, Qt::Key_P, {PadButton::Back}},
        {"mute", "静音", 0, Qt::Key_M, {}},
    }};
    return table[std::size_t(action)];
}

struct ButtonInfo {
    PadButton button;
    const char* name;  // SDL's name in its mapping strings
    const char* label;
};

// Also indexed by enum value, in padButtonLabel and save, so the rows must follow PadButton's
// numbers: DpadLeft is 13, the fourteenth row.
constexpr ButtonInfo kButtons[kPadButtonCount] = {
    {PadButton::A, "a", "A"},
    {PadButton::B, "b", "B"},
    {PadButton::X, "x", "X"},
    {PadButton::Y, "y", "Y"},
    {PadButton::Back, "back", "Back"},
    {PadButton::Guide, "guide", "Guide"},
    {PadButton::Start, "start", "Start"},
    {PadButton::LeftStick, "leftstick", "左摇杆按下"},
    {PadButton::RightStick, "rightstick", "右摇杆按下"},
    {PadButton::LeftShoulder, "leftshoulder", "LB"},
    {PadButton::RightShoulder, "rightshoulder", "RB"},
    {PadButton::DpadUp, "dpup", "十字键上"},
    {PadButton::DpadDown, "dpdown", "十字键下"},
    {PadButton::DpadLeft, "dpleft", "十字键左"},
    {PadButton::DpadRight, "dpright", "十字键右"},
};

QString keySetting(Action a) { return QStringLiteral("keys/") + QLatin1String(info(a).name); }
QString padSetting(Action a) { return QStringLiteral("pad/") + QLatin1String(info(a).name); }

// One key with no modifier, by its portable name; 0 for anything else.
int readKey(const QVariant& value) {
    // A setting that is absent isn't a string either, so it ends up as the default too.
    if (value.typeId() != QMetaType::QString) return 0;
    const QKeySequence seq = QKeySequence::fromString(value.toString(), QKeySequence::PortableText);
    // Empty text gives no key and "Z, X" gives two; both are refused.
    if (seq.count() != 1) return 0;
    const QKeyCombination combo = seq[0];
    if (combo.keyboardModifiers() != Qt::NoModifier) return 0;
    const int key = int(combo.key());
    // The file may hold a key that bindKey would refuse: "Esc" reads well but still gives 0.
    return KeyBindings::bindable(key) ? key : 0;
}

// Buttons by name, comma-separated; empty for none. Nullopt for damage or
// for no value at all.
std::optional<std::vector<PadButton>> readButtons(const QVariant& value) {
    // QSettings reads "a,b" back as a list of strings, and "" or "a" as a string.
    QStringList names;
    // Both forms must be accepted, or an action with two buttons would lose them at the next
    // start.
    if (value.typeId() == QMetaType::QStringList)
        names = value.toStringList();
    else if (value.typeId() == QMetaType::QString)
        names = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    else
        return std::nullopt;
    std::vector<PadButton> out;
    for (const QString& name : names) {
        const auto* it = std::find_if(std::begin(kButtons), std::end(kButtons),
                                      [&](const ButtonInfo& b) { return name.trimmed() == QLatin1String(b.name); });
        // One unknown or repeated name rejects the whole value: "a,a" gives nullopt, not a list
        // with A in it.
        if (it == std::end(kButtons) || std::find(out.begin(), out.end(), it->button) != out.end()) return std::nullopt;
        out.push_back(it->button);
    }
    return out;
}

}  // namespace

int movieKey(Action action) { return info(action).movieKey; }

QString actionName(Action action) { return QLatin1String(info(action).name); }

QString actionLabel(Action action) { return QString::fromUtf8(info(action).label); }

QString padButtonLabel(PadButton button) { return QString::fromUtf8(kButtons[int(button)].label); }

QString keyLabel(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left: return QStringLiteral("←");
    case Qt::Key_Right: return QStringLiteral("→");
    case Qt::Key_Up: return QStringLiteral("↑");
    case Qt::Key_Down: return QStringLiteral("↓");
    case Qt::Key_Space: return QStringLiteral("空格");
    default: return QKeySequence(qtKey).toString(QKeySequence::NativeText);
    }
}

KeyBindings::KeyBindings(std::shared_ptr<SettingsFile> store) : store_(std::move(store)) {
    // load and save use store_ unchecked, so it must be set before load runs.
    if (!store_) store_ = std::make_shared<SettingsFile>();
    load();
}

KeyBindings::~KeyBindings() = default;

int KeyBindings::defaultKey(Action action) { return info(action).key; }

std::vector<PadButton> KeyBindings::defaultPadButtons(Action action) { return info(action).pad; }

// Searches the defaults only; the player's own bindings play no part.
std::optional<Action> KeyBindings::defaultActionForKey(int qtKey) {
    for (Action a : kActions)
        if (defaultKey(a) == qtKey) return a;
    return std::nullopt;
}

// 0 is refused because readKey uses it to mean that no key was read.
bool KeyBindings::bindable(int qtKey) {
    switch (qtKey) {
    case 0:
    case Qt::Key_unknown:
    case Qt::Key_Escape:
    case Qt::Key_F11:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return false;
    default: return true;
    }
}

void KeyBindings::load() {
    // A value that does not read is its default; should two actions then
    // share a key (or a button), all of that kind are the defaults.
    std::set<int> seen;
    bool keysApart = true;
    for (Action a : kActions) {
        const int stored = readKey(store_->value(keySetting(a)));
        keys_[index(a)] = stored != 0 ? stored : defaultKey(a);
        // Defaults count as well: if punch_z has no stored key and pause is stored as "Z", the
        // second insert of Z fails and all keys fall back. Pad buttons are judged separately
        // below.
        keysApart = keysApart && seen.insert(keys_[index(a)]).second;
    }
    if (!keysApart)
        for (Action a : kActions) keys_[index(a)] = defaultKey(a);

    std::set<PadButton> taken;
    bool padsApart = true;
    for (Action a : kActions) {
        auto stored = readButtons(store_->value(padSetting(a)));
        // An empty list is a valid choice and is kept; only nullopt brings the default.
        pads_[index(a)] = stored ? std::move(*stored) : defaultPadButtons(a);
        for (PadButton b : pads_[index(a)]) padsApart = padsApart && taken.insert(b).second;
    }
    if (!padsApart)
        for (Action a : kActions) pads_[index(a)] = defaultPadButtons(a);
}

// Writes what the arrays hold, so callers change them first. Key and buttons are both written,
// even if only one changed, in the forms readKey and readButtons accept.
void KeyBindings::save(Action a) {
    store_->set(keySetting(a), QKeySequence(keys_[index(a)]).toString(QKeySequence::PortableText));
    QStringList names;
    for (PadButton b : pads_[index(a)]) names << QLatin1String(kButtons[int(b)].name);
    store_->set(padSetting(a), names.join(QLatin1Char(',')));
    if (onChange_) onChange_();
}

std::optional<Action> KeyBindings::actionForKey(int qtKey) const {
    for (Action a : kActions)
        if (keys_[index(a)] == qtKey) return a;
    return std::nullopt;
}

std::optional<Action> KeyBindings::actionForPadButton(PadButton button) const {
    for (Action a : kActions) {
        const auto& buttons = pads_[index(a)];
        if (std::find(buttons.begin(), buttons.end(), button) != buttons.end()) return a;
    }
    return std::nullopt;
}

KeyBindings::Result KeyBindings::bindKey(Action action, int qtKey) {
    if (!bindable(qtKey)) return {Refusal::NotBindable, std::nullopt};
    const auto owner = actionForKey(qtKey);
    if (owner && *owner != action) return {Refusal::TakenByAnother, owner};
    // The action already has this key, so nothing is written and no callback runs.
    if (owner) return {};
    keys_[index(action)] = qtKey;
    save(action);
    return {};
}

// Unlike bindKey, this doesn't stop when the action already owns the button, since the list may
// still shrink: Guard with X and Y, bound to X, keeps only X.
KeyBindings::Result KeyBindings::bindPadButton(Action action, PadButton button) {
    const auto owner = actionForPadButton(button);
    if (owner && *owner != action) return {Refusal::TakenByAnother, owner};
    pads_[index(action)] = {button};
    save(action);
    return {};
}

void KeyBindings::resetToDefaults() {
    for (Action a : kActions) {
        keys_[index(a)] = defaultKey(a);
        pads_[index(a)] = defaultPadButtons(a);
    }
    // A second loop, so that the callback, which runs once for each action, finds all bindings
    // already reset. Saving in the first loop would show it a mix of old and default ones, perhaps
    // with one key on two actions.
    for (Action a : kActions) save(a);
}

}  // namespace kestrimo::launcher
