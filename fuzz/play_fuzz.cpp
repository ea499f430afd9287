// Reading, loading and playing any bytes: a few hundred bare ticks (no game
// scripts) with the pointer and keys moving and the render tree built each
// tick, as the window would.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/player/player.h"
#include "game/player/render_tree.h"
#include "game/player/swf/swf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace swf = kestrimo::swf;
    using namespace kestrimo::player;
    auto movie = swf::read(std::span(data, size));
    if (!movie) return 0;
    Player player(MovieDef::load(std::make_shared<const swf::Movie>(std::move(*movie))));
    RenderNode tree;
    constexpr int kTicks = 240;
    for (int t = 1; t <= kTicks; ++t) {
        // Input from the file's own bytes, so the fuzzer can steer it.
        const std::uint8_t b = size ? data[std::size_t(t) % size] : 0;
        if (t % 7 == 0) player.click((b * 5) % 640, (b * 3) % 480);
        if (t % 11 == 0) player.keyDown(KeyCode::Space);
        if (t % 13 == 0) player.keyUp(KeyCode::Space);
        player.tick();
        player.buildRenderTree(tree);
    }
    return 0;
}
