// The settings dialog of the window's 选项 menu: the volume (heard as the
// slider moves) and mute, hold to rise, pausing when the window is left,
// the key and the pad buttons of each action, and the player's name for the
// score board. Every change is made and kept at once; the dialog only
// closes.
//
// A key or a button is bound by pressing it: its button in the dialog waits
// for the next key (or pad button) and binds it, or says why not (another
// action has it; the window's own keys cannot be bound). Escape stops the
// waiting.
#pragma once

#include <QDialog>

#include <map>
#include <optional>

#include "launcher/key_bindings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace kestrimo::launcher {

class Gamepad;
class PlaySettings;
class SoundSettings;

struct SettingsServices {
    SoundSettings* sound = nullptr;
    PlaySettings* play = nullptr;
    KeyBindings* bindings = nullptr;
    Gamepad* gamepad = nullptr;  // null or without SDL: the pad buttons are shown, not bound
};

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Every service must be there but the gamepad. None is owned.
    explicit SettingsDialog(SettingsServices services, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // What is being waited for: the action whose key or pad button the next
    // press binds.
    enum class Waiting { Nothing, Key, PadButton };
    Waiting waiting() const { return waiting_; }
    // The last refusal or confirmation shown under the bindings.
    QString message() const;

protected:
    // While waiting, every key pressed in the dialog comes to keyPressed.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void keyPressed(QKeyEvent* e);
    void waitForKey(Action action);
    void waitForPadButton(Action action);
    void stopWaiting();
    void padButtonPressed(PadButton button);
    void showResult(const KeyBindings::Result& result, const QString& what);
    // The bindings' buttons as the bindings stand.
    void showBindings();

    SettingsServices services_;
    Waiting waiting_ = Waiting::Nothing;
    Action waitingFor_ = Action::PunchZ;
    std::map<Action, QPushButton*> keyButtons_, padButtons_;
    QSlider* volume_ = nullptr;
    QLabel* volumeText_ = nullptr;
    QCheckBox* muted_ = nullptr;
    QLabel* message_ = nullptr;
    QLineEdit* name_ = nullptr;
};

}  // namespace kestrimo::launcher
