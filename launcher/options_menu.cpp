/*
 * Carries out the menu's commands on the game in the main window's browser box and on the shared
 * settings, and keeps the items in step with both. No pointer to the game is kept between
 * commands: each finds it anew through game() and skips its game part when there is none. The
 * state shown lives in the surface and the settings, so showState() reads it back from there,
 * after most commands and whenever the popup is about to open.
 */
#include "launcher/options_menu.h"

#include <QAction>
#include <QMenu>

#include "launcher/game_surface.h"
#include "launcher/key_bindings.h"
#include "launcher/launcher.h"
#include "launcher/play_settings.h"
#include "launcher/record_book.h"
#include "launcher/records_window.h"
#include "launcher/runtime/browser_box.h"
#include "launcher/runtime/runtime.h"
#include "launcher/sound_settings.h"

namespace kestrimo::launcher {

OptionsMenu::OptionsMenu(runtime::Runtime& runtime, OptionsServices services)
    : runtime_(runtime), services_(std::move(services)) {}

// Null when the box does not exist and also when what it holds is not a GameSurface, so callers
// need a single test.
GameSurface* OptionsMenu::game() const {
    runtime::BrowserBox* box = runtime_.browserBox(kMainWindow, kBrowserBox);
    return box ? dynamic_cast<GameSurface*>(box->surface()) : nullptr;
}

void OptionsMenu::menuBuilt() {
    // Connected once however often this is called, since a second connection would run showState()
    // twice at each opening. If the popup is not there yet, connected_ stays false and the next
    // call tries again.
    if (!connected_) {
        QAction* popup = runtime_.menuAction(kMainWindow, kOptionsMenu);
        if (popup && popup->menu()) {
            QObject::connect(popup->menu(), &QMenu::aboutToShow, popup, [this] { showState(); });
            connected_ = true;
        }
    }
    showState();
}

void OptionsMenu::showState() {
    const auto item = [this](runtime::ControlId id) { return runtime_.menuAction(kMainWindow, id); };
    const auto check = [&](runtime::ControlId id, bool on) {
        if (QAction* a = item(id)) {
            a->setCheckable(true);
            a->setChecked(on);
        }
    };
    // The key that does the same, after a tab: Qt shows it as the item's
    // shortcut without taking the key from the game.
    const auto withKey = [&](runtime::ControlId id, const QString& text, Action action) {
        if (QAction* a = item(id))
            a->setText(text + QLatin1Char('\t') + keyLabel(services_.settings.bindings->key(action)));
    };
    GameSurface* surface = game();
    // With no game, && stops before the null surface is used, and the pause item ends up unchecked
    // and, below, disabled.
    check(kPauseItem, surface && surface->paused());
    check(kMuteItem, services_.settings.sound->muted());
    withKey(kPauseItem, QStringLiteral("暂停"), Action::Pause);
    withKey(kMuteItem, QStringLiteral("静音"), Action::Mute);
    if (QAction* a = item(kPauseItem)) a->setEnabled(surface && surface->mode() != SurfaceMode::Idle);

    const bool replaying = surface && surface->mode() == SurfaceMode::Replaying;
    const std::pair<runtime::ControlId, int> speeds[] = {
        {kReplayTimes1Item, 1}, {kReplayTimes2Item, 2}, {kReplayTimes4Item, 4}};
    for (const auto& [id, times] : speeds) {
        // At double speed only the item for 2 is checked; with no replay all three are unchecked
        // and disabled. Once replaying is true, surface cannot be null.
        check(id, replaying && surface->replaySpeed() == times);
        if (QAction* a = item(id)) a->setEnabled(replaying);
    }
    for (runtime::ControlId id : {kReplayNextItem, kReplayStopItem})
        if (QAction* a = item(id)) a->setEnabled(replaying);
}

void OptionsMenu::togglePause() {
    if (GameSurface* g = game()) g->togglePause();
    showState();
}

void OptionsMenu::toggleMute() {
    services_.settings.sound->toggleMute();
    showState();
}

void OptionsMenu::openSettings() {
    // Paused before exec(), which runs an event loop of its own in which the game could play on.
    // Nothing here resumes it afterwards.
    if (GameSurface* g = game()) g->setPaused(true);
    SettingsDialog dialog(services_.settings, runtime_.window(kMainWindow));
    dialog.exec();
    showState();
}

void OptionsMenu::openRecords() {
    if (!services_.records) return;
    GameSurface* g = game();
    if (g) g->setPaused(true);
    RecordsWindow window(*services_.records, services_.movie, runtime_.window(kMainWindow));
    // The game is looked up again because exec() handled events meanwhile, and the surface found
    // before it may have gone. Closing the window without a choice leaves the game paused.
    if (window.exec() == QDialog::Accepted && window.chosen() && (g = game())) {
        // Watched from its start, at once.
        g->setPaused(false);
        g->watchReplay(*window.chosen());
    }
    showState();
}

void OptionsMenu::replaySpeed(int times) {
    if (GameSurface* g = game()) g->setReplaySpeed(times);
    showState();
}

void OptionsMenu::replayNextScreen() {
    if (GameSurface* g = game()) g->skipToNextScreen();
}

void OptionsMenu::stopReplay() {
    if (GameSurface* g = game()) g->stopReplay();
    showState();
}

QStringList OptionsMenu::aboutNotes() const {
    QStringList notes;
    if (services_.settings.sound->muted())
        notes << QStringLiteral("声音已静音：按 %1 或在「选项」菜单中取消。")
                     .arg(keyLabel(services_.settings.bindings->key(Action::Mute)));
    // Holds only the actions whose key differs from the default; with none changed, the line is
    // left out.
    QStringList changed;
    for (Action a : kActions)
        if (services_.settings.bindings->key(a) != KeyBindings::defaultKey(a))
            changed << QStringLiteral("%1 %2").arg(actionLabel(a), keyLabel(services_.settings.bindings->key(a)));
    if (!changed.isEmpty()) notes << QStringLiteral("已改的按键：") + changed.join(QStringLiteral("　"));
    return notes;
}

}  // namespace kestrimo::launcher
