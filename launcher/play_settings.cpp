/*
 * Keeps the play settings in memory for quick reading and writes each change through to the shared
 * settings store. The constructor fills the members from the store, and afterwards each setter
 * updates its member and the store together.
 */
#include "launcher/play_settings.h"

namespace kestrimo::launcher {

namespace {

const QString kHoldToRiseKey = QStringLiteral("play/hold_to_rise");
const QString kPauseOnFocusLossKey = QStringLiteral("play/pause_on_focus_loss");
const QString kPlayerNameKey = QStringLiteral("board/player_name");

QString cleanName(const QString& name) {
    QString out;
    for (const QChar c : name)
        if (c.isPrint()) out += c;
    // Trimmed again after the cut, which can leave a space at the end: 23 letters, a space and
    // more text become 24 characters, then 23. A cleaned name passes through unchanged, which the
    // constructor relies on.
    return out.trimmed().left(PlaySettings::kMaxNameLength).trimmed();
}

}  // namespace

PlaySettings::PlaySettings(std::shared_ptr<SettingsFile> store) : store_(std::move(store)) {
    if (!store_) store_ = std::make_shared<SettingsFile>();
    holdToRise_ = store_->truth(kHoldToRiseKey, false);
    pauseOnFocusLoss_ = store_->truth(kPauseOnFocusLossKey, true);
    // A name as the setter keeps it, or none.
    const QVariant name = store_->value(kPlayerNameKey);
    // A stored name that cleaning would alter is dropped, not repaired, and counts as never
    // chosen. A stored empty name does count as chosen.
    if (name.typeId() == QMetaType::QString && cleanName(name.toString()) == name.toString()) {
        playerName_ = name.toString();
        playerNameChosen_ = true;
    }
}

PlaySettings::~PlaySettings() = default;

void PlaySettings::setHoldToRise(bool on) {
    holdToRise_ = on;
    store_->set(kHoldToRiseKey, on);
}

void PlaySettings::setPauseOnFocusLoss(bool on) {
    pauseOnFocusLoss_ = on;
    store_->set(kPauseOnFocusLossKey, on);
}

void PlaySettings::setPlayerName(const QString& name) {
    playerName_ = cleanName(name);
    playerNameChosen_ = true;
    // Stores the cleaned member, not the argument, or the constructor could reject the name at the
    // next start.
    store_->set(kPlayerNameKey, playerName_);
}

}  // namespace kestrimo::launcher
