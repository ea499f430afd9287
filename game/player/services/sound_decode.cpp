// Turning a DefineSound into PCM: MP3 through mpg123, uncompressed formats
// directly. Sound data comes from the movie file and is untrusted: lengths
// are checked against the header and the decoded length is bounded.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>

#include "game/player/services/sound.h"

namespace kestrimo::player {

namespace {

// An MP3's last frame may be cut short or padded: this much shortfall
// against the declared length is still a whole sound (two MPEG-1 frames).
constexpr std::size_t kMp3LengthSlack = 2 * 1152;

double rateOf(std::uint8_t code) {
    switch (code) {
    case 0: return 5512.5;
    case 1: return 11025;
    case 2: return 22050;
    default: return 44100;
    }
}

DecodedSound failed(const swf::DefineSound& sound, SoundStatus status, std::string why) {
    DecodedSound out;
    out.id = sound.id;
    out.status = status;
    out.error = "sound " + std::to_string(sound.id) + ": " + std::move(why);
    out.sampleRate = rateOf(sound.rate);
    out.channels = sound.stereo ? 2 : 1;
    return out;
}

DecodedSound decodeUncompressed(const swf::DefineSound& sound) {
    DecodedSound out;
    out.id = sound.id;
    out.sampleRate = rateOf(sound.rate);
    out.channels = sound.stereo ? 2 : 1;
    const std::size_t bytesPerSample = sound.is16Bit ? 2 : 1;
    const std::size_t values = std::size_t{sound.sampleCount} * out.channels;
    if (sound.data.size() < values * bytesPerSample)
        return failed(sound, SoundStatus::Corrupt,
                      "data holds " + std::to_string(sound.data.size()) + " bytes, header says " +
                          std::to_string(values * bytesPerSample));
    out.samples.resize(values);
    const std::uint8_t* p = sound.data.data();
    for (std::size_t i = 0; i < values; ++i) {
        if (sound.is16Bit) {
            // Both formats are stored little-endian on every platform we run on.
            out.samples[i] = static_cast<std::int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        } else {
            out.samples[i] = static_cast<std::int16_t>((int(p[i]) - 128) * 256);
        }
    }
    return out;
}

struct Mpg123Handle {
    mpg123_handle* h = nullptr;
    ~Mpg123Handle() {
        if (h) mpg123_delete(h);
    }
};

// The MP3 body starts with a signed 16-bit count of decoded samples to skip
// (the encoder's and decoder's lead-in), then MPEG frames.
std::size_t leadInOf(const swf::Bytes& data) {
    const int seek = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    return seek > 0 ? std::size_t(seek) : 0;
}

// A feed decoder set up as every MP3 sound is decoded, whole or streamed,
// so both give the same samples; nullptr with `err` set if none.
mpg123_handle* newMp3Decoder(int& err) {
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });  // a no-op on newer releases

    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The lead-in is skipped by the seek field alone, so that a stream with an
    // encoder's info frame does not lose it twice.
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

// MP3 bytes handed to the decoder at a time: at most mpg123's own feed
// buffer size, so it reuses its pooled buffers instead of allocating.
constexpr std::size_t kFeedBytes = 4096;
// Decoded bytes asked for at a time.
constexpr std::size_t kReadBytes = 16384;

// One step of decoding `data` (its seek field first) on `h`: a read of
// kReadBytes into `out`, and when the decoder wants more, the next bytes fed
// (`fed` moves on; `exhausted` once there are none). The whole decode and a
// streamed voice's cursor decode only through this, so both make the very
// same calls: where a hostile stream changes format, what mpg123 gives
// depends on how it is read and fed, and the same calls give the same
// samples. Returns mpg123's code for the read (MPG123_ERR for a failed feed).
int readStep(mpg123_handle* h, const swf::Bytes& data, std::size_t& fed, unsigned char* out, std::size_t& got,
             bool& exhausted) {
    got = 0;
    exhausted = false;
    const int ret = mpg123_read(h, out, kReadBytes, &got);
    if (ret != MPG123_NEED_MORE) return ret;
    if (fed >= data.size()) {
        exhausted = true;
        return ret;
    }
    const std::size_t part = std::min(kFeedBytes, data.size() - fed);
    if (mpg123_feed(h, data.data() + fed, part) != MPG123_OK) return MPG123_ERR;
    fed += part;
    return ret;
}

// Decodes an MP3 sound whole, or, when its declared length in the stream's
// channels passes `keepUpTo` samples, only counts its frames (`counted` set,
// the length in streamedFrames): the status is the same either way.
DecodedSound decodeMp3(const swf::DefineSound& sound, std::size_t keepUpTo, bool& counted) {
    counted = false;
    if (sound.data.size() < 2) return failed(sound, SoundStatus::Corrupt, "no MP3 data");
    std::size_t toSkip = leadInOf(sound.data);

    int err = MPG123_OK;
    Mpg123Handle m;
    m.h = newMp3Decoder(err);
    if (!m.h) return failed(sound, SoundStatus::Corrupt, "decoder: " + std::string(mpg123_plain_strerror(err)));
    if (mpg123_open_feed(m.h) != MPG123_OK) return failed(sound, SoundStatus::Corrupt, mpg123_strerror(m.h));
    std::size_t fed = 2;  // past the seek field

    DecodedSound out;
    out.id = sound.id;
    out.sampleRate = rateOf(sound.rate);
    out.channels = sound.stereo ? 2 : 1;
    bool formatKnown = false;
    bool keep = true;
    std::size_t frames = 0;  // decoded after the lead-in, held or counted
    const std::size_t wantFrames = sound.sampleCount;
    std::vector<unsigned char> buffer(kReadBytes);
    for (;;) {
        std::size_t got = 0;
        bool exhausted = false;
        const int ret = readStep(m.h, sound.data, fed, buffer.data(), got, exhausted);
        if (ret == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(m.h, &rate, &channels, &encoding);
            if (formatKnown && (channels != out.channels || double(rate) != out.sampleRate))
                return failed(sound, SoundStatus::Corrupt, "format changes inside the sound");
            if (channels < 1 || channels > 2 || rate <= 0)
                return failed(sound, SoundStatus::Corrupt, "bad stream format");
            // The stream's own format wins over the header's.
            out.channels = channels;
            out.sampleRate = double(rate);
            formatKnown = true;
            keep = wantFrames * std::size_t(channels) <= keepUpTo;
            // Room for the declared length and one read past it, so that a
            // long sound is not copied as it grows (nor left with room to
            // spare: it is kept as long as the movie plays).
            if (keep) out.samples.reserve(wantFrames * std::size_t(channels) + buffer.size() / sizeof(std::int16_t));
            continue;
        }
        if (ret == MPG123_ERR) return failed(sound, SoundStatus::Corrupt, mpg123_strerror(m.h));
        if (got > 0 && formatKnown) {
            const auto* values = reinterpret_cast<const std::int16_t*>(buffer.data());
            std::size_t count = got / sizeof(std::int16_t);
            std::size_t skipNow = std::min(count, toSkip * out.channels);
            toSkip -= skipNow / out.channels;
            if (keep) out.samples.insert(out.samples.end(), values + skipNow, values + count);
            frames += (count - skipNow) / std::size_t(out.channels);
            if (frames >= wantFrames) break;  // the declared length bounds the decode
        }
        if (ret == MPG123_NEED_MORE && !exhausted) continue;
        if (ret == MPG123_NEED_MORE || ret == MPG123_DONE) break;
        if (ret != MPG123_OK) return failed(sound, SoundStatus::Corrupt, mpg123_plain_strerror(ret));
    }
    if (frames + kMp3LengthSlack < wantFrames)
        return failed(sound, SoundStatus::Corrupt,
                      "decoded " + std::to_string(frames) + " samples, header says " + std::to_string(wantFrames));
    if (keep) {
        out.samples.resize(std::min(frames, wantFrames) * out.channels);
    } else {
        counted = true;
        out.streamedFrames = std::min(frames, wantFrames);
    }
    return out;
}

// decodeSound(), or for an MP3 past `keepUpTo` samples only its length.
DecodedSound decodeOrCount(const swf::DefineSound& sound, std::size_t keepUpTo, bool& counted) {
    counted = false;
    if (sound.sampleCount > kMaxSoundFrames)
        return failed(sound, SoundStatus::TooLong, "declares " + std::to_string(sound.sampleCount) + " samples");
    if (sound.rate > 3) return failed(sound, SoundStatus::Corrupt, "bad rate code");
    switch (sound.format) {
    case swf::SoundFormat::UncompressedNative:
    case swf::SoundFormat::UncompressedLittleEndian: return decodeUncompressed(sound);
    case swf::SoundFormat::Mp3: return decodeMp3(sound, keepUpTo, counted);
    default:
        return failed(sound, SoundStatus::Unsupported,
                      "format " + std::to_string(int(sound.format)) + " is not decoded");
    }
}

}  // namespace

const char* toString(SoundStatus status) {
    switch (status) {
    case SoundStatus::Ok: return "ok";
    case SoundStatus::Unsupported: return "unsupported format";
    case SoundStatus::Corrupt: return "corrupt";
    case SoundStatus::TooLong: return "too long";
    }
    return "unknown";
}

DecodedSound decodeSound(const swf::DefineSound& sound) {
    bool counted = false;
    return decodeOrCount(sound, std::numeric_limits<std::size_t>::max(), counted);
}

// ---- streamed sounds ----

struct StreamCursor::State {
    Mpg123Handle m;
    // Decoded frames, interleaved: room for one read after the frame or two
    // kept from the read before (the window is read into only once the
    // voice has moved past all but those).
    std::vector<std::int16_t> window;
    std::size_t start = 0;   // the sound's frame at window[0]
    std::size_t count = 0;   // frames held
    std::size_t fed = 0;     // the next byte of the sound's data to hand to the decoder
    std::size_t toSkip = 0;  // lead-in frames still to drop
    bool ended = false;      // nothing more to decode: silence from here
};

StreamCursor::StreamCursor() noexcept = default;
StreamCursor::~StreamCursor() = default;
StreamCursor::StreamCursor(const StreamCursor&) noexcept {}  // empty: see the class
StreamCursor::StreamCursor(StreamCursor&&) noexcept = default;
StreamCursor& StreamCursor::operator=(StreamCursor&&) noexcept = default;

StreamCursor& StreamCursor::operator=(const StreamCursor& other) noexcept {
    if (this != &other) state_.reset();  // empty, as a copy starts
    return *this;
}

namespace {

// Starts decoding the sound over from its first frame, on the same handle
// and window (nothing allocated).
void restart(StreamCursor::State& s, const DecodedSound& sound) {
    s.start = s.count = 0;
    s.fed = 2;  // past the seek field
    s.toSkip = leadInOf(*sound.mp3);
    s.ended = !s.m.h || mpg123_open_feed(s.m.h) != MPG123_OK;
}

// Adds decoded frames to the window (it has room), or one silent frame once
// the stream has ended. Reads as decodeMp3 does, so the frames are the same.
void decodeMore(StreamCursor::State& s, const DecodedSound& sound) {
    const std::size_t ch = std::size_t(sound.channels);
    std::int16_t* free = s.window.data() + s.count * ch;
    if (s.ended) {
        std::fill(free, free + ch, std::int16_t{0});
        ++s.count;
        return;
    }
    std::size_t got = 0;
    bool exhausted = false;
    const int ret = readStep(s.m.h, *sound.mp3, s.fed, reinterpret_cast<unsigned char*>(free), got, exhausted);
    if (ret == MPG123_NEW_FORMAT) {
        // The whole decode found one format, the one the sound has: another
        // one comes only past the sound's end.
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(s.m.h, &rate, &channels, &encoding);
        if (std::size_t(channels) != ch || double(rate) != sound.sampleRate) s.ended = true;
        return;
    }
    if (ret == MPG123_ERR) {
        s.ended = true;
        return;
    }
    if (got > 0) {
        const std::size_t frames = got / (sizeof(std::int16_t) * ch);
        const std::size_t skipNow = std::min(frames, s.toSkip);
        if (skipNow > 0) std::memmove(free, free + skipNow * ch, (frames - skipNow) * ch * sizeof(std::int16_t));
        s.toSkip -= skipNow;
        s.count += frames - skipNow;
    }
    if (ret == MPG123_NEED_MORE && exhausted)
        s.ended = true;
    else if (ret != MPG123_OK && ret != MPG123_NEED_MORE)
        s.ended = true;  // MPG123_DONE, or an error
}

}  // namespace

const std::int16_t* StreamCursor::fill(const DecodedSound& sound, std::size_t index) {
    const std::size_t ch = std::size_t(sound.channels);
    if (!state_) {
        state_ = std::make_unique<State>();
        int err = MPG123_OK;
        state_->m.h = newMp3Decoder(err);
        state_->window.resize(kReadBytes / sizeof(std::int16_t) + 2 * ch);
        restart(*state_, sound);
    }
    State& s = *state_;
    if (index < s.start) restart(s, sound);  // behind the window: decode from the start
    for (;;) {
        // Frames before `index` are not needed again (until a restart).
        if (s.start < index) {
            const std::size_t drop = std::min(index - s.start, s.count);
            std::memmove(s.window.data(), s.window.data() + drop * ch, (s.count - drop) * ch * sizeof(std::int16_t));
            s.count -= drop;
            s.start += drop;
        }
        // A stream that ended early (it does not, for a sound the whole
        // decode found Ok) is silence: no need to pad up to `index`.
        if (s.ended && s.start + s.count <= index) {
            s.start = index;
            s.count = 0;
        }
        if (s.start == index && s.count >= 2) break;
        decodeMore(s, sound);
    }
    window_ = s.window.data();
    windowStart_ = s.start;
    windowEnd_ = s.start + s.count;
    return s.window.data();
}

namespace {

// A digest of a sound's bytes, to find sounds stored twice (sameSound()
// confirms a match, header fields included).
std::uint64_t digestOf(const swf::DefineSound& s) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(s.data.data()), s.data.size()));
}

bool sameSound(const swf::DefineSound& a, const swf::DefineSound& b) {
    return a.format == b.format && a.rate == b.rate && a.is16Bit == b.is16Bit && a.stereo == b.stereo &&
           a.sampleCount == b.sampleCount && a.data == b.data;
}

// The most a sound can decode to: its declared frames, two channels when
// stereo or MP3 (whose stream may be stereo whatever the header says).
std::size_t mostSamples(const swf::DefineSound& s) {
    const bool twoChannels = s.stereo || s.format == swf::SoundFormat::Mp3;
    return std::size_t{s.sampleCount} * (twoChannels ? 2 : 1);
}

}  // namespace

SoundLibrary::~SoundLibrary() { stopBackground(); }

void SoundLibrary::stopBackground() {
    if (!background_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    background_.join();
    stopping_ = false;
}

void SoundLibrary::add(const swf::DefineSound& sound) { add(std::make_shared<const swf::DefineSound>(sound)); }

void SoundLibrary::add(std::shared_ptr<const swf::DefineSound> definition) {
    // A background decoding could be holding the decoding this replaces.
    if (background_.joinable()) background_.join();
    const swf::DefineSound& sound = *definition;  // alive: held by `definition` or by its decoding
    const std::uint64_t digest = digestOf(sound);
    std::shared_ptr<Decoding> shared;
    for (auto [it, end] = byDigest_.equal_range(digest); it != end && !shared; ++it) {
        auto other = it->second.lock();
        // A decoded sound has dropped its definition; its id still has its decoding.
        if (other && other->state == Decoding::State::Waiting && sameSound(*other->definition, sound))
            shared = std::move(other);
    }
    if (!shared) {
        shared = std::make_shared<Decoding>();
        shared->definition = definition;
        const std::size_t most = mostSamples(sound);
        shared->fits = reserved_ + most <= maxAllSamples_;
        if (shared->fits) reserved_ += most;
        byDigest_.emplace(digest, shared);
    }
    entries_[sound.id] = std::move(shared);
}

bool SoundLibrary::contains(std::uint16_t id) const { return entries_.count(id) != 0; }

std::shared_ptr<const DecodedSound> SoundLibrary::decode(Decoding& d, std::unique_lock<std::mutex>& lock) {
    d.state = Decoding::State::Decoding;
    lock.unlock();
    bool counted = false;
    const swf::DefineSound& definition = *d.definition;
    DecodedSound result =
        d.fits ? decodeOrCount(definition, streamAbove_, counted)
               : failed(definition, SoundStatus::TooLong,
                        "the movie's sounds together would pass " + std::to_string(maxAllSamples_) + " samples");
    // A long MP3 keeps its bytes where they are (in the movie, or in the
    // library's copy), shared by the voices that play it. Nothing else
    // touches the definition while it decodes: add() waits for the
    // background thread.
    if (counted) result.mp3 = std::shared_ptr<const swf::Bytes>(d.definition, &definition.data);
    auto decoded = std::make_shared<const DecodedSound>(std::move(result));
    lock.lock();
    d.decoded = decoded;
    d.state = Decoding::State::Done;
    decodedSamples_ += decoded->samples.size();
    if (decoded->mp3) streamedBytes_ += decoded->mp3->size();
    d.definition.reset();  // not needed again (a streamed sound holds its own reference)
    done_.notify_all();
    return decoded;
}

std::shared_ptr<const DecodedSound> SoundLibrary::get(std::uint16_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return nullptr;
    Decoding& d = *it->second;
    std::unique_lock lock(mutex_);
    switch (d.state) {
    case Decoding::State::Done: return d.decoded;
    case Decoding::State::Decoding:
        done_.wait(lock, [&] { return d.state == Decoding::State::Done; });
        return d.decoded;
    case Decoding::State::Waiting: break;
    }
    return decode(d, lock);
}

void SoundLibrary::decodeAll() {
    for (auto& [id, entry] : entries_) get(id);
}

void SoundLibrary::decodeInBackground() {
    if (background_.joinable()) return;
    // The longest first: a short sound asked for before the thread gets to
    // it costs little to decode at once, a long one (music) would hold up
    // its tick. Fixed now: add() waits for this thread, so the list does not
    // change under it.
    std::vector<std::shared_ptr<Decoding>> order;
    for (auto& [id, entry] : entries_) order.push_back(entry);
    // (One already decoded has let its definition go; the thread skips it.)
    const auto size = [](const Decoding& d) { return d.definition ? d.definition->data.size() : 0; };
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return size(*a) > size(*b); });
    try {
        background_ = std::thread([this, order = std::move(order)] {
            for (const auto& d : order) {
                std::unique_lock lock(mutex_);
                if (stopping_) return;
                if (d->state == Decoding::State::Waiting) decode(*d, lock);
            }
        });
    } catch (const std::system_error&) {
        // No thread: get() decodes each sound as it is first asked for.
    }
}

std::size_t SoundLibrary::decodedSamples() const {
    std::lock_guard lock(mutex_);
    return decodedSamples_;
}

std::size_t SoundLibrary::streamedBytes() const {
    std::lock_guard lock(mutex_);
    return streamedBytes_;
}

}  // namespace kestrimo::player
