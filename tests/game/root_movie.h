// A movie shaped like the game's root: every character the game binds to,
// with the root's seven frames placing the items at their depths. The art is
// placeholder rectangles; only ids, kinds and timelines matter here.
#pragma once

#include <set>

#include "game/characters.h"
#include "tests/player/core/fixture.h"

namespace kestrimo::game::test {

using namespace kestrimo::player::test;

inline constexpr std::uint16_t kPlainShape = 900;  // parts of buttons

inline swf::Movie rootShapedMovie(std::set<std::uint16_t> leaveOut = {}) {
    namespace c = character;
    std::vector<swf::Tag> defs;
    defs.push_back(rectShape(kPlainShape, -60, -25, 120, 50));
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
            case CharacterKind::Sound: {
                swf::DefineSound s;
                s.id = e.id;
                s.format = swf::SoundFormat::UncompressedLittleEndian;
                s.sampleCount = 10;
                s.data.assign(20, 0);
                defs.push_back(s);
                break;
            }
            case CharacterKind::Button:
                defs.push_back(button(e.id, kPlainShape, kPlainShape, kPlainShape, kPlainShape));
                break;
            case CharacterKind::Missing: break;
            case CharacterKind::Sprite:
                if (e.id == c::kVsBurst) {
                    defs.push_back(sprite(e.id, {{place(30, c::kFightButton, "", 86.15, 282.5)}}));
                } else {
                    defs.push_back(sprite(e.id, Frames(1)));
                }
                break;
        }
    }
    const Frames root = {
        {place(150, c::kScanlineShape, "", -10.9, -6.0)},
        {place(1, c::kCloudLoop), place(4, c::kTitleGirl, "", 201, 125.7),
         place(12, c::kTitleCaption, "", 153.9, 48.05),
         place(14, c::kStartButton, "", 556.95, 314.3), place(18, c::kHintLine, "", 313.1, 434.1),
         place(20, c::kHowToPlayButton, "", 556.75, 372.7),
         place(24, c::kTitleMusicHolder, "intm", -54.5, -0.75),
         place(26, c::kHowToPlayPanel, "how", 323, 238.4)},
        {removeAt(1), removeAt(4), removeAt(12), removeAt(14), removeAt(20), removeAt(24),
         removeAt(26)},
        {},
        {},
        {removeAt(18), place(1, c::kIntroBackground), place(2, c::kFlashingRays, "", -4, -5),
         place(4, c::kPortraitStrip, "", 48, 73.15), place(9, c::kVsBurst, "", 169.65, 92.9)},
        {removeAt(1), removeAt(2), removeAt(4), removeAt(9), place(1, c::kArena, "zone")},
    };
    return movie(std::move(defs), root);
}

}  // namespace kestrimo::game::test
