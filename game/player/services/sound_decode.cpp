// Turning a DefineSound into PCM: MP3 through mpg123, uncompressed formats
// directly. Sound data comes from the movie file and is untrusted: lengths
// are checked against the header and the decoded length is bounded.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>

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

DecodedSound decodeMp3(const swf::DefineSound& sound) {
    // The body starts with a signed 16-bit count of decoded samples to skip
    // (the encoder's and decoder's lead-in), then MPEG frames.
    if (sound.data.size() < 2) return failed(sound, SoundStatus::Corrupt, "no MP3 data");
    const int seek = static_cast<std::int16_t>(sound.data[0] | (sound.data[1] << 8));
    std::size_t toSkip = seek > 0 ? std::size_t(seek) : 0;

    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });  // a no-op on newer releases

    int err = MPG123_OK;
    Mpg123Handle m;
    m.h = mpg123_new(nullptr, &err);
    if (!m.h) return failed(sound, SoundStatus::Corrupt, "decoder: " + std::string(mpg123_plain_strerror(err)));
    mpg123_param(m.h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The lead-in is skipped by the seek field alone, so that a stream with an
    // encoder's info frame does not lose it twice.
    mpg123_param(m.h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(m.h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(m.h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(m.h) != MPG123_OK)
        return failed(sound, SoundStatus::Corrupt, mpg123_strerror(m.h));
    if (mpg123_feed(m.h, sound.data.data() + 2, sound.data.size() - 2) != MPG123_OK)
        return failed(sound, SoundStatus::Corrupt, mpg123_strerror(m.h));

    DecodedSound out;
    out.id = sound.id;
    out.sampleRate = rateOf(sound.rate);
    out.channels = sound.stereo ? 2 : 1;
    bool formatKnown = false;
    const std::size_t wantFrames = sound.sampleCount;
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        std::size_t got = 0;
        const int ret = mpg123_read(m.h, buffer.data(), buffer.size(), &got);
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
            // Room for the declared length and one read past it, so that a
            // long sound is not copied as it grows (nor left with room to
            // spare: it is kept as long as the movie plays).
            out.samples.reserve(wantFrames * std::size_t(channels) + buffer.size() / sizeof(std::int16_t));
            continue;
        }
        if (ret == MPG123_ERR) return failed(sound, SoundStatus::Corrupt, mpg123_strerror(m.h));
        if (got > 0 && formatKnown) {
            const auto* values = reinterpret_cast<const std::int16_t*>(buffer.data());
            std::size_t count = got / sizeof(std::int16_t);
            std::size_t skipNow = std::min(count, toSkip * out.channels);
            toSkip -= skipNow / out.channels;
            out.samples.insert(out.samples.end(), values + skipNow, values + count);
            if (out.frames() >= wantFrames) break;  // the declared length bounds the decode
        }
        if (ret == MPG123_NEED_MORE || ret == MPG123_DONE) break;
        if (ret != MPG123_OK) return failed(sound, SoundStatus::Corrupt, mpg123_plain_strerror(ret));
    }
    if (out.frames() + kMp3LengthSlack < wantFrames)
        return failed(sound, SoundStatus::Corrupt,
                      "decoded " + std::to_string(out.frames()) + " samples, header says " +
                          std::to_string(wantFrames));
    out.samples.resize(std::min(out.frames(), wantFrames) * out.channels);
    return out;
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
    if (sound.sampleCount > kMaxSoundFrames)
        return failed(sound, SoundStatus::TooLong,
                      "declares " + std::to_string(sound.sampleCount) + " samples");
    if (sound.rate > 3) return failed(sound, SoundStatus::Corrupt, "bad rate code");
    switch (sound.format) {
        case swf::SoundFormat::UncompressedNative:
        case swf::SoundFormat::UncompressedLittleEndian:
            return decodeUncompressed(sound);
        case swf::SoundFormat::Mp3:
            return decodeMp3(sound);
        default:
            return failed(sound, SoundStatus::Unsupported,
                          "format " + std::to_string(int(sound.format)) + " is not decoded");
    }
}

namespace {

// A digest of a sound's bytes, to find sounds stored twice (sameSound()
// confirms a match, header fields included).
std::uint64_t digestOf(const swf::DefineSound& s) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(s.data.data()), s.data.size()));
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

void SoundLibrary::add(const swf::DefineSound& sound) {
    // A background decoding could be holding the decoding this replaces.
    if (background_.joinable()) background_.join();
    const std::uint64_t digest = digestOf(sound);
    std::shared_ptr<Decoding> shared;
    for (auto [it, end] = byDigest_.equal_range(digest); it != end && !shared; ++it) {
        auto other = it->second.lock();
        // A decoded sound has dropped its bytes; its id still has its decoding.
        if (other && other->state == Decoding::State::Waiting && sameSound(other->definition, sound))
            shared = std::move(other);
    }
    if (!shared) {
        shared = std::make_shared<Decoding>();
        shared->definition = sound;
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
    auto decoded = std::make_shared<const DecodedSound>(
        d.fits ? decodeSound(d.definition)
               : failed(d.definition, SoundStatus::TooLong,
                        "the movie's sounds together would pass " + std::to_string(maxAllSamples_) + " samples"));
    lock.lock();
    d.decoded = decoded;
    d.state = Decoding::State::Done;
    decodedSamples_ += decoded->samples.size();
    swf::Bytes().swap(d.definition.data);  // the encoded bytes are not needed again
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
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a->definition.data.size() > b->definition.data.size();
    });
    background_ = std::thread([this, order = std::move(order)] {
        for (const auto& d : order) {
            std::unique_lock lock(mutex_);
            if (stopping_) return;
            if (d->state == Decoding::State::Waiting) decode(*d, lock);
        }
    });
}

std::size_t SoundLibrary::decodedSamples() const {
    std::lock_guard lock(mutex_);
    return decodedSamples_;
}

}  // namespace kestrimo::player
