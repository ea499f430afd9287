// Event sounds: the movie's sounds decoded to PCM once (a long MP3, the
// music, kept as MP3 and decoded by each voice as it plays), and a mixer
// that applies the event-sound rules and produces 44,100 Hz stereo.
//
// The mixer knows sounds, not clips: a sound started by a frame or a button
// plays on after the clip that started it is gone. The core calls start() as
// frames and buttons fire and mix() (or advance() when its output plays the
// voices itself) once a tick, so that "is it still playing" follows game time.
//
// Not thread-safe: start(), mix() and advance() run on the player's thread
// (the library may decode on a thread of its own; see SoundLibrary).
// A voice is a plain value, so an audio device can play its own copies.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/player/bounds.h"
#include "game/player/swf/types.h"
#include "game/player/tick_rate.h"

namespace kestrimo::player {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr std::size_t kFramesPerTick = kMixRate / kTicksPerSecond;  // 1470
// A loop count at or above this plays for as long as the game runs.
constexpr std::uint16_t kLoopForever = 32767;
// Upper bound on a decoded sound, whatever its header declares: a hostile
// header must not make us allocate without limit (bounds.h).
constexpr std::uint32_t kMaxSoundFrames = bounds::kMaxSoundFrames;

enum class SoundStatus {
    Ok,
    Unsupported,  // a format we do not decode (ADPCM, Nellymoser, Speex)
    Corrupt,      // the data does not decode, or is shorter than its header says
    TooLong,      // the declared length is past kMaxSoundFrames, or past what all sounds may take
};

const char* toString(SoundStatus status);

// A long MP3 (music) is not held as PCM: past this many 16-bit samples
// (1 MiB) the library keeps its MP3 bytes, a tenth of the size or less, and
// each voice decodes it as it plays (StreamCursor). Below it a sound is held
// decoded: effects start often and must cost nothing to start.
constexpr std::size_t kStreamAboveSamples = 512u * 1024u;

// A sound as PCM. On any status but Ok, `samples` is empty: the sound is
// silent but still "plays" for no time, so scripts never see a difference.
// A streamed sound holds no samples but its MP3 data (the seek field first)
// and its length, found by decoding it once.
struct DecodedSound {
    std::uint16_t id = 0;
    SoundStatus status = SoundStatus::Ok;
    std::string error;                      // for people; empty when Ok
    double sampleRate = kMixRate;           // 5512.5, 11025, 22050 or 44100
    int channels = 1;                       // 1 or 2
    std::vector<std::int16_t> samples;      // interleaved when stereo
    std::shared_ptr<const swf::Bytes> mp3;  // streamed only
    std::size_t streamedFrames = 0;         // streamed only

    bool streamed() const { return mp3 != nullptr; }
    std::size_t frames() const {
        if (streamed()) return streamedFrames;
        return channels > 0 ? samples.size() / channels : 0;
    }
};

// Decodes a streamed sound forward as one voice plays it: an MP3 decoder and
// a window of decoded frames, made when the voice first needs samples. It
// gives exactly the frames the whole decode would (same lead-in skip).
// A copy starts empty: a voice copied to another thread must not share, or
// carry on from, the decoder of the voice it was copied from.
class StreamCursor {
public:
    StreamCursor() noexcept;
    StreamCursor(const StreamCursor&) noexcept;
    StreamCursor& operator=(const StreamCursor& other) noexcept;
    StreamCursor(StreamCursor&&) noexcept;
    StreamCursor& operator=(StreamCursor&&) noexcept;
    ~StreamCursor();

    // Frames `index` and `index + 1` of `sound` (both held, one after the
    // other, interleaved when stereo), decoding forward to them; a position
    // before the window starts the decoder over. Frames it cannot decode
    // read as silence.
    const std::int16_t* framesAt(const DecodedSound& sound, std::size_t index) {
        if (state_ && index >= windowStart_ && index + 1 < windowEnd_)
            return window_ + (index - windowStart_) * std::size_t(sound.channels);
        return fill(sound, index);
    }

    struct State;

private:
    const std::int16_t* fill(const DecodedSound& sound, std::size_t index);

    std::unique_ptr<State> state_;
    // Kept here for framesAt's quick path; they describe state_'s window.
    const std::int16_t* window_ = nullptr;
    std::size_t windowStart_ = 0, windowEnd_ = 0;
};

// Decodes one sound. MP3 goes through mpg123's feed interface; uncompressed
// formats (0 and 3, 8 or 16 bit) are converted directly. The result holds at
// most the declared sample count; the MP3 decoder's lead-in given by the
// sound's seek-samples field is skipped. Never throws on bad data.
DecodedSound decodeSound(const swf::DefineSound& sound);

// The movie's sounds by id, each decoded on first use, or ahead of use on a
// thread of its own (decodeInBackground) so that neither the start-up nor
// the tick that first starts a sound pays for decoding it. Sounds with the
// same bytes and format (a recording stored twice) share one decoding.
// A long MP3 (kStreamAboveSamples) is decoded all the same, for its status
// and exact length, but what is kept is its MP3 bytes, not its samples.
//
// Thread use: every call on one thread (the player's); the background
// thread only decodes. get() of a sound the background thread is decoding
// waits for it; of one it has not reached yet, decodes it at once. Either
// way the result is the same as decoding it in place, so play does not
// depend on how far the background has got.
class SoundLibrary {
public:
    // An MP3 whose declared length, in the stream's channels, passes
    // `streamAboveSamples` is streamed (see kStreamAboveSamples).
    explicit SoundLibrary(std::size_t maxAllSamples = bounds::kMaxAllSoundSamples,
                          std::size_t streamAboveSamples = kStreamAboveSamples)
        : maxAllSamples_(maxAllSamples), streamAbove_(streamAboveSamples) {}
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // Replaces a sound of the same id. Waits for a background decoding to
    // finish first. The first form copies the sound; the second refers to
    // it (a movie's own tag, kept alive by the pointer), so that its bytes,
    // kept for a streamed sound, are not held twice.
    void add(const swf::DefineSound& sound);
    void add(std::shared_ptr<const swf::DefineSound> sound);
    bool contains(std::uint16_t id) const;
    std::size_t size() const { return entries_.size(); }
    // nullptr for an unknown id; a failed decode is returned with its status
    // (its `id` is that of the first sound added with these bytes).
    // What a sound may decode to is reserved as it is added, in the order
    // sounds are added: a sound that would take the reservations past
    // `maxAllSamples` stays silent (TooLong), whichever sound is decoded first.
    std::shared_ptr<const DecodedSound> get(std::uint16_t id);
    void decodeAll();
    // Where no thread can be started (a WebAssembly build without threads),
    // sounds stay decoded on first use.
    void decodeInBackground();
    // Samples held decoded, each shared decoding counted once; a streamed
    // sound holds none.
    std::size_t decodedSamples() const;
    // MP3 bytes held for streamed sounds, each counted once.
    std::size_t streamedBytes() const;

private:
    // One decoding, shared by the ids whose sounds have the same bytes.
    struct Decoding {
        enum class State { Waiting, Decoding, Done };
        // The sound, dropped once decoded (a streamed sound's decoding keeps
        // its bytes).
        std::shared_ptr<const swf::DefineSound> definition;
        bool fits = true;  // within the reservations
        State state = State::Waiting;
        std::shared_ptr<const DecodedSound> decoded;
    };
    std::shared_ptr<const DecodedSound> decode(Decoding& d, std::unique_lock<std::mutex>& lock);
    void stopBackground();

    std::map<std::uint16_t, std::shared_ptr<Decoding>> entries_;
    // The decodings by a digest of their bytes, to find a sound stored twice.
    std::multimap<std::uint64_t, std::weak_ptr<Decoding>> byDigest_;
    std::size_t maxAllSamples_;
    std::size_t streamAbove_;
    std::size_t reserved_ = 0;
    std::size_t decodedSamples_ = 0;
    std::size_t streamedBytes_ = 0;

    mutable std::mutex mutex_;  // guards the decodings' state and the counts
    std::condition_variable done_;
    std::thread background_;
    bool stopping_ = false;
};

// One playing instance of a sound: where it is and how it goes on. It holds
// everything needed to render it (the decoded sound is shared and never
// changes), so a copy plays the same samples on another thread. A streamed
// sound is decoded by the voice's own cursor as it mixes; moving on without
// mixing decodes nothing.
struct SoundVoice {
    std::uint64_t serial = 0;  // unique per mixer, in start order
    std::uint16_t id = 0;
    std::shared_ptr<const DecodedSound> sound;
    // Positions in source frames, 32.32 fixed point, so the rates the format
    // allows (5512.5, 11025, 22050 Hz) step exactly.
    std::uint64_t step = 0;            // source frames per output frame
    std::uint64_t begin = 0, end = 0;  // the range each loop plays
    std::uint64_t pos = 0;
    std::uint32_t loopsLeft = 1;  // including the current one
    bool loopsForever = false;
    std::vector<swf::SoundEnvelopePoint> envelope;

    // Adds up to `frames` frames of this voice into `sum` (interleaved
    // stereo; null only moves the voice on). Returns false once its last
    // loop has ended, with the frames it played in `played`.
    bool mixInto(std::int32_t* sum, std::size_t frames, std::size_t& played);

private:
    void levels(double& left, double& right) const;
    int sample(const std::int16_t* frame, const std::int16_t* next, int channel) const;
    bool stepOn();
    bool skip(std::size_t frames, std::size_t& played);

    StreamCursor cursor_;
};

// Wide sums to 16-bit samples, saturating; `gain` scales them first.
void clampSamples(const std::int32_t* sum, std::int16_t* out, std::size_t count, double gain = 1.0);

class AudioOut;

enum class StartResult {
    Started,
    Stopped,         // the stop flag: every instance of the sound stopped, nothing started
    AlreadyPlaying,  // the no-multiple flag and an instance is playing
    UnknownSound,    // no such sound in the library
    Silent,          // the sound did not decode (or is empty): nothing to play
};

struct SoundLogEntry {
    enum class Kind { Started, Stopped, Skipped, Finished };
    Kind kind = Kind::Started;
    std::uint16_t soundId = 0;
    std::uint64_t atFrame = 0;  // mixer position (output frames) when it happened
    bool operator==(const SoundLogEntry&) const = default;
};

class SoundMixer {
public:
    // At most this many sounds at once; starting another drops the oldest.
    static constexpr std::size_t kMaxVoices = 32;
    // The log keeps only the newest entries.
    static constexpr std::size_t kMaxLogEntries = 1024;

    explicit SoundMixer(SoundLibrary& library) : library_(library) {}
    const SoundLibrary& library() const { return library_; }

    // Where the voices this mixer starts and stops are told of; not owned.
    void setOutput(AudioOut* out) { out_ = out; }

    // Applies the event-sound rules of `info`:
    // - syncStop: stops every playing instance of the sound, starts nothing;
    // - syncNoMultiple: starts nothing while an instance plays;
    // - loopCount: plays that many times (absent or 0: once; kLoopForever: forever);
    // - inPoint/outPoint: in 44.1 kHz sample positions from the sound's start,
    //   whatever its own rate; each loop plays from in to out;
    // - envelope: levels 0..32768 per channel at 44.1 kHz positions, linear between.
    StartResult start(std::uint16_t soundId, const swf::SoundInfo& info);
    void stop(std::uint16_t soundId);
    void stopAll();

    int playingCount(std::uint16_t soundId) const;
    int playingCount() const { return static_cast<int>(voices_.size()); }

    // Writes `frames` frames of interleaved 44.1 kHz stereo to `out`, adding
    // every playing sound (saturating), and moves time on by as much.
    void mix(std::int16_t* out, std::size_t frames);
    // Moves time on exactly as mix() does, without producing samples.
    void advance(std::size_t frames);

    std::uint64_t position() const { return position_; }
    const std::deque<SoundLogEntry>& log() const { return log_; }
    void clearLog() { log_.clear(); }

private:
    void run(std::int16_t* out, std::size_t frames);
    void record(SoundLogEntry::Kind kind, std::uint16_t soundId);
    void dropVoice(std::size_t index, SoundLogEntry::Kind kind);

    SoundLibrary& library_;
    AudioOut* out_ = nullptr;
    std::vector<SoundVoice> voices_;
    std::uint64_t nextSerial_ = 1;
    std::vector<std::int32_t> sum_;  // mix()'s wide sums, kept between ticks
    std::deque<SoundLogEntry> log_;
    std::uint64_t position_ = 0;
};

// Where the game's sound goes: a device adapter at the edge, a file, or
// nowhere. An output either takes the tick's mix (write) or plays copies of
// the voices itself, in its own time, from what the mixer tells it as they
// start and stop (so a busy game thread never starves a device).
class AudioOut {
public:
    virtual ~AudioOut() = default;
    // Whether the player should mix each tick and hand the samples to write().
    virtual bool wantsMix() const { return true; }
    // `frames` frames of interleaved 44.1 kHz stereo: one tick of the mix.
    virtual void write(const std::int16_t* /*samples*/, std::size_t /*frames*/) {}
    // A voice the mixer started, at its first frame.
    virtual void voiceStarted(const SoundVoice& /*voice*/) {}
    // A voice the mixer stopped before its end (stop flag, stop(), too many
    // voices). Voices that end by themselves are not reported.
    virtual void voiceStopped(std::uint64_t /*serial*/) {}
};

// Discards the audio, counting it (the game runs silent without a device).
class NullAudioOut final : public AudioOut {
public:
    void write(const std::int16_t*, std::size_t frames) override { framesWritten_ += frames; }
    std::uint64_t framesWritten() const { return framesWritten_; }

private:
    std::uint64_t framesWritten_ = 0;
};

}  // namespace kestrimo::player
