// Assembling timelines: placements in stage pixels, frames numbered from 1,
// sprites, and each timeline's structure kept apart from its drawings.
//
// A timeline's structure (TimelineLayout) is what the game and the screens
// rely on: its id, its frame count and, frame by frame, the removals,
// placements and moves of the characters game code addresses (bound ids,
// named instances) and the event sounds. It is plain data with no Qt, so the
// tests read it instead of copying it. The drawings add their own shapes and
// animation to the same frames; the builder merges the two.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/player/swf/types.h"

namespace kestrimo::assets {

// One frame's control tags, without its closing ShowFrame.
using Frame = std::vector<swf::Tag>;

// A placement at (x, y) pixels with scales (1 = 100 %), optionally named.
struct Placement {
    std::uint16_t depth = 0;
    std::uint16_t id = 0;
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    std::string name;
    std::optional<swf::ColorTransform> color;
    std::optional<std::uint16_t> clipDepth;
    // With id 0, the key under which the art gives the character (the
    // instance name when empty): a picture the structure places and moves
    // but that no script addresses.
    std::string art;
};

swf::PlaceObject place(const Placement& p);
// Moves what stands at `depth` to a new place and scale (no new instance).
swf::PlaceObject moveTo(std::uint16_t depth, double x, double y, double scaleX = 1, double scaleY = 1,
                        std::optional<swf::ColorTransform> color = {});
swf::RemoveObject2 removeAt(std::uint16_t depth);

// Colour transform: each channel times mult/256 plus add.
swf::ColorTransform tint(int mult, int add);
swf::ColorTransform tint(int multR, int multG, int multB, int addR, int addG, int addB);
swf::ColorTransform alpha(int multA);

// A timeline's frames, numbered from 1 as the scripts number them.
class Frames {
public:
    explicit Frames(int count);
    int count() const { return static_cast<int>(frames_.size()); }
    // Frame `number`, 1 to count(); anything else throws std::out_of_range.
    Frame& operator[](int number);
    const Frame& operator[](int number) const;

private:
    std::vector<Frame> frames_;
};

// A sprite of the given frames; each frame gets its ShowFrame, the sprite its End.
swf::DefineSprite sprite(std::uint16_t id, const Frames& frames);
// A sprite of `count` frames that shows `shapeId` at its origin throughout.
swf::DefineSprite stillSprite(std::uint16_t id, std::uint16_t shapeId, int count = 1);

// ---- structure ----

// What changes on one frame of a timeline's structure.
struct FrameLayout {
    int frame = 1;                        // from 1
    std::vector<std::uint16_t> removes;   // depths emptied
    std::vector<Placement> places;        // new placements; id 0: drawn by the art, by key or name
    std::vector<Placement> moves;         // depth, place, scale, colour of what stands there
    std::vector<swf::StartSound> sounds;  // event sounds started
};

struct TimelineLayout {
    std::uint16_t id = 0;  // 0: the root timeline
    int frameCount = 1;
    std::vector<FrameLayout> frames;  // only the frames that change something

    // The changes of frame `number`, or nullptr.
    const FrameLayout* frame(int number) const;
    // Every instance name it places, on any frame.
    std::vector<std::string> names() const;
    // The placement of `id` (the first, by frame); nullptr when it places none.
    const Placement* placementOf(std::uint16_t id) const;
};

// A frame's structure as control tags: removals, then placements and moves
// by depth, then sounds. `artIds` gives the characters of placements the art
// draws (id 0), by art key or instance name.
Frame frameTags(const FrameLayout& frame, const std::map<std::string, std::uint16_t>& artIds = {});

// The sprite of `layout` with the art's own tags merged into its frames.
// Where a frame has both, removals come first and everything else goes by
// depth; a frame of art alone keeps the art's order. Throws std::logic_error
// when the art's frame count differs from the layout's, or a placement the
// art draws has no id in `artIds`.
swf::DefineSprite sprite(const TimelineLayout& layout, const Frames& art,
                         const std::map<std::string, std::uint16_t>& artIds = {});

}  // namespace kestrimo::assets
