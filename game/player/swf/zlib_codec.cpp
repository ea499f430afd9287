/*
 * Compresses a buffer to a zlib stream in one call, and inflates one back only if it yields
 * exactly the size the caller declares. The inflating side feeds all its input at once and grows
 * the output in steps until the stream ends, breaks or overruns. The size and the leftover input
 * are judged after that loop, so corrupt or cut-off data is reported ahead of a wrong length.
 */
#include "game/player/swf/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "game/player/swf/bits.h"

namespace kestrimo::swf {

Bytes deflate(std::span<const std::uint8_t> data) {
    // One stream call at level 9: the output depends only on the input.
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    // deflateBound is the worst-case size for this stream's settings, so a single Z_FINISH call
    // has room to complete; the buffer is cut to total_out afterwards.
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    ::deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

namespace detail {

Bytes inflateBounded(std::span<const std::uint8_t> input, std::size_t expected, Trailing trailing,
                     std::size_t baseOffset, int tagCode) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) fail(ErrorKind::CorruptZlib, "zlib could not start", tagCode, baseOffset);
    // Frees zlib's state on every way out, including the throws from fail below.
    struct Guard {
        z_stream* zs;
        ~Guard() { inflateEnd(zs); }
    } guard{&zs};

    // The output grows as data arrives (doubling from a small first step), so
    // a short stream that claims a huge size costs no more memory, and no more
    // zero-filling, than it actually inflates to.
    constexpr std::size_t kFirstStep = 4096;
    constexpr std::size_t kChunk = 256 * 1024;
    Bytes out;
    // The spare byte lets an overlong stream show itself.
    const std::size_t limit = expected + 1;
    std::size_t produced = 0;
    zs.next_in = const_cast<Bytef*>(input.data());
    zs.avail_in = static_cast<uInt>(std::min<std::size_t>(input.size(), UINT_MAX));
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (produced == limit) break;
        // With 10000 bytes expected, full steps are 4096, 4096 and 1809, ending at the limit of
        // 10001.
        const std::size_t grow = std::min({kChunk, limit - produced, std::max(kFirstStep, produced)});
        out.resize(produced + grow);
        // Set again on each pass because resize may move the buffer.
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(grow);
        rc = ::inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
        // Z_NEED_DICT is a positive code, so a test for negative results would miss it.
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
            fail(ErrorKind::CorruptZlib,
                 std::string("compressed data is corrupt") + (zs.msg ? std::string(": ") + zs.msg : ""), tagCode,
                 baseOffset + (input.size() - zs.avail_in));
        // Output space is never zero here, so no progress means the input ran out.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && zs.avail_out != 0)
            fail(ErrorKind::Truncated,
                 "compressed data ends before its stream does (" + std::to_string(produced) + " of " +
                     std::to_string(expected) + " bytes inflated)",
                 tagCode, baseOffset + input.size());
    }
    out.resize(produced);
    if (produced > expected)
        fail(ErrorKind::LengthMismatch,
             "compressed data inflates to more than the " + std::to_string(expected) + " bytes declared", tagCode,
             baseOffset);
    if (produced < expected)
        fail(ErrorKind::LengthMismatch,
             "compressed data inflates to " + std::to_string(produced) + " bytes, not the " + std::to_string(expected) +
                 " declared",
             tagCode, baseOffset);
    // Reached only after Z_STREAM_END, so avail_in counts the bytes past the stream.
    if (trailing == Trailing::Refused && zs.avail_in != 0)
        fail(ErrorKind::LengthMismatch, std::to_string(zs.avail_in) + " bytes follow the compressed data", tagCode,
             baseOffset + (input.size() - zs.avail_in));
    return out;
}

}  // namespace detail
}  // namespace kestrimo::swf
