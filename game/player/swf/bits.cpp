/*
 * Moves integers, strings and bit fields in and out of byte buffers, and limits how much one read
 * may build. The writer gathers bits in a one-byte buffer and the reader tracks a byte position
 * plus the bits used of that byte; byte-sized calls on either side align first, so they may follow
 * bit fields directly. Reads check the remaining length before touching data, and failures end in
 * the free `fail`, which throws. Charges go to the innermost budget active on the current thread,
 * or nowhere if there is none.
 */
#include "game/player/swf/bits.h"

#include <algorithm>
#include <bit>

namespace kestrimo::swf::detail {

void fail(ErrorKind kind, std::string what, int tagCode, std::size_t offset) {
    throw ParseError{Error{kind, std::move(what), tagCode, offset}};
}

namespace {
thread_local ReadBudget* activeBudget = nullptr;
}

// Budgets nest as a stack: the new one takes over and remembers the one it hides, which is charged
// nothing meanwhile. They must therefore be destroyed in reverse order, on the thread that made
// them.
ReadBudget::ReadBudget(std::size_t maxTags, std::size_t maxBytes)
    : maxTags_(maxTags), maxBytes_(maxBytes), outer_(activeBudget) {
    activeBudget = this;
}

ReadBudget::~ReadBudget() { activeBudget = outer_; }

void chargeTag(std::size_t offset) {
    ReadBudget* b = activeBudget;
    if (!b) return;
    // Counts before comparing, so exactly maxTags_ tags pass and the next one fails.
    if (++b->tags_ > b->maxTags_)
        fail(ErrorKind::TooLarge, "the movie has more than " + std::to_string(b->maxTags_) + " tags", -1, offset);
    charge(sizeof(Tag), -1, offset);
}

void charge(std::size_t bytes, int tagCode, std::size_t offset) {
    ReadBudget* b = activeBudget;
    if (!b) return;
    b->bytes_ += bytes;
    if (b->bytes_ > b->maxBytes_)
        fail(ErrorKind::TooLarge,
             "the movie's records would take more than " + std::to_string(b->maxBytes_ >> 20) + " MiB of memory",
             tagCode, offset);
}

int unsignedBits(std::uint32_t v) { return static_cast<int>(std::bit_width(v)); }

int signedBits(std::int32_t v) {
    if (v == 0) return 0;
    // The complement makes negative values measurable: -4 becomes 3, two bits wide, and the sign
    // bit brings it to 3. Positive 4 needs 3 + 1 = 4.
    const std::uint32_t magnitude = v < 0 ? ~static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    return static_cast<int>(std::bit_width(magnitude)) + 1;
}

void BitWriter::u8(std::uint8_t v) {
    align();
    out_.push_back(v);
}

void BitWriter::u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

void BitWriter::u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
}

void BitWriter::bytes(std::span<const std::uint8_t> data) {
    align();
    out_.insert(out_.end(), data.begin(), data.end());
}

void BitWriter::string(std::string_view s) {
    align();
    for (char c : s) out_.push_back(static_cast<std::uint8_t>(c));
    out_.push_back(0);
}

// Sends the low `bits` bits of `v`, highest first; anything above them is dropped.
void BitWriter::ub(std::uint32_t v, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        bitBuf_ = static_cast<std::uint8_t>((bitBuf_ << 1) | ((v >> i) & 1u));
        if (++bitCount_ == 8) {
            out_.push_back(bitBuf_);
            bitBuf_ = 0;
            bitCount_ = 0;
        }
    }
}

void BitWriter::sb(std::int32_t v, int bits) { ub(static_cast<std::uint32_t>(v), bits); }

void BitWriter::align() {
    if (bitCount_ > 0) {
        // Pending bits sit at the low end of the buffer and must move to the top, where the reader
        // starts: 101 becomes 10100000.
        out_.push_back(static_cast<std::uint8_t>(bitBuf_ << (8 - bitCount_)));
        bitBuf_ = 0;
        bitCount_ = 0;
    }
}

void BitReader::fail(ErrorKind kind, std::string what) const {
    detail::fail(kind, std::move(what), tagCode_, offset());
}

void BitReader::need(std::size_t n, const char* field) const {
    if (remaining() < n) fail(overrunKind_, std::string("data ends inside ") + field);
}

void BitReader::expectEnd(const char* what) const {
    // A last byte that was only partly read still counts as unread, so align before calling this
    // after bit fields.
    if (!atEnd()) fail(ErrorKind::BadTag, std::to_string(remaining()) + " unread bytes after " + what);
}

std::uint8_t BitReader::u8() {
    align();
    need(1, "a byte field");
    return data_[pos_++];
}

std::uint16_t BitReader::u16() {
    align();
    need(2, "a 16-bit field");
    const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t BitReader::u32() {
    align();
    need(4, "a 32-bit field");
    std::uint32_t v = 0;
    // Runs from the last byte to the first: 78 56 34 12 gives 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return v;
}

// Returns a view, not a copy; it is valid only as long as the bytes the reader was built on.
std::span<const std::uint8_t> BitReader::bytes(std::size_t n) {
    align();
    need(n, "a byte block");
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

std::string BitReader::string() {
    align();
    std::string s;
    for (;;) {
        // Checked for each character, so a string without its zero fails at the end of the data.
        need(1, "a string");
        const std::uint8_t c = data_[pos_++];
        if (c == 0) return s;
        s.push_back(static_cast<char>(c));
    }
}

std::uint32_t BitReader::ub(int bits) {
    // As many bits at a time as the current byte holds: shapes are mostly
    // bit fields, and a bit at a time was most of the cost of reading them.
    std::uint32_t v = 0;
    while (bits > 0) {
        // Needed only when a new byte is begun; a partly used one was checked when it was entered.
        if (bitPos_ == 0) need(1, "a bit field");
        const int left = 8 - bitPos_;
        const int take = std::min(left, bits);
        // With 6 bits used, a 5-bit read takes the last 2 bits here, then the top 3 of the next
        // byte (shift 5, mask 7).
        const std::uint32_t chunk = (std::uint32_t{data_[pos_]} >> (left - take)) & ((1u << take) - 1u);
        v = (v << take) | chunk;
        bits -= take;
        bitPos_ += take;
        if (bitPos_ == 8) {
            bitPos_ = 0;
            ++pos_;
        }
    }
    return v;
}

std::int32_t BitReader::sb(int bits) {
    if (bits == 0) return 0;
    std::uint32_t v = ub(bits);
    // Extends the sign: 101 in 3 bits is 5 with its top bit set, and becomes -3. A 32-bit field
    // needs no extension, and shifting by 32 would be undefined.
    if (bits < 32 && (v & (1u << (bits - 1)))) v |= ~((1u << bits) - 1u);
    return static_cast<std::int32_t>(v);
}

BitReader BitReader::sub(std::size_t n, int tagCode, ErrorKind overrunKind) {
    align();
    need(n, "a nested record");
    // Built before pos_ moves, so offsets in nested errors still count from the start of the file.
    // The parent then skips all `n` bytes, however many the nested reader uses.
    BitReader r(data_.subspan(pos_, n), offset(), tagCode, overrunKind);
    pos_ += n;
    return r;
}

}  // namespace kestrimo::swf::detail
