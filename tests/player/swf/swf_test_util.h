// Helpers shared by the format tests: framing a tag body as a movie file.
#pragma once

#include <cstdint>
#include <string>

#include "game/player/swf/swf.h"

namespace swf_test {

using kestrimo::swf::Bytes;

// A tag header in the format's two forms: short when the body is under 63
// bytes, long (0x3F then a 32-bit length) otherwise or when forced.
inline Bytes tagHeader(std::uint16_t code, std::size_t length, bool forceLong) {
    if (length < 0x3F && !forceLong)
        return {static_cast<std::uint8_t>((code << 6) | length), static_cast<std::uint8_t>(code >> 2)};
    const std::uint16_t head = static_cast<std::uint16_t>((code << 6) | 0x3F);
    return {static_cast<std::uint8_t>(head),         static_cast<std::uint8_t>(head >> 8),
            static_cast<std::uint8_t>(length),       static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
}

// An uncompressed movie: empty stage rectangle, 30 fps, one frame, then
// `tags` (already framed) and an End tag.
inline Bytes fwsMovie(const Bytes& tags, bool closeWithEnd = true) {
    Bytes body = {0x00, 0x00, 0x1E, 0x01, 0x00};
    body.insert(body.end(), tags.begin(), tags.end());
    if (closeWithEnd) body.insert(body.end(), {0x00, 0x00});
    const auto length = static_cast<std::uint32_t>(body.size() + 8);
    Bytes file = {'F',
                  'W',
                  'S',
                  11,
                  static_cast<std::uint8_t>(length),
                  static_cast<std::uint8_t>(length >> 8),
                  static_cast<std::uint8_t>(length >> 16),
                  static_cast<std::uint8_t>(length >> 24)};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// File offset of the first tag in a movie made by fwsMovie.
constexpr std::size_t kFirstTagOffset = 13;

// Bytes from a string of '0'/'1' digits (spaces ignored), zero-padded to a
// whole byte: lets a test spell bit fields out as the format lays them.
inline Bytes bits(const std::string& digits) {
    Bytes out;
    int n = 0;
    std::uint8_t cur = 0;
    for (char c : digits) {
        if (c != '0' && c != '1') continue;
        cur = static_cast<std::uint8_t>((cur << 1) | (c == '1'));
        if (++n == 8) {
            out.push_back(cur);
            cur = 0;
            n = 0;
        }
    }
    if (n) out.push_back(static_cast<std::uint8_t>(cur << (8 - n)));
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace swf_test
