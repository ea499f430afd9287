#include "launcher/play_settings.h"

namespace kestrimo::launcher {

namespace {

const QString kHoldToRiseKey = QStringLiteral("play/hold_to_rise");

}  // namespace

PlaySettings::PlaySettings(std::shared_ptr<SettingsFile> store) : store_(std::move(store)) {
    if (!store_) store_ = std::make_shared<SettingsFile>();
    holdToRise_ = store_->truth(kHoldToRiseKey, false);
}

PlaySettings::~PlaySettings() = default;

void PlaySettings::setHoldToRise(bool on) {
    holdToRise_ = on;
    store_->set(kHoldToRiseKey, on);
}

}  // namespace kestrimo::launcher
