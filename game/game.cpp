#include "game/game.h"

#include <cstdlib>

#include "game/characters.h"
#include "game/shell/root_timeline.h"

namespace kestrimo::game {

namespace {

player::CharacterKind playerKind(CharacterKind kind) {
    switch (kind) {
        case CharacterKind::Sound: return player::CharacterKind::Sound;
        case CharacterKind::Bitmap: return player::CharacterKind::Bitmap;
        case CharacterKind::Shape: return player::CharacterKind::Shape;
        case CharacterKind::Sprite: return player::CharacterKind::Sprite;
        case CharacterKind::Button: return player::CharacterKind::Button;
    }
    return player::CharacterKind::Missing;
}

}  // namespace

GameSettings GameSettings::fromEnvironment() {
    GameSettings settings;
    if (const char* host = std::getenv("KESTRIMO_PORTAL_HOST"); host && *host) {
        settings.portalHost = host;
    }
    return settings;
}

std::vector<std::string> checkCharacters(const player::MovieDef& movie) {
    std::vector<std::string> problems;
    for (const CharacterEntry& entry : kBoundCharacters) {
        const player::CharacterKind found = movie.kind(entry.id);
        const player::CharacterKind wanted = playerKind(entry.kind);
        if (found == wanted) continue;
        std::string what = "character " + std::to_string(entry.id) + " (" +
                           std::string(entry.name) + ") ";
        if (found == player::CharacterKind::Missing) {
            what += "is missing";
        } else {
            what += std::string("is a ") + player::toString(found) + ", not a " +
                    player::toString(wanted);
        }
        problems.push_back(std::move(what));
    }
    return problems;
}

std::vector<std::string> bindGame(player::Player& player, const GameSettings& settings) {
    auto problems = checkCharacters(player.movie());
    if (!problems.empty()) return problems;
    bindRootTimeline(player.bindings(), settings.portalHost);
    return {};
}

}  // namespace kestrimo::game
