#include "launcher/play_settings.h"

namespace kestrimo::launcher {

namespace {

const QString kHoldToRiseKey = QStringLiteral("play/hold_to_rise");

}  // namespace

PlaySettings::PlaySettings(std::unique_ptr<QSettings> store) : store_(std::move(store)) {
    if (!store_) store_ = std::make_unique<QSettings>(QStringLiteral("kestrimo"), QStringLiteral("kestrimo"));
    // Anything but a clear "true" in the store leaves it off.
    holdToRise_ = store_->value(kHoldToRiseKey, false).toBool();
}

PlaySettings::~PlaySettings() = default;

void PlaySettings::setHoldToRise(bool on) {
    holdToRise_ = on;
    store_->setValue(kHoldToRiseKey, on);
    store_->sync();
}

}  // namespace kestrimo::launcher
