// Key state as the scripts see it. The host writes key changes whenever its
// events arrive; the player freezes a snapshot once a tick with sample(), and
// every isDown() within that tick reads the same snapshot.
//
// Not thread-safe: the host's key events and the frame clock run on one thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

namespace kestrimo::player {

// The key codes the movie polls.
enum class KeyCode : int {
    Space = 32,
    Left = 37,
    Right = 39,
    C = 67,
    X = 88,
    Z = 90,
};

class KeyState {
public:
    static constexpr int kCodeCount = 256;  // codes outside 0..255 are ignored

    // Host side: live changes.
    void down(int code);
    void up(int code);
    void releaseAll();  // e.g. when the window loses focus
    void down(KeyCode code) { down(static_cast<int>(code)); }
    void up(KeyCode code) { up(static_cast<int>(code)); }

    // Freezes the live state into the snapshot and collects the keys that went
    // down since the previous sample, including a press released before this
    // sample (so a quick tap still reaches a key-press button).
    void sample();

    // Tick side: read the snapshot.
    bool isDown(int code) const;
    bool isDown(KeyCode code) const { return isDown(static_cast<int>(code)); }
    // True when the key went down at least once between the previous sample
    // and the latest one (a fresh press, not a key still held from before).
    bool pressedSinceLastSample(int code) const;
    bool pressedSinceLastSample(KeyCode code) const { return pressedSinceLastSample(static_cast<int>(code)); }
    // Whether any key went down between the two samples (most ticks: none).
    bool anyPressedSinceLastSample() const { return snapshotPresses_.any(); }
    // The lowest code from `from` on that went down between the two samples,
    // or kCodeCount when none did.
    int nextPressSinceLastSample(int from) const;

    // The live state, for the host (not for scripts).
    bool isHeldNow(int code) const;

    // Makes one key, while it is held and `when` says so at a sample, read
    // as pressed on every other tick: down, up, down... from the sample
    // before, each down a fresh press. For players who cannot tap a key
    // fast. `when` is asked only while the key is held; an empty `when`
    // turns it off. One key at a time.
    void setPulse(int code, std::function<bool()> when);

private:
    static bool valid(int code) { return code >= 0 && code < kCodeCount; }
    std::bitset<kCodeCount> live_;
    std::bitset<kCodeCount> pressesSinceSample_;
    std::bitset<kCodeCount> snapshot_;
    std::bitset<kCodeCount> snapshotPresses_;
    int pulseCode_ = -1;
    std::function<bool()> pulseWhen_;
};

}  // namespace kestrimo::player
