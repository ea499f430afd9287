// The title's timelines by frame number, for their scripts and for the
// builder that lays them out. Frames count from 1.
#pragma once

namespace kestrimo::game::how_to_play_frames {

inline constexpr int kClosed = 1;   // nothing on the stage; stops
inline constexpr int kOpening = 2;  // the backdrop as a white sliver, the panel sound
inline constexpr int kOpen = 7;     // the backdrop at full size, the keys, the return button; stops
inline constexpr int kCount = 7;

}  // namespace kestrimo::game::how_to_play_frames

namespace kestrimo::game::title_music_frames {

inline constexpr int kSilence = 1;  // the title music with the stop flag: any copy still playing goes
inline constexpr int kPlay = 2;     // the title music again, looping; stops
inline constexpr int kCount = 2;

}  // namespace kestrimo::game::title_music_frames
