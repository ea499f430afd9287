// What play writes besides the values it prints: pictures of the stage at
// chosen ticks, drawn with the window's own stage painter and fitted into a
// box as the window fits it, and the mix of the whole run as a WAV file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "game/player/player.h"
#include "game/player/swf/types.h"
#include "tools/kestrimo-movie/wav_file.h"

namespace kestrimo::player::render {
class MovieArt;
}

namespace kestrimo::movie_tool {

struct OutputOptions {
    std::set<long> pictureTicks;  // --png-at
    int pictureWidth = 0;         // --png-size; 0: the stage's own size
    int pictureHeight = 0;
    std::string pictureDir = ".";  // --png-dir
    std::string wav;               // --wav; empty: none
};

// The usage lines of the output options.
extern const char* const kOutputUsage;

// Whether `name` is one of the output options (each takes a value).
bool isOutputOption(const std::string& name);
// Reads one output option's value into `o`; false with `error` set when
// the value is not of the option's form.
bool parseOutputOption(const std::string& name, const std::string& value, OutputOptions& o, std::string& error);

// Writes DIR/tick-NNNNNN.png after each chosen tick.
class StagePictures {
public:
    // The drawing's warnings go to `warnings` (the player's trace sink, not
    // owned), each once.
    StagePictures(std::shared_ptr<const swf::Movie> movie, double stageWidth, double stageHeight,
                  const OutputOptions& options, player::TraceSink* warnings);
    ~StagePictures();
    // Creates the folder; false with `error` set when it cannot.
    bool prepare(std::string& error);
    // After tick `tick` ran: writes its picture if it is a chosen one.
    bool afterTick(long tick, const player::Player& player, std::string& error);
    // What draws the pictures, for the drawing's settings (before the first).
    player::render::MovieArt& art() { return *art_; }

private:
    std::unique_ptr<player::render::MovieArt> art_;
    double stageWidth_, stageHeight_;
    const OutputOptions& options_;
    player::RenderNode tree_;
};

// Takes every tick's mix and writes it to a WAV file, tick after tick:
// one tick is exactly kFramesPerTick frames.
class WavRecorder final : public player::AudioOut {
public:
    explicit WavRecorder(const std::string& path) : file_(path, player::kMixRate, player::kMixChannels) {}
    void write(const std::int16_t* samples, std::size_t frames) override { file_.append(samples, frames); }
    WavFile& file() { return file_; }

private:
    WavFile file_;
};

}  // namespace kestrimo::movie_tool
