// The WebAssembly module's entry: what the page (page/kestrimo.js) calls,
// as plain C functions over one session. Strings go in as UTF-8 pointers
// and come back as pointers valid until the next call that returns one.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "game/game.h"
#include "game/player/player.h"
#include "game/player/script.h"
#include "game/player/swf/swf.h"
#include "web/fetch_poster.h"
#include "web/movie_identity.h"
#include "web/session.h"
#include "web/stage.h"

namespace {

using kestrimo::web::Session;

// The game's trace (the score post's lines among them) on the console.
class ConsoleTrace final : public kestrimo::player::TraceSink {
public:
    void trace(std::string_view line) override { std::printf("%.*s\n", int(line.size()), line.data()); }
};

kestrimo::web::FetchPoster poster;
ConsoleTrace console;
std::unique_ptr<Session> session;
std::unique_ptr<kestrimo::web::WebStage> stage;
kestrimo::player::RenderNode tree;
std::string answer;

const char* give(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

extern "C" {

// A new session; `portalHost` empty: no score post.
EMSCRIPTEN_KEEPALIVE void kw_start(const char* portalHost) {
    session = std::make_unique<Session>(kestrimo::web::SessionOptions{
        .portalHost = portalHost, .movieIdentity = std::string(kestrimo::web::movieIdentity()), .poster = &poster});
}

EMSCRIPTEN_KEEPALIVE int kw_max_movie_bytes() { return int(kestrimo::swf::kMaxFileLength); }

// "" when the replay reads, else why not.
EMSCRIPTEN_KEEPALIVE const char* kw_set_replay(const char* text, int length, const char* name) {
    return give(session->setReplay(std::string_view(text, std::size_t(length)), name));
}

// "" when the movie plays, else the reason for the error page.
EMSCRIPTEN_KEEPALIVE const char* kw_load(const std::uint8_t* bytes, int length, double seed) {
    stage.reset();
    std::string reason = session->load(std::span(bytes, std::size_t(length)), std::uint64_t(seed));
    if (!reason.empty()) return give(std::move(reason));
    session->player()->setTraceSink(&console);
    const auto& movie = session->movie()->sharedSource();
    const kestrimo::swf::StageSize size = kestrimo::swf::stageSize(movie->frameSize);
    stage = std::make_unique<kestrimo::web::WebStage>(movie, size.width, size.height);
    stage->art().setWarnings(&console);
    const auto rows = kestrimo::game::deviceRowBitmaps();
    stage->art().setDeviceRowBitmaps({rows.begin(), rows.end()});
    return give({});
}

// The movie's JPEG data, which the page decodes before the first draw: how
// many, each one's bytes and announced size, and what the page made of it.
EMSCRIPTEN_KEEPALIVE int kw_images() { return stage ? int(stage->images().count()) : 0; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kw_image_bytes(int i) { return stage->images().bytes(std::size_t(i)).data(); }
EMSCRIPTEN_KEEPALIVE int kw_image_length(int i) { return int(stage->images().bytes(std::size_t(i)).size()); }
EMSCRIPTEN_KEEPALIVE int kw_image_width(int i) { return stage->images().announcedSize(std::size_t(i)).first; }
EMSCRIPTEN_KEEPALIVE int kw_image_height(int i) { return stage->images().announcedSize(std::size_t(i)).second; }
EMSCRIPTEN_KEEPALIVE void kw_image_decoded(int i, const std::uint8_t* rgba, int width, int height) {
    stage->images().decoded(std::size_t(i), rgba, width, height);
}

// Draws the stage as the last tick left it on a canvas of `width` x
// `height` device pixels; 1 when anything changed on it.
EMSCRIPTEN_KEEPALIVE int kw_draw(int width, int height) {
    if (!stage || !session->player()) return 0;
    session->player()->buildRenderTree(tree);
    return stage->draw(tree, width, height) ? 1 : 0;
}

// What the last draw did: device pixels drawn again, shapes copied from a
// raster, rasters made, shapes and layers drawn from their paths, filtered
// layers drawn from the one kept; and the layers filtered so far.
EMSCRIPTEN_KEEPALIVE double kw_draw_stat(int which) {
    if (!stage) return 0;
    const auto& f = stage->lastFrame();
    switch (which) {
    case 0: return double(f.redrawnPixels);
    case 1: return f.copied;
    case 2: return f.rasterised;
    case 3: return f.drawn;
    case 4: return f.layersKept;
    case 5: return double(stage->filteredLayers());
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE int kw_advance(double seconds) {
    const int ticks = session->advance(seconds);
    // A replay that ended started a fresh game: its player needs the trace.
    if (session->player()) session->player()->setTraceSink(&console);
    return ticks;
}

EMSCRIPTEN_KEEPALIVE void kw_tick() { session->tickOnce(); }

EMSCRIPTEN_KEEPALIVE double kw_tick_count() { return double(session->tickCount()); }

EMSCRIPTEN_KEEPALIVE void kw_key(int code, int down) { session->key(code, down != 0); }

EMSCRIPTEN_KEEPALIVE void kw_release_keys() { session->releaseAllKeys(); }

// kind: 0 move, 1 press, 2 release; stage pixels.
EMSCRIPTEN_KEEPALIVE void kw_pointer(int kind, double x, double y) {
    if (kind == 0) session->pointerMove(x, y);
    if (kind == 1) session->pointerPress(x, y);
    if (kind == 2) session->pointerRelease(x, y);
}

EMSCRIPTEN_KEEPALIVE void kw_sound(int wanted) { session->setSoundWanted(wanted != 0); }

// The sound mixed since the last call: interleaved stereo 16-bit samples at
// the returned pointer, kw_mix_samples() of them.
namespace {
std::span<const std::int16_t> mixed;
}
EMSCRIPTEN_KEEPALIVE const std::int16_t* kw_mix() {
    mixed = session->takeMix();
    return mixed.data();
}
EMSCRIPTEN_KEEPALIVE int kw_mix_samples() { return int(mixed.size()); }

EMSCRIPTEN_KEEPALIVE const char* kw_replay_text() { return give(session->replayText()); }

EMSCRIPTEN_KEEPALIVE int kw_result_shown() { return session->resultShown() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* kw_replay_end() { return session->replayEnd().c_str(); }

// kestrimo::web::SessionMode: 0 empty, 1 playing, 2 replaying.
EMSCRIPTEN_KEEPALIVE int kw_mode() { return int(session->mode()); }

// A value by path, as `kestrimo-movie play --print` writes it.
EMSCRIPTEN_KEEPALIVE const char* kw_read(const char* path) {
    if (!session->player()) return give("undefined");
    return give(kestrimo::player::formatValue(session->player()->read(path)));
}

// The page's answer to post `id`: its reply's fields one by one, then how
// it ended (kestrimo::player::PostStatus).
EMSCRIPTEN_KEEPALIVE void kw_post_field(int id, const char* name, const char* value) {
    poster.replyField(id, name, value);
}
EMSCRIPTEN_KEEPALIVE void kw_post_done(int id, int status, int httpStatus, const char* error) {
    poster.finished(id, kestrimo::player::PostStatus(status), httpStatus, error);
}

}  // extern "C"
