/*
 * Builds the dialog's groups of controls and wires them to the services they edit, so nothing is
 * left to apply on closing. Binding is a small state machine held in `waiting_` and `waitingFor_`.
 * A click on a binding button starts a wait, which puts an event filter on the whole application
 * and, for a pad button, a callback on the gamepad. The press comes back through `eventFilter` or
 * that callback, and the wait is ended before the binding is tried. The outcome goes to the
 * message line, and the buttons are then relabelled from the bindings.
 */
#include "launcher/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "launcher/gamepad.h"
#include "launcher/play_settings.h"
#include "launcher/sound_settings.h"

namespace kestrimo::launcher {

namespace {

// An action can have several pad buttons, joined as "X / Y"; one with none gets a dash, so its
// button is not blank.
QString padButtonsText(const std::vector<PadButton>& buttons) {
    if (buttons.empty()) return QStringLiteral("—");
    QStringList names;
    for (PadButton b : buttons) names << padButtonLabel(b);
    return names.join(QStringLiteral(" / "));
}

}  // namespace

// Controls get their stored values before their signals are connected, so opening the dialog
// neither writes a setting back nor plays the volume preview.
SettingsDialog::SettingsDialog(SettingsServices services, QWidget* parent) : QDialog(parent), services_(services) {
    setWindowTitle(QStringLiteral("设置"));
    auto* layout = new QVBoxLayout(this);

    // Sound: what the slider sets is heard at once.
    auto* sound = new QGroupBox(QStringLiteral("声音"), this);
    auto* soundForm = new QFormLayout(sound);
    auto* volumeRow = new QHBoxLayout;
    volume_ = new QSlider(Qt::Horizontal, sound);
    volume_->setObjectName(QStringLiteral("volume"));
    volume_->setRange(0, SoundSettings::kFullVolume);
    volume_->setValue(services_.sound->volume());
    volumeText_ = new QLabel(sound);
    volumeText_->setMinimumWidth(40);
    volumeText_->setText(QStringLiteral("%1%").arg(volume_->value()));
    volumeRow->addWidget(volume_);
    volumeRow->addWidget(volumeText_);
    soundForm->addRow(QStringLiteral("音量"), volumeRow);
    muted_ = new QCheckBox(QStringLiteral("静音"), sound);
    muted_->setObjectName(QStringLiteral("muted"));
    muted_->setChecked(services_.sound->muted());
    soundForm->addRow(muted_);
    layout->addWidget(sound);
    // The new volume is set before the preview, so that the preview is heard at it.
    connect(volume_, &QSlider::valueChanged, this, [this](int v) {
        volumeText_->setText(QStringLiteral("%1%").arg(v));
        services_.sound->setVolume(v);
        services_.sound->preview();
    });
    connect(muted_, &QCheckBox::toggled, this, [this](bool on) { services_.sound->setMuted(on); });
    // Mute can also change outside the dialog, and the box follows. This does not loop:
    // `setChecked` with the value already shown emits no `toggled`.
    connect(services_.sound, &SoundSettings::mutedChanged, muted_, &QCheckBox::setChecked);

    // Play.
    auto* play = new QGroupBox(QStringLiteral("玩法"), this);
    auto* playLayout = new QVBoxLayout(play);
    auto* hold =
        new QCheckBox(QStringLiteral("按住空格起身（倒地时按住空格，每隔一帧算按一次；刷新或下次启动后生效）"), play);
    hold->setObjectName(QStringLiteral("holdToRise"));
    hold->setChecked(services_.play->holdToRise());
    auto* focus = new QCheckBox(QStringLiteral("离开窗口时暂停"), play);
    focus->setObjectName(QStringLiteral("pauseOnFocusLoss"));
    focus->setChecked(services_.play->pauseOnFocusLoss());
    playLayout->addWidget(hold);
    playLayout->addWidget(focus);
    layout->addWidget(play);
    connect(hold, &QCheckBox::toggled, this, [this](bool on) { services_.play->setHoldToRise(on); });
    connect(focus, &QCheckBox::toggled, this, [this](bool on) { services_.play->setPauseOnFocusLoss(on); });

    // Keys and pad buttons, one row an action.
    auto* keys = new QGroupBox(QStringLiteral("按键（点一下，再按新的键或手柄按钮）"), this);
    auto* grid = new QGridLayout(keys);
    grid->addWidget(new QLabel(QStringLiteral("键盘"), keys), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("手柄"), keys), 0, 2);
    const bool pads = services_.gamepad && services_.gamepad->available();
    int row = 1;
    for (Action a : kActions) {
        grid->addWidget(new QLabel(actionLabel(a), keys), row, 0);
        auto* key = new QPushButton(keys);
        key->setObjectName(QStringLiteral("key:") + actionName(a));
        // Push buttons in a `QDialog` are auto-default, so without this Enter in the name field
        // could click a binding button and start a wait.
        key->setAutoDefault(false);
        auto* pad = new QPushButton(keys);
        pad->setObjectName(QStringLiteral("pad:") + actionName(a));
        pad->setAutoDefault(false);
        pad->setEnabled(pads);
        if (!pads) pad->setToolTip(QStringLiteral("没有找到手柄"));
        grid->addWidget(key, row, 1);
        grid->addWidget(pad, row, 2);
        keyButtons_[a] = key;
        padButtons_[a] = pad;
        // The action is captured by value, since the loop variable is gone by the time of the
        // click.
        connect(key, &QPushButton::clicked, this, [this, a] { waitForKey(a); });
        connect(pad, &QPushButton::clicked, this, [this, a] { waitForPadButton(a); });
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("左摇杆左右也可闪避。"), keys), row++, 0, 1, 3);
    message_ = new QLabel(keys);
    message_->setObjectName(QStringLiteral("bindingMessage"));
    message_->setWordWrap(true);
    grid->addWidget(message_, row++, 0, 1, 3);
    auto* reset = new QPushButton(QStringLiteral("恢复默认按键"), keys);
    reset->setObjectName(QStringLiteral("resetKeys"));
    reset->setAutoDefault(false);
    grid->addWidget(reset, row, 0, 1, 3, Qt::AlignLeft);
    layout->addWidget(keys);
    // The wait ends first, or the next key pressed would still change a default just restored. The
    // labels are redrawn last because `stopWaiting` drew them, if at all, from the old bindings.
    connect(reset, &QPushButton::clicked, this, [this] {
        stopWaiting();
        services_.bindings->resetToDefaults();
        message_->setText(QStringLiteral("按键已恢复默认。"));
        showBindings();
    });

    // The name the board shows.
    auto* board = new QGroupBox(QStringLiteral("排行榜"), this);
    auto* boardForm = new QFormLayout(board);
    name_ = new QLineEdit(services_.play->playerName(), board);
    name_->setObjectName(QStringLiteral("playerName"));
    name_->setMaxLength(PlaySettings::kMaxNameLength);
    name_->setPlaceholderText(QStringLiteral("不填则匿名"));
    boardForm->addRow(QStringLiteral("名字"), name_);
    layout->addWidget(board);
    // The name is read back after it is set, so the field shows what the settings kept. `setText`
    // does not emit `editingFinished`, so this does not call itself.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        services_.play->setPlayerName(name_->text());
        name_->setText(services_.play->playerName());
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The Close button has the reject role, so its click arrives as `rejected`.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    showBindings();
}

// Takes back the application filter and the gamepad's callback, which holds `this`. The child
// widgets still exist here, so the relabelling in `stopWaiting` can reach them.
SettingsDialog::~SettingsDialog() { stopWaiting(); }

QString SettingsDialog::message() const { return message_->text(); }

// `waitingFor_` keeps its last action after a wait, so it counts only together with `waiting_`; at
// most one button shows a prompt.
void SettingsDialog::showBindings() {
    for (Action a : kActions) {
        const bool key = waiting_ == Waiting::Key && waitingFor_ == a;
        const bool pad = waiting_ == Waiting::PadButton && waitingFor_ == a;
        keyButtons_[a]->setText(key ? QStringLiteral("请按键…") : keyLabel(services_.bindings->key(a)));
        padButtons_[a]->setText(pad ? QStringLiteral("请按手柄按钮…")
                                    : padButtonsText(services_.bindings->padButtons(a)));
    }
}

// Mouse clicks still work during a wait, so another may be running. Ending it first releases a pad
// capture before the key wait begins.
void SettingsDialog::waitForKey(Action action) {
    stopWaiting();
    waiting_ = Waiting::Key;
    waitingFor_ = action;
    // Every key comes here, Space, Enter and Tab too, not to the focused
    // button.
    qApp->installEventFilter(this);
    message_->setText(QStringLiteral("请按「%1」的新键（Esc 取消）。").arg(actionLabel(action)));
    showBindings();
}

void SettingsDialog::waitForPadButton(Action action) {
    stopWaiting();
    if (!services_.gamepad) return;
    waiting_ = Waiting::PadButton;
    waitingFor_ = action;
    services_.gamepad->catchButtons([this](PadButton b) { padButtonPressed(b); });
    qApp->installEventFilter(this);  // for Escape
    message_->setText(QStringLiteral("请按「%1」的新手柄按钮（Esc 取消）。").arg(actionLabel(action)));
    showBindings();
}

// Does nothing when no wait is on, so callers need not check. The pad capture is released before
// `waiting_` is cleared, because that test reads it. The message is left for the caller to set
// afterwards.
void SettingsDialog::stopWaiting() {
    if (waiting_ == Waiting::Nothing) return;
    if (waiting_ == Waiting::PadButton && services_.gamepad) services_.gamepad->catchButtons({});
    waiting_ = Waiting::Nothing;
    qApp->removeEventFilter(this);
    showBindings();
}

// A press that comes when no pad wait is on is dropped.
void SettingsDialog::padButtonPressed(PadButton button) {
    if (waiting_ != Waiting::PadButton) return;
    const Action action = waitingFor_;
    stopWaiting();
    showResult(services_.bindings->bindPadButton(action, button), padButtonLabel(button));
    showBindings();
}

void SettingsDialog::showResult(const KeyBindings::Result& result, const QString& what) {
    switch (result.refusal) {
    case KeyBindings::Refusal::None: message_->setText(QStringLiteral("已改为 %1。").arg(what)); break;
    case KeyBindings::Refusal::TakenByAnother:
        // Two-argument `arg` fills both places in one pass, so a percent sign in the key's label
        // is not taken for a marker.
        message_->setText(QStringLiteral("%1 已是「%2」的，没有更改。")
                              .arg(what, actionLabel(result.takenBy.value_or(Action::PunchZ))));
        break;
    case KeyBindings::Refusal::NotBindable:
        message_->setText(QStringLiteral("%1 留给窗口使用，不能设为按键。").arg(what));
        break;
    }
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* e) {
    if (waiting_ != Waiting::Nothing && e->type() == QEvent::KeyPress) {
        // The filter sees the events of the whole application. Objects that are not widgets, and
        // widgets outside this dialog, keep their key presses.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            keyPressed(static_cast<QKeyEvent*>(e));
            // Stops the event here, so Space does not click the focused button and Escape does not
            // close the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void SettingsDialog::keyPressed(QKeyEvent* e) {
    // A key still held down from before the wait repeats, and would otherwise be bound at once.
    if (e->isAutoRepeat()) return;
    // Tested before the kind of wait, so Escape cancels a pad wait too. Other keys pressed during
    // a pad wait are swallowed without effect.
    if (e->key() == Qt::Key_Escape) {
        stopWaiting();
        message_->setText(QStringLiteral("没有更改。"));
        return;
    }
    if (waiting_ != Waiting::Key) return;
    // A modifier alone is not yet the key being pressed.
    const int key = e->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) return;
    // `key()` leaves modifiers out: for Ctrl+A the Control press is skipped, the wait goes on, and
    // plain A is what gets bound.
    const Action action = waitingFor_;
    stopWaiting();
    showResult(services_.bindings->bindKey(action, key), keyLabel(key));
    showBindings();
}

}  // namespace kestrimo::launcher
