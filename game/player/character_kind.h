// The kinds of character a movie's dictionary holds. One enum for the
// player, the game's list of bound characters and the builder's check.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrimo::player {

enum class CharacterKind : std::uint8_t { Missing, Shape, Sprite, Button, Bitmap, Sound };

constexpr std::string_view toString(CharacterKind kind) {
    switch (kind) {
    case CharacterKind::Missing: return "missing";
    case CharacterKind::Shape: return "shape";
    case CharacterKind::Sprite: return "sprite";
    case CharacterKind::Button: return "button";
    case CharacterKind::Bitmap: return "bitmap";
    case CharacterKind::Sound: return "sound";
    }
    return "character";
}

}  // namespace kestrimo::player
