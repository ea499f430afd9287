// Serialising a movie: header, frame settings, tags, and the compressed body.
#include "game/player/swf/records.h"
#include "game/player/swf/swf.h"
#include "game/player/swf/tags.h"

namespace kestrimo::swf {

// The switch has no default, so a value outside the listed kinds reaches the fallback text after
// it.
const char* toString(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::Truncated: return "truncated";
    case ErrorKind::BadSignature: return "bad signature";
    case ErrorKind::BadVersion: return "bad version";
    case ErrorKind::BadLength: return "bad length";
    case ErrorKind::CorruptZlib: return "corrupt zlib stream";
    case ErrorKind::LengthMismatch: return "length mismatch";
    case ErrorKind::BadTag: return "bad tag";
    case ErrorKind::Unsupported: return "unsupported";
    case ErrorKind::TooLarge: return "too large";
    case ErrorKind::OutOfMemory: return "out of memory";
    case ErrorKind::Io: return "i/o error";
    }
    return "unknown error";
}

// Gives, for example, "bad tag at offset 120 (tag 26): " followed by the detail. A negative
// tagCode means no tag is involved and drops the bracketed part.
std::string Error::message() const {
    std::string m = std::string(toString(kind)) + " at offset " + std::to_string(offset);
    if (tagCode >= 0) m += " (tag " + std::to_string(tagCode) + ")";
    return m + ": " + what;
}

// The body is built in full first, since the header needs its size. Tags go out in order as given,
// so movie.tags must include the closing End.
Bytes write(const Movie& movie) {
    detail::BitWriter body;
    detail::writeRect(body, movie.frameSize);
    body.u16(movie.frameRate);
    body.u16(movie.frameCount);
    for (const auto& tag : movie.tags) detail::writeTag(body, tag);
    const Bytes& plain = body.data();

    Bytes out{static_cast<std::uint8_t>(movie.compressed ? 'C' : 'F'), 'W', 'S', movie.version};
    // The length covers the 8 header bytes plus the uncompressed body, even when the body is then
    // compressed. It is stored low byte first: a 100-byte body gives 108, or 6C 00 00 00.
    const auto length = static_cast<std::uint32_t>(plain.size() + 8);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    if (movie.compressed) {
        const Bytes packed = deflate(plain);
        out.insert(out.end(), packed.begin(), packed.end());
    } else {
        out.insert(out.end(), plain.begin(), plain.end());
    }
    return out;
}

}  // namespace kestrimo::swf
