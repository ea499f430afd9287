/*
 * Writes 16-bit PCM sound to a WAV file piece by piece. The constructor puts down a header with a
 * length of zero, append adds samples and counts frames, and close goes back to write the header
 * again with the final length. The first failure is kept in error_ and makes later appends do
 * nothing.
 */
#include "tools/kestrimo-movie/wav_file.h"

#include <array>
#include <limits>

namespace kestrimo::movie_tool {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

void put16(std::array<char, kHeaderBytes>& h, std::size_t at, std::uint16_t v) {
    h[at] = char(v & 0xFF);
    h[at + 1] = char(v >> 8);
}

void put32(std::array<char, kHeaderBytes>& h, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The length at 4 leaves out the first 8 bytes, so it is the 36 remaining header bytes plus the
// data. Stereo at 44,100 Hz gives 4 bytes a frame and 176,400 a second.
std::array<char, kHeaderBytes> header(int sampleRate, int channels, std::uint32_t dataBytes) {
    std::array<char, kHeaderBytes> h{};
    const auto blockAlign = std::uint16_t(channels * 2);
    h[0] = 'R', h[1] = 'I', h[2] = 'F', h[3] = 'F';
    put32(h, 4, 36 + dataBytes);
    h[8] = 'W', h[9] = 'A', h[10] = 'V', h[11] = 'E';
    h[12] = 'f', h[13] = 'm', h[14] = 't', h[15] = ' ';
    put32(h, 16, 16);  // the format chunk's length
    put16(h, 20, 1);   // PCM
    put16(h, 22, std::uint16_t(channels));
    put32(h, 24, std::uint32_t(sampleRate));
    put32(h, 28, std::uint32_t(sampleRate) * blockAlign);
    put16(h, 32, blockAlign);
    put16(h, 34, 16);  // bits per sample
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    put32(h, 40, dataBytes);
    return h;
}

}  // namespace

// Both lengths in the header are 32 bits wide; in stereo that allows 1,073,741,814 frames.
std::uint64_t WavFile::maxFrames(int channels) {
    return (std::numeric_limits<std::uint32_t>::max() - 36) / std::uint64_t(channels * 2);
}

WavFile::WavFile(const std::string& path, int sampleRate, int channels)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc), sampleRate_(sampleRate), channels_(channels) {
    if (!out_) {
        fail("cannot create");
        return;
    }
    const auto h = header(sampleRate_, channels_, 0);
    out_.write(h.data(), h.size());
    if (!out_) fail("cannot write");
}

WavFile::~WavFile() { close(); }

void WavFile::fail(const std::string& what) {
    if (error_.empty()) error_ = what + " " + path_;
}

void WavFile::append(const std::int16_t* samples, std::size_t frames) {
    if (!ok() || closed_) return;
    // A block that would pass the limit is refused whole.
    if (frames_ + frames > maxFrames(channels_)) return fail("too much sound for a WAV file in");
    // WAV samples are little-endian, as every machine we build for.
    const std::size_t count = frames * std::size_t(channels_);
    bytes_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = std::uint16_t(samples[i]);
        bytes_[2 * i] = char(v & 0xFF);
        bytes_[2 * i + 1] = char(v >> 8);
    }
    out_.write(bytes_.data(), std::streamsize(bytes_.size()));
    if (!out_) return fail("cannot write");
    frames_ += frames;
}

// A second call, such as the destructor's, just returns the earlier outcome.
bool WavFile::close() {
    if (closed_) return ok();
    closed_ = true;
    if (ok()) {
        const auto h = header(sampleRate_, channels_, std::uint32_t(frames_ * std::uint64_t(channels_) * 2));
        out_.seekp(0);
        out_.write(h.data(), h.size());
        out_.flush();
        if (!out_) fail("cannot finish");
    }
    out_.close();
    return ok();
}

}  // namespace kestrimo::movie_tool
