// What a script may use besides clips: the narrow face of the player that the
// movie's own scripts had. No ticking, no bindings, no host-side input:
// random numbers, the keys as sampled this tick, event sounds, trace, the
// host command and start settings, form posts, and game time in ticks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/player/services/keys.h"
#include "game/player/swf/types.h"

namespace kestrimo::player {

class Clip;
class Player;
struct LoadVars;

class Env {
public:
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    Clip& root();

    // random(n): an integer 0 .. n - 1 from the player's one random source.
    int random(int n);
    // Whether the key was down when this tick sampled the keys.
    bool isDown(KeyCode code) const;

    // Event sounds, with the movie's rules (stop flag, no-multiple, loops).
    void startSound(std::uint16_t soundId, const swf::SoundInfo& info = {});
    void stopSound(std::uint16_t soundId);

    // Debug output.
    void trace(std::string_view line);
    // getURL: an "FSCommand:NAME" address sends the host command NAME with
    // `target` as its argument; any other address is ignored.
    void getUrl(std::string_view url, std::string_view target);
    // Start settings (System.useCodepage, Stage.showMenu).
    void setUseCodepage(bool on);
    void setShowMenu(bool on);

    // LoadVars.sendAndLoad; the reply's onLoad runs at the start of a later
    // tick. False (and a warning) without a form-post service.
    bool sendAndLoad(const std::string& url, std::shared_ptr<LoadVars> source, std::shared_ptr<LoadVars> target,
                     std::string_view method = "POST");

    // Game time: ticks since the movie started (the first tick is 1). Timers
    // are counted in ticks against it.
    std::uint64_t tick() const;

private:
    friend class Player;
    explicit Env(Player& player) : player_(player) {}
    Player& player_;
};

}  // namespace kestrimo::player
