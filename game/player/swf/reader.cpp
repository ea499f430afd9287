// Reading a movie: header checks, the bounded body, frame settings and tags.
#include <filesystem>
#include <fstream>

#include "game/player/swf/records.h"
#include "game/player/swf/swf.h"
#include "game/player/swf/tags.h"
#include "game/player/swf/zlib_codec.h"

namespace kestrimo::swf {
namespace {

constexpr std::size_t kHeaderSize = 8;

Movie readMovie(std::span<const std::uint8_t> file) {
    using detail::fail;
    if (file.size() < 3) fail(ErrorKind::Truncated, "file shorter than a signature", -1, file.size());
    const bool compressed = file[0] == 'C';
    if (!((file[0] == 'F' || file[0] == 'C') && file[1] == 'W' && file[2] == 'S'))
        fail(ErrorKind::BadSignature, "signature is neither FWS nor CWS", -1, 0);
    if (file.size() < kHeaderSize) fail(ErrorKind::Truncated, "file shorter than its header", -1, file.size());

    Movie movie;
    movie.compressed = compressed;
    movie.version = file[3];
    const std::uint32_t declared = static_cast<std::uint32_t>(file[4]) | (static_cast<std::uint32_t>(file[5]) << 8) |
                                   (static_cast<std::uint32_t>(file[6]) << 16) |
                                   (static_cast<std::uint32_t>(file[7]) << 24);
    if (declared < kMinFileLength || declared > kMaxFileLength)
        fail(ErrorKind::BadLength, "declared length " + std::to_string(declared) + " is outside 8.." +
                                       std::to_string(kMaxFileLength),
             -1, 4);

    const auto stored = file.subspan(kHeaderSize);
    const std::size_t bodySize = declared - kHeaderSize;
    Bytes inflated;
    std::span<const std::uint8_t> body;
    if (compressed) {
        inflated = detail::inflateBounded(stored, bodySize, detail::Trailing::Refused, kHeaderSize, -1);
        body = inflated;
    } else {
        if (file.size() < declared)
            fail(ErrorKind::Truncated, "file is " + std::to_string(file.size()) + " bytes, header declares " +
                                           std::to_string(declared),
                 -1, file.size());
        if (file.size() > declared)
            fail(ErrorKind::LengthMismatch, "file is " + std::to_string(file.size()) +
                                                " bytes, header declares " + std::to_string(declared),
                 -1, declared);
        body = stored;
    }

    detail::BitReader r(body, kHeaderSize, -1, ErrorKind::Truncated);
    movie.frameSize = detail::readRect(r);
    movie.frameRate = r.u16();
    movie.frameCount = r.u16();
    for (;;) {
        if (r.atEnd()) fail(ErrorKind::Truncated, "movie ends without an End tag", -1, r.offset());
        Tag tag = detail::readTag(r, detail::TagLevel::Root);
        const bool end = std::holds_alternative<End>(tag);
        movie.tags.push_back(std::move(tag));
        if (end) break;
    }
    if (!r.atEnd())
        fail(ErrorKind::LengthMismatch, std::to_string(r.remaining()) + " bytes follow the End tag", -1,
             r.offset());
    return movie;
}

}  // namespace

StageSize stageSize(const Rect& frameSize) {
    const double w = (frameSize.xMax - frameSize.xMin) / double(kTwipsPerPixel);
    const double h = (frameSize.yMax - frameSize.yMin) / double(kTwipsPerPixel);
    if (w <= 0 || h <= 0) return {};
    return {w, h};
}

Result<Movie> read(std::span<const std::uint8_t> file) {
    try {
        return readMovie(file);
    } catch (const detail::ParseError& e) {
        return e.error;
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "out of memory while reading", -1, 0};
    }
}

Result<Movie> readFile(const std::string& path) {
    // A folder opens as a stream here, and its size reads as absurd.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return Error{ErrorKind::Io, path + " is a folder, not a movie file", -1, 0};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Error{ErrorKind::Io, "cannot open " + path, -1, 0};
    const std::streamoff size = in.tellg();
    if (size < 0) return Error{ErrorKind::Io, "cannot size " + path, -1, 0};
    // A compressed body may be a little larger than its plain form, never
    // by much; anything beyond this cannot be a movie we accept.
    if (static_cast<std::uint64_t>(size) > kMaxFileLength + kMaxFileLength / 16)
        return Error{ErrorKind::BadLength, path + " is too large to be a movie", -1, 0};
    Bytes data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size))
        return Error{ErrorKind::Io, "cannot read " + path, -1, 0};
    return read(data);
}

}  // namespace kestrimo::swf
