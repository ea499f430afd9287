// Reading a movie: header checks, the bounded body, frame settings and tags.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game/player/swf/records.h"
#include "game/player/swf/swf.h"
#include "game/player/swf/tags.h"
#include "game/player/swf/zlib_codec.h"

namespace kestrimo::swf {
namespace {

// Three signature bytes, one version byte and four length bytes. They are stored plain even when
// the body after them is compressed.
constexpr std::size_t kHeaderSize = 8;

// Throws ParseError on the first problem. `figures` is filled in only when the whole movie has
// been read.
Movie readMovie(std::span<const std::uint8_t> file, ReadFigures* figures) {
    using detail::fail;
    // The signature is checked before the full header length, so a short file of another kind is
    // reported as a bad signature and not as a cut movie.
    if (file.size() < 3) fail(ErrorKind::Truncated, "file shorter than a signature", -1, file.size());
    const bool compressed = file[0] == 'C';
    if (!((file[0] == 'F' || file[0] == 'C') && file[1] == 'W' && file[2] == 'S'))
        fail(ErrorKind::BadSignature, "signature is neither FWS nor CWS", -1, 0);
    if (file.size() < kHeaderSize) fail(ErrorKind::Truncated, "file shorter than its header", -1, file.size());
    if (file[3] == 0) fail(ErrorKind::BadVersion, "version 0 is no movie's version", -1, 3);

    Movie movie;
    movie.compressed = compressed;
    movie.version = file[3];
    // Little-endian length of the whole uncompressed movie, header included: 00 01 00 00 declares
    // 256 bytes, so a body of 248.
    const std::uint32_t declared = static_cast<std::uint32_t>(file[4]) | (static_cast<std::uint32_t>(file[5]) << 8) |
                                   (static_cast<std::uint32_t>(file[6]) << 16) |
                                   (static_cast<std::uint32_t>(file[7]) << 24);
    if (declared < kMinFileLength || declared > kMaxFileLength)
        fail(ErrorKind::BadLength,
             "declared length " + std::to_string(declared) + " is outside 8.." + std::to_string(kMaxFileLength), -1, 4);

    const auto stored = file.subspan(kHeaderSize);
    // The lower bound checked above keeps this subtraction from wrapping around.
    const std::size_t bodySize = declared - kHeaderSize;
    // Declared out here because `body` may point into it; it has to outlive the reader below.
    Bytes inflated;
    std::span<const std::uint8_t> body;
    if (compressed) {
        inflated = detail::inflateBounded(stored, bodySize, detail::Trailing::Refused, kHeaderSize, -1);
        body = inflated;
    } else {
        if (file.size() < declared)
            fail(ErrorKind::Truncated,
                 "file is " + std::to_string(file.size()) + " bytes, header declares " + std::to_string(declared), -1,
                 file.size());
        if (file.size() > declared)
            fail(ErrorKind::LengthMismatch,
                 "file is " + std::to_string(file.size()) + " bytes, header declares " + std::to_string(declared), -1,
                 declared);
        body = stored;
    }

    // Active until this function returns, so it must be set up before the first tag is read for
    // the charges to count.
    detail::ReadBudget budget(bounds::kMaxTags, bounds::kMaxParsedBytes);
    // Starting at the header size makes error offsets count from the start of the file. For a
    // compressed movie they are positions in the uncompressed form.
    detail::BitReader r(body, kHeaderSize, -1, ErrorKind::Truncated);
    movie.frameSize = detail::readRect(r);
    movie.frameRate = r.u16();
    movie.frameCount = r.u16();
    for (;;) {
        if (r.atEnd()) fail(ErrorKind::Truncated, "movie ends without an End tag", -1, r.offset());
        Tag tag = detail::readTag(r, detail::TagLevel::Root);
        // Looked up before the move, which leaves `tag` without a dependable content.
        const bool end = std::holds_alternative<End>(tag);
        movie.tags.push_back(std::move(tag));
        if (end) break;
    }
    movie.tags.shrink_to_fit();  // kept as long as the movie plays: no room to grow
    // End has to be the last thing in the body, just as the file itself must match its declared
    // length.
    if (!r.atEnd())
        fail(ErrorKind::LengthMismatch, std::to_string(r.remaining()) + " bytes follow the End tag", -1, r.offset());
    if (figures) *figures = {budget.tags(), budget.bytes()};
    return movie;
}

}  // namespace

// An empty or inverted frame yields a default StageSize, so callers never get one negative or zero
// side beside a positive one.
StageSize stageSize(const Rect& frameSize) {
    const double w = (frameSize.xMax - frameSize.xMin) / double(kTwipsPerPixel);
    const double h = (frameSize.yMax - frameSize.yMin) / double(kTwipsPerPixel);
    if (w <= 0 || h <= 0) return {};
    return {w, h};
}

Result<Movie> read(std::span<const std::uint8_t> file, ReadFigures* figures) {
    try {
        return readMovie(file, figures);
    } catch (const detail::ParseError& e) {
        // This is where errors thrown at any parsing depth turn into a plain result.
        return e.error;
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "out of memory while reading", -1, 0};
    }
}

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    // Negative when opening failed, in which case there is nothing to close. Don't copy an Fd:
    // both copies would close the same descriptor.
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

Error ioError(std::string what) { return Error{ErrorKind::Io, std::move(what), -1, 0}; }

std::string tooLarge(std::uint64_t size) {
    return "the file is " + std::to_string(size) + " bytes long, more than the " +
           std::to_string(kMaxFileLength >> 20) + " MiB a movie may have";
}

}  // namespace

Result<Bytes> readFileBytes(const std::string& path) {
    if (path.empty()) return ioError("no file was named");
    // Non-blocking, so that opening a pipe with no writer returns at once;
    // the type check below then refuses it before anything is read.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        // Saved at once, since later library calls may overwrite errno.
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) return ioError("the file does not exist");
        if (e == EISDIR) return ioError("the path is a folder, not a file");
        return ioError(std::string("the file cannot be opened (") + std::strerror(e) + ")");
    }
    struct stat st {};
    // Examines the open descriptor rather than the path, so the checks hold for the very file that
    // is read, even if the path is replaced meanwhile.
    if (::fstat(f.fd, &st) != 0)
        return ioError(std::string("the file cannot be examined (") + std::strerror(errno) + ")");
    // Opening a folder for reading normally succeeds, so the EISDIR case above does not catch it.
    if (S_ISDIR(st.st_mode)) return ioError("the path is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return ioError("the path is not a regular file (a pipe, a device or a socket)");
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxFileLength) return Error{ErrorKind::BadLength, tooLarge(size), -1, 0};
    // Back to blocking reads now that it is known to be a plain file.
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    try {
        // One byte past the limit, so that a file that grows meanwhile is
        // still refused rather than cut.
        Bytes data(static_cast<std::size_t>(size) + 1);
        std::size_t got = 0;
        for (;;) {
            // For a file that keeps its size, the spare byte leaves room for a last read that
            // returns 0, and the buffer never has to grow.
            const ssize_t n = ::read(f.fd, data.data() + got, data.size() - got);
            // A signal interrupted the read before any data came; nothing is lost by trying again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return ioError(std::string("reading the file failed (") + std::strerror(errno) + ")");
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
            if (got == data.size()) {
                if (got > kMaxFileLength) return Error{ErrorKind::BadLength, tooLarge(got), -1, 0};
                // The buffer is full, so the file grew after fstat. It must be enlarged before
                // looping: a read of length 0 returns 0 and would pass for the end of the file.
                // Doubling stops at one byte past the limit, where the check above refuses the
                // file.
                data.resize(got * 2 > kMaxFileLength + 1 ? kMaxFileLength + 1 : got * 2);
            }
        }
        // Cuts the unused tail, which also covers a file that shrank after it was examined.
        data.resize(got);
        return data;
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "out of memory while reading the file", -1, 0};
    }
}

Result<Movie> readFile(const std::string& path) {
    Result<Bytes> data = readFileBytes(path);
    if (!data) {
        Error e = data.error();
        // Only failures to get the bytes are prefixed with the path; parsing errors from read are
        // passed on as they are.
        e.what = path + ": " + e.what;
        return e;
    }
    return read(*data);
}

}  // namespace kestrimo::swf
