/*
 * Wires the game's scripts to a movie player. bindGame first has checkCharacters compare the table
 * of bound characters with the movie, then lets each part of the game register its scripts in the
 * player's Bindings, and last checks those against the same movie. Both checks report as a list of
 * problem texts; an empty list means the game is bound.
 */
#include "game/game.h"

#include <cstdlib>

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/fight/effects.h"
#include "game/fight/hits.h"
#include "game/fight/moves.h"
#include "game/fight/player_clip.h"
#include "game/opponents/opponent.h"
#include "game/opponents/opponent_hits.h"
#include "game/shell/announcement_frames.h"
#include "game/shell/announcements.h"
#include "game/shell/hud.h"
#include "game/shell/introduction.h"
#include "game/shell/root_timeline.h"
#include "game/shell/score_post.h"
#include "game/shell/title.h"

namespace kestrimo::game {

GameSettings GameSettings::fromEnvironment() {
    GameSettings settings;
    // An unset variable gives a null pointer, which must not be assigned to a std::string;
    // portalHost then stays empty.
    if (const char* host = std::getenv(kPortalHostSetting)) settings.portalHost = host;
    return settings;
}

std::vector<std::string> checkCharacters(const player::MovieDef& movie) {
    std::vector<std::string> problems;
    for (const CharacterEntry& entry : kBoundCharacters) {
        const player::CharacterKind found = movie.kind(entry.id);
        if (found == entry.kind) continue;
        std::string what = "character " + std::to_string(entry.id) + " (" + std::string(entry.name) + ") ";
        if (found == player::CharacterKind::Missing) {
            what += "is missing";
        } else {
            what += "is a " + std::string(toString(found)) + ", not a " + std::string(toString(entry.kind));
        }
        problems.push_back(std::move(what));
    }
    return problems;
}

std::vector<std::string> bindGame(player::Player& player, const GameSettings& settings) {
    auto problems = checkCharacters(player.movie());
    // Returns before anything is registered, so the player's bindings stay as they were.
    if (!problems.empty()) return problems;
    player::Bindings& bindings = player.bindings();
    bindRoot(bindings, settings.portalHost);
    bindTitle(bindings);
    bindIntroduction(bindings);
    bindHud(bindings);
    bindAnnouncements(bindings);
    bindArena(bindings);
    bindEffects(bindings);
    bindPlayerClip(bindings);
    bindMoves(bindings);
    bindHits(bindings);
    bindOpponents(bindings);
    bindOpponentHits(bindings);
    problems = bindings.check(player.movie());
    // The scripts are already registered here, so a failed check replaces the whole set with an
    // empty one.
    if (!problems.empty()) bindings = player::Bindings{};
    return problems;
}

std::vector<std::uint16_t> deviceRowBitmaps() { return {character::kScanlineBitmap}; }

bool resultPanelShown(player::Player& player) {
    // Looked up on each call; the frame counts only while the clip exists.
    const player::Clip& panel = player.clipAt("_root.res");
    return panel.exists() && panel.currentFrame() == result_frames::kShown;
}

}  // namespace kestrimo::game
