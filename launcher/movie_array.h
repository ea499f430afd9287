// The movie array: the compressed game movie carried inside the program as a
// linked constant. Layout, all little-endian: a 4-byte dimension count (1), a
// 4-byte element count N, then the N bytes of the movie file. Generated at
// build time from the builder's output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrimo::launcher {

// The whole array, its 8-byte count header included.
std::span<const std::uint8_t> movieArray();

// The movie file alone: the N bytes after the header, exactly as written to disk.
std::span<const std::uint8_t> movieFile();

// The movie file's name in a replay (playback.h): "sha256:" and the
// SHA-256 of movieFile() in lower-case hex, worked out at build time.
std::string_view movieIdentity();

}  // namespace kestrimo::launcher
