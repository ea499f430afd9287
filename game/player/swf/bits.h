// Byte and bit streams of the format: little-endian integers, and bit fields
// packed from the most significant bit of each byte. The reader is bounded to
// its span and throws ParseError instead of reading past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/player/swf/swf.h"

namespace kestrimo::swf::detail {

// Carries a typed error out of deep parsing code to the public entry points,
// which turn it into a Result.
struct ParseError {
    Error error;
};

[[noreturn]] void fail(ErrorKind kind, std::string what, int tagCode, std::size_t offset);

// Bits needed to store `v` as an unsigned field.
int unsignedBits(std::uint32_t v);
// Bits needed to store `v` as a signed (two's complement) field; 0 needs none.
int signedBits(std::int32_t v);

// What one read of a movie may still take. The reader charges every tag and
// every record it builds, so that a file of many tiny fields is refused by
// what it would become in memory, not only by its own size. Reading with no
// budget set (a lone record in a test) charges nothing.
class ReadBudget {
public:
    ReadBudget(std::size_t maxTags, std::size_t maxBytes);
    ~ReadBudget();
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;
    std::size_t tags() const { return tags_; }
    std::size_t bytes() const { return bytes_; }

private:
    friend void chargeTag(std::size_t offset);
    friend void charge(std::size_t bytes, int tagCode, std::size_t offset);
    std::size_t maxTags_, maxBytes_;
    std::size_t tags_ = 0, bytes_ = 0;
    ReadBudget* outer_;
};

// One more tag (and its record); fails with TooLarge past the budget.
void chargeTag(std::size_t offset);
// One more parsed record of `bytes` bytes in memory.
void charge(std::size_t bytes, int tagCode, std::size_t offset);

class BitWriter {
public:
    void u8(std::uint8_t v);
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void s16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void s32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void bytes(std::span<const std::uint8_t> data);
    void string(std::string_view s);  // with its terminating zero

    void ub(std::uint32_t v, int bits);
    void sb(std::int32_t v, int bits);
    // Completes a partly filled byte with zero bits.
    void align();

    std::size_t size() const { return out_.size(); }
    Bytes& data() {
        align();
        return out_;
    }
    Bytes take() {
        align();
        return std::move(out_);
    }

private:
    Bytes out_;
    std::uint8_t bitBuf_ = 0;
    int bitCount_ = 0;
};

class BitReader {
public:
    // `base` is the file offset of data[0]; `tagCode` is reported in errors.
    BitReader(std::span<const std::uint8_t> data, std::size_t base, int tagCode, ErrorKind overrunKind)
        : data_(data), base_(base), tagCode_(tagCode), overrunKind_(overrunKind) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    std::span<const std::uint8_t> bytes(std::size_t n);
    std::span<const std::uint8_t> rest() { return bytes(remaining()); }
    std::string string();  // up to and consuming a terminating zero

    std::uint32_t ub(int bits);
    std::int32_t sb(int bits);
    // Skips the unread bits of a partly read byte.
    void align() {
        if (bitPos_ != 0) {
            bitPos_ = 0;
            ++pos_;
        }
    }

    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }
    std::size_t offset() const { return base_ + pos_; }
    int tagCode() const { return tagCode_; }

    // A reader over the next `n` bytes, for a nested record or tag body.
    BitReader sub(std::size_t n, int tagCode, ErrorKind overrunKind);

    [[noreturn]] void fail(ErrorKind kind, std::string what) const;
    void expectEnd(const char* what) const;

private:
    void need(std::size_t n, const char* field) const;

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    int bitPos_ = 0;  // bits used of data_[pos_] when reading bit fields
    std::size_t base_;
    int tagCode_;
    ErrorKind overrunKind_;
};

// One more parsed record of type T.
template <class T>
void chargeRecord(const BitReader& r) {
    charge(sizeof(T), r.tagCode(), r.offset());
}

}  // namespace kestrimo::swf::detail
