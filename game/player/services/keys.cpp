#include "game/player/services/keys.h"

namespace kestrimo::player {

void KeyState::down(int code) {
    if (!valid(code)) return;
    // Auto-repeat sends downs for a held key: only an up-to-down change is a press.
    if (!live_.test(code)) pressesSinceSample_.set(code);
    live_.set(code);
}

void KeyState::up(int code) {
    if (valid(code)) live_.reset(code);
}

void KeyState::releaseAll() { live_.reset(); }

void KeyState::sample() {
    const bool pulsedBefore = valid(pulseCode_) && snapshot_.test(pulseCode_);
    snapshot_ = live_;
    snapshotPresses_ = pressesSinceSample_;
    pressesSinceSample_.reset();
    if (!pulseWhen_ || !valid(pulseCode_) || !live_.test(pulseCode_) || !pulseWhen_()) return;
    // Held and pulsing: the opposite of the last sample, so that the key
    // goes down afresh on every other tick.
    snapshot_.set(pulseCode_, !pulsedBefore);
    if (!pulsedBefore) snapshotPresses_.set(pulseCode_);
}

void KeyState::setPulse(int code, std::function<bool()> when) {
    pulseCode_ = code;
    pulseWhen_ = std::move(when);
}

bool KeyState::isDown(int code) const { return valid(code) && snapshot_.test(code); }

bool KeyState::pressedSinceLastSample(int code) const { return valid(code) && snapshotPresses_.test(code); }

int KeyState::nextPressSinceLastSample(int from) const {
    if (from < 0) from = 0;
    if (from >= kCodeCount) return kCodeCount;
#ifdef __GLIBCXX__
    // A word at a time (the library's own scan), not 256 bit tests.
    return static_cast<int>(from == 0 ? snapshotPresses_._Find_first()
                                      : snapshotPresses_._Find_next(static_cast<std::size_t>(from - 1)));
#else
    for (int code = from; code < kCodeCount; ++code) {
        if (snapshotPresses_.test(static_cast<std::size_t>(code))) return code;
    }
    return kCodeCount;
#endif
}

bool KeyState::isHeldNow(int code) const { return valid(code) && live_.test(code); }

}  // namespace kestrimo::player
