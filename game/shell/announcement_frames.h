// The match announcements' timelines by frame number, for their scripts and
// for the builder. Frames count from 1. Each but the round announcement
// rests on its frame 1 until it is sent on.
#pragma once

#include <cstdint>

namespace kestrimo::game::round_frames {
inline constexpr int kCaption = 1;      // plays from here as the match frame is built
inline constexpr int kDigits = 2;       // the two round digits are created
inline constexpr int kFreshDigit = 36;  // the first digit is replaced by a transparent one
inline constexpr int kCall = 37;        // caption and digits gone; the fight call starts; stops
inline constexpr int kPrompt = 38;      // the Space prompt and its key button; stops
inline constexpr int kCount = 38;
}  // namespace kestrimo::game::round_frames

namespace kestrimo::game::fight_call_frames {
inline constexpr int kRest = 1;
inline constexpr int kStart = 2;  // the lettering; the swish
inline constexpr int kFight = 3;  // the fight sound
inline constexpr int kFree = 37;  // frees the boxers and starts the clock; no stop
inline constexpr int kCount = 37;
}  // namespace kestrimo::game::fight_call_frames

namespace kestrimo::game::knockout_frames {
inline constexpr int kRest = 1;
inline constexpr int kStart = 2;  // the music stops; the lettering; the swish
inline constexpr int kNext = 37;  // the level goes up; on to the next opponent or the result; no stop
inline constexpr int kCount = 37;
}  // namespace kestrimo::game::knockout_frames

namespace kestrimo::game::game_over_frames {
inline constexpr int kRest = 1;
inline constexpr int kStart = 2;    // the music stops; the swish and the game-over sound
inline constexpr int kTune = 8;     // the game-over tune
inline constexpr int kResult = 49;  // the result panel; no stop
inline constexpr int kCount = 49;
}  // namespace kestrimo::game::game_over_frames

namespace kestrimo::game::result_frames {
inline constexpr int kRest = 1;
inline constexpr int kShown = 2;  // the board and the restart button; the score post
inline constexpr int kCount = 2;
}  // namespace kestrimo::game::result_frames

namespace kestrimo::game::match_music_frames {
inline constexpr int kRest = 1;
inline constexpr int kOff = 2;  // silences the match music; stops
inline constexpr int kOn = 3;   // starts it looping, unless it already plays
inline constexpr int kCount = 3;
}  // namespace kestrimo::game::match_music_frames

// Where the round announcement and the result panel keep their items.
namespace kestrimo::game::round_depths {
inline constexpr std::uint16_t kCaption = 1;
inline constexpr std::uint16_t kFirstDigit = 3;   // a round digit, `b5`
inline constexpr std::uint16_t kSecondDigit = 4;  // the other, `b5` too
inline constexpr std::uint16_t kPrompt = 6;       // the Space prompt
inline constexpr std::uint16_t kSpaceKey = 8;     // the Space key button
}  // namespace kestrimo::game::round_depths

namespace kestrimo::game::result_depths {
inline constexpr std::uint16_t kRestartButton = 5;
}
