/*
 * Passes script requests straight on to the player or to its keys, mixer and host. Env keeps no
 * state but the reference to its player, so it must not be used once that player is gone.
 */
#include "game/player/env.h"

#include "game/player/player.h"

namespace kestrimo::player {

Clip& Env::root() { return player_.root(); }

int Env::random(int n) { return player_.random(n); }

bool Env::isDown(KeyCode code) const { return player_.keys_.isDown(code); }

void Env::startSound(std::uint16_t soundId, const swf::SoundInfo& info) { player_.startSound(soundId, info); }

void Env::stopSound(std::uint16_t soundId) { player_.mixer_.stop(soundId); }

void Env::trace(std::string_view line) { player_.host_.trace(line); }

void Env::getUrl(std::string_view url, std::string_view target) { player_.host_.getUrl(url, target); }

void Env::setUseCodepage(bool on) { player_.host_.setUseCodepage(on); }

void Env::setShowMenu(bool on) { player_.host_.setShowMenu(on); }

// Source and target are moved on, so this layer holds no share of either once the player has taken
// the call.
bool Env::sendAndLoad(const std::string& url, std::shared_ptr<LoadVars> source, std::shared_ptr<LoadVars> target,
                      std::string_view method) {
    return player_.sendAndLoad(url, std::move(source), std::move(target), method);
}

std::uint64_t Env::tick() const { return player_.tickCount(); }

}  // namespace kestrimo::player
