// Every bound that keeps an untrusted movie from exhausting the machine, in
// one place. A movie file is bytes from disk: whatever it declares, reading
// and playing it must stay within these, each crossing a typed error (when
// reading) or a warning and a way to go on (when playing), never an abort.
//
// Each bound is set far above what our own movie needs, so that a real movie
// never comes near one. Its figures are beside each ("ours"), as
// bench/movie_figures prints them over a seeded run of random play; the
// movie will grow as the game does, and the margins allow for that.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/player/tick_rate.h"

namespace kestrimo::bounds {

// ---- reading ----

// Largest movie, both as a file on disk (what is read at all) and as the
// uncompressed length its header declares. One limit for the reader and the
// browser box. Ours: 1.26 MB on disk, 1.36 MB uncompressed.
constexpr std::uint32_t kMaxMovieBytes = 16u * 1024u * 1024u;

// Tags in a movie, those inside sprites included. Each becomes a record of
// a few hundred bytes whatever its own size, so a file of tiny tags is
// refused by count. Ours: 1,483.
constexpr std::size_t kMaxTags = 200'000;

// Records parsed from the movie (tags, shape records, styles, gradient
// stops, filters, button records, exports), costed at their size in
// memory. Bounds what parsing can take where many small fields each become
// a larger record. Ours: 1.5 MB.
constexpr std::size_t kMaxParsedBytes = 64u * 1024u * 1024u;

// ---- playing ----

// Clips alive at once, across the whole display list. A sprite that places
// itself at two depths would otherwise double at every level; every clip
// alive is walked each tick, so the cap also bounds a tick's work. Ours:
// about 200 at most.
constexpr std::size_t kMaxClips = 10'000;

// Clips nested inside one another.
constexpr int kMaxNesting = 64;

// Display-list steps in one tick: placements, moves and removals applied,
// and placements walked to rebuild a frame after a jump. Past it the rest of
// the tick's timeline moves are skipped. Ours: 76 at most in a tick.
constexpr std::size_t kMaxListWorkPerTick = 500'000;

// Frame scripts and load handlers run in one round before the rest of the
// round is dropped (scripts that keep jumping each other).
constexpr std::size_t kMaxScriptsPerDrain = 100'000;

// The last frame a script class's frame script may name. The class keeps
// its frame scripts in a table by frame number, so a frame far past any
// timeline would make the table huge; one past this is left out of the
// table and reported when the game is bound. Ours: 84.
constexpr int kMaxScriptFrame = 16'000;

// ---- drawing ----

// Pixels of all the movie's bitmaps once decoded (4 bytes each). A bitmap
// past it draws as nothing. Ours: 4.8 million.
constexpr std::size_t kMaxAllBitmapPixels = 24u * 1024u * 1024u;

// ---- replays and input scripts ----

// Largest replay or input script, as a file on disk and as text handed in
// from anywhere else (the portal takes replays from the network). Ours: a
// won game's replay, 8,228 ticks, is 10.8 KB.
constexpr std::size_t kMaxReplayBytes = 16u * 1024u * 1024u;

// Longest line of one; an event line is under 64 bytes.
constexpr std::size_t kMaxReplayLineBytes = 1024;

// The last tick a replay or an input script may name: four hours of play
// from the movie's start, far past any game (a won game takes about 8,000
// ticks), so that no file can make a player run for ever.
constexpr long kMaxPlayTicks = 4L * 60 * 60 * player::kTicksPerSecond;

// ---- sound ----

// Frames (one sample a channel each) of one decoded sound, and samples of
// all the movie's decoded sounds together (2 bytes each). A sound past
// either is not decoded and stays silent. A long MP3 kept encoded and
// decoded as it plays counts its whole length here all the same. Ours:
// 1,713,600 frames for the longest sound (mono, the music, kept encoded),
// 3,755,182 samples in all.
constexpr std::uint32_t kMaxSoundFrames = 8u * 1024u * 1024u;
constexpr std::size_t kMaxAllSoundSamples = 32u * 1024u * 1024u;

}  // namespace kestrimo::bounds
