// The SWF format library: read a movie file into plain data and write plain
// data back into a movie file. No runtime, no Qt: the player, the builder,
// the tools and the tests all use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "game/player/bounds.h"
#include "types.h"

namespace kestrimo::swf {

// Bounds the reader enforces on untrusted input (the upper ones are set
// with every other bound, in bounds.h).
constexpr std::uint32_t kMinFileLength = 8;
constexpr std::uint32_t kMaxFileLength = bounds::kMaxMovieBytes;

enum class ErrorKind {
    Truncated,       // the data ends before a field or tag it announced
    BadSignature,    // not FWS or CWS
    BadVersion,      // version 0, which no movie has
    BadLength,       // header length below 8 or above the largest movie
    CorruptZlib,     // the compressed body does not inflate
    LengthMismatch,  // the body is not exactly as long as the header says
    BadTag,          // a tag's contents contradict its own length or the format
    Unsupported,     // a valid construct this library does not handle
    TooLarge,        // more tags or records than a movie may have
    OutOfMemory,     // memory ran out while reading
    Io,              // the file could not be read (missing, a folder, a pipe, no permission)
};

const char* toString(ErrorKind kind);

// Where and why reading failed. `offset` counts bytes in the uncompressed
// file (header included); `tagCode` is -1 when no tag was being read.
struct Error {
    ErrorKind kind = ErrorKind::BadTag;
    std::string what;
    int tagCode = -1;
    std::size_t offset = 0;

    // One line for people: "<kind> at offset N (tag T): what".
    std::string message() const;
};

template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

// The stage size in pixels from a movie's header; 640 x 480 when the header
// gives none (an empty or inverted frame rectangle).
struct StageSize {
    double width = 640, height = 480;
};
StageSize stageSize(const Rect& frameSize);

// What reading a movie took, against bounds::kMaxTags and kMaxParsedBytes.
struct ReadFigures {
    std::size_t tags = 0;
    std::size_t parsedBytes = 0;
};

// Parses a whole movie file (FWS or CWS).
Result<Movie> read(std::span<const std::uint8_t> file, ReadFigures* figures = nullptr);
Result<Movie> readFile(const std::string& path);

// The bytes of a movie file, read whole. Only a regular file is opened for
// reading (a folder, a pipe or a device is refused first: a pipe would block
// and a device never end), and only up to the largest movie. Errors are Io
// or BadLength, their `what` a sentence that does not repeat the path.
Result<Bytes> readFileBytes(const std::string& path);

// Serialises a movie. Compressed movies get a zlib stream at the highest
// compression level; the output depends only on `movie`.
Bytes write(const Movie& movie);

// Bitmap payload helpers for the player: decode a lossless bitmap to
// premultiplied ARGB32 rows (width*height pixels, 0xAARRGGBB), bounded by its
// declared size; inflate a JPEG3 alpha plane (width*height bytes).
Result<std::vector<std::uint32_t>> decodeLossless(const DefineBitsLossless& bitmap);
Result<Bytes> inflateExactly(std::span<const std::uint8_t> zlibData, std::size_t expectedSize);

// Compresses with zlib at the highest level (used by writers of bitmaps).
Bytes deflate(std::span<const std::uint8_t> data);

// The tag code a tag is written with (its version picks among DefineShape
// 1-4, PlaceObject2/3 and the like; UnknownTag keeps its own).
std::uint16_t tagCodeOf(const Tag& tag);

// The format's name for a tag code ("DefineShape3", "PlaceObject2"), or
// nullptr for a code this library has no name for.
const char* tagName(std::uint16_t code);

// Notes on raw action bytes: DoAction::actions and ButtonCondAction::actions
// hold the action records without the closing zero byte, which the writer
// adds and the reader removes. PlaceObject::clipActions is the whole
// clip-actions field, byte for byte.

}  // namespace kestrimo::swf
