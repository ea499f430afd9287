// A WAV file of 16-bit PCM, written as the samples come: the header goes
// first with the lengths left open and is completed when the file is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kestrimo::movie_tool {

class WavFile {
public:
    // Creates (or truncates) `path`. Check ok() and error() afterwards.
    WavFile(const std::string& path, int sampleRate, int channels);
    ~WavFile();  // closes, if close() was not called
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // `frames` frames of interleaved samples, `channels` to a frame.
    void append(const std::int16_t* samples, std::size_t frames);
    // Writes the lengths into the header and closes the file.
    bool close();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::uint64_t frames() const { return frames_; }

    // The most frames a WAV file of this shape can hold (its lengths are
    // 32-bit).
    static std::uint64_t maxFrames(int channels);

private:
    void fail(const std::string& what);

    std::string path_;
    std::ofstream out_;
    int sampleRate_;
    int channels_;
    std::uint64_t frames_ = 0;
    bool closed_ = false;
    std::vector<char> bytes_;
    std::string error_;
};

}  // namespace kestrimo::movie_tool
