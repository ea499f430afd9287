// Every sound of the movie made, levelled and MP3-encoded, ready for the
// movie's dictionary; and the sound bank file that carries them from the
// sound builder to the movie builder, so the music is rendered only when
// its sources change.
#pragma once

#include <string>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::assets::sound {

// The fifteen sounds in the order of kSounds. Throws std::runtime_error
// when the SoundFont cannot be read or an encoder fails.
std::vector<swf::DefineSound> makeSounds(const std::string& soundFont);

// A sound bank is an SWF file of DefineSound tags and nothing else, so the
// format library reads and writes it and kestrimo-movie can look inside.
swf::Bytes writeSoundBank(const std::vector<swf::DefineSound>& sounds);
// Throws std::runtime_error naming the file when it cannot be read or is
// not a sound bank.
std::vector<swf::DefineSound> readSoundBank(const std::string& path);

}  // namespace kestrimo::assets::sound
