// A movie shaped like the game's: every character the game binds to, every
// timeline laid out as the builder's structure says (frame counts, depths,
// names, places), placeholder rectangles for the art. Only ids, kinds and
// timelines matter here.
#pragma once

#include <set>

#include "assets/layouts.h"
#include "game/characters.h"
#include "tests/player/core/fixture.h"

namespace kestrimo::game::test {

using namespace kestrimo::player::test;

inline constexpr std::uint16_t kPlainShape = 900;   // parts of buttons
inline constexpr std::uint16_t kPlainSprite = 901;  // children the art draws

// A timeline's structure as frames of control tags, art-drawn children as a
// plain sprite.
inline Frames structureFrames(const assets::TimelineLayout& layout) {
    Frames frames(static_cast<std::size_t>(layout.frameCount));
    std::map<std::string, std::uint16_t> artIds;
    for (const std::string& name : layout.names()) artIds[name] = kPlainSprite;
    for (const assets::FrameLayout& f : layout.frames)
        for (const assets::Placement& p : f.places)
            if (!p.art.empty()) artIds[p.art] = kPlainSprite;
    for (const assets::FrameLayout& f : layout.frames) frames[f.frame - 1] = assets::frameTags(f, artIds);
    return frames;
}

// `leaveOut`: bound characters the movie does not define. `rootFrames`: the
// root's frame count (fewer cuts the last frames off).
inline swf::DefineSound silentSound(std::uint16_t id) {
    swf::DefineSound s;
    s.id = id;
    s.format = swf::SoundFormat::UncompressedLittleEndian;
    s.sampleCount = 10;
    s.data.assign(20, 0);
    return s;
}

inline swf::Movie rootShapedMovie(std::set<std::uint16_t> leaveOut = {},
                                  int rootFrames = assets::layoutOf(0).frameCount) {
    std::vector<swf::Tag> defs;
    defs.push_back(rectShape(kPlainShape, -60, -25, 120, 50));
    defs.push_back(sprite(kPlainSprite, {{place(1, kPlainShape)}}));
    // Every sound a timeline's structure starts, silent.
    std::set<std::uint16_t> sounds;
    for (const assets::TimelineLayout* t : assets::allLayouts())
        for (const assets::FrameLayout& f : t->frames)
            for (const swf::StartSound& s : f.sounds) sounds.insert(s.soundId);
    for (const CharacterEntry& e : kBoundCharacters) sounds.erase(e.id);
    for (std::uint16_t id : sounds) defs.push_back(silentSound(id));
    for (const CharacterEntry& e : kBoundCharacters) {
        if (leaveOut.count(e.id)) continue;
        switch (e.kind) {
        case CharacterKind::Shape: defs.push_back(rectShape(e.id, 0, 0, 10, 10)); break;
        case CharacterKind::Bitmap: {
            swf::DefineBitsLossless b;
            b.id = e.id;
            b.width = b.height = 1;
            b.zlibData = swf::Bytes{0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
            defs.push_back(b);
            break;
        }
        case CharacterKind::Sound: defs.push_back(silentSound(e.id)); break;
        case CharacterKind::Button:
            defs.push_back(button(e.id, kPlainShape, kPlainShape, kPlainShape, kPlainShape));
            break;
        case CharacterKind::Sprite: defs.push_back(sprite(e.id, structureFrames(assets::layoutOf(e.id)))); break;
        case CharacterKind::Missing: break;
        }
    }
    Frames root = structureFrames(assets::layoutOf(0));
    root.resize(static_cast<std::size_t>(rootFrames));
    return movie(std::move(defs), root);
}

using assets::stagePlace;

}  // namespace kestrimo::game::test
