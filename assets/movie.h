// The whole movie: header, first tags, the characters of every screen and
// the root timeline laid out as its structure says; and the check that it
// holds every character game code binds to.
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/player/swf/types.h"

namespace kestrimo::assets {

constexpr int kStageWidthTwips = 12800;
constexpr int kStageHeightTwips = 9600;

// Assembles the movie from the drawings in `artDir` and the sounds of a
// sound bank (sound/make_sounds.h). Throws ArtError when a drawing cannot be
// made, std::runtime_error when a sound is missing.
swf::Movie buildMovie(const QString& artDir, const std::vector<swf::DefineSound>& sounds);

// The kind of character a tag defines, if it defines one.
std::optional<player::CharacterKind> definedKind(const swf::Tag& tag);
std::optional<std::uint16_t> definedId(const swf::Tag& tag);

// Everything wrong with the movie's dictionary: each bound character that is
// missing or of another kind, and each id defined twice. Empty when sound.
std::vector<std::string> checkBoundCharacters(const swf::Movie& movie);

}  // namespace kestrimo::assets
