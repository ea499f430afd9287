// The movie's dictionary: every definition of a parsed movie, read once and
// never changed while it plays. Timelines (the root and each sprite) hold,
// frame by frame, the display-list changes from the frame before, so that
// playing the next frame applies them and a jump replays them. What it holds
// grows with what the file holds, never with what it declares: frames a
// timeline declares but never shows take no room. Running instances live in
// Clip.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/player/character_kind.h"
#include "game/player/render_tree.h"
#include "game/player/swf/types.h"

namespace kestrimo::player {

// One depth of a timeline frame as the timeline places it.
struct Slot {
    std::uint16_t depth = 0;
    std::uint16_t characterId = 0;
    // Identity of the placement: every PlaceObject that puts a character at a
    // depth gets a new serial; moves keep it. A clip is "held" across a jump
    // when the target frame has the same depth, character and serial.
    std::uint32_t serial = 0;
    // Matrix and colour transform as a clip holds them, converted once when
    // the movie loads rather than on every frame that moves the clip.
    Transform transform;
    ColorXform color;
    std::optional<std::uint16_t> ratio;
    // Name and filters are shared by every change that carries them on, so
    // that a long name moved on many frames is stored once.
    std::shared_ptr<const std::string> name;
    std::uint16_t clipDepth = 0;
    std::shared_ptr<const std::vector<swf::Filter>> filters;
    bool visible = true;

    const std::string& nameText() const { return name ? *name : kNoName; }  // empty when none
    const std::vector<swf::Filter>& filterList() const { return filters ? *filters : kNoFilters; }

    static const std::string kNoName;
    static const std::vector<swf::Filter> kNoFilters;
};

enum class ChangeKind : std::uint8_t {
    Place,   // a new placement at the depth (replaces whatever was there)
    Move,    // same placement, new properties
    Remove,  // the depth empties
};

struct Change {
    ChangeKind kind = ChangeKind::Place;
    Slot slot;  // Remove uses slot.depth only
};

struct FrameDef {
    // From the previous frame to this one (frame 1: from empty), ascending
    // depth, at most one a depth.
    std::vector<Change> changes;
    std::vector<swf::StartSound> sounds;
};

// A timeline: the root (id 0) or a sprite. frames[0] is frame 1; frames past
// the last one shown (a declared count above the shown frames) are not
// stored and show what the last shown frame shows.
struct TimelineDef {
    std::uint16_t id = 0;
    std::vector<FrameDef> frames;
    int declaredFrames = 1;
    int frameCount() const { return declaredFrames; }
    // Frames count from 1 here, as scripts count them.
    const FrameDef& frame(int number) const;
    // The display list of frame `number`, ascending depth, worked out by
    // replaying the changes from frame 1. Returns the changes walked.
    std::size_t displayAt(int number, std::vector<const Slot*>& out) const;
};

struct ButtonDef {
    std::uint16_t id = 0;
    std::vector<swf::ButtonRecord> records;
    std::vector<swf::ButtonCondAction> actions;
    std::optional<swf::DefineButtonSound> sounds;
};

class MovieDef {
public:
    // Reads the dictionary of a parsed movie, which it keeps (shared, not
    // copied). Never fails but for memory: problems that can be played
    // around (a placement of an unknown id, a frame count that disagrees
    // with the ShowFrame tags) go to `warnings`.
    static std::shared_ptr<const MovieDef> load(std::shared_ptr<const swf::Movie> movie,
                                                std::vector<std::string>* warnings = nullptr);
    // The same over a copy of `movie` (tests and fixtures).
    static std::shared_ptr<const MovieDef> load(const swf::Movie& movie, std::vector<std::string>* warnings = nullptr);
    // The same, taking `movie` over. Once the sprites' timelines are read
    // into the dictionary, their own tags (placements, frames, sounds) are
    // let go: nothing reads them again, and they are the largest part of a
    // parsed movie after its shapes. The definitions stay where they are.
    static std::shared_ptr<const MovieDef> load(swf::Movie&& movie, std::vector<std::string>* warnings = nullptr);
    // Not copied: the tables point into the movie it holds.
    MovieDef(const MovieDef&) = delete;
    MovieDef& operator=(const MovieDef&) = delete;

    // The movie read (a sprite's own tags empty when taken over, see load).
    const swf::Movie& source() const { return *source_; }
    const std::shared_ptr<const swf::Movie>& sharedSource() const { return source_; }
    const TimelineDef& root() const { return root_; }
    // Every sprite's timeline, in the order the movie defines them.
    const std::vector<TimelineDef>& sprites() const { return sprites_; }
    double frameRate() const { return source_->frameRate / 256.0; }

    CharacterKind kind(std::uint16_t id) const;
    bool has(std::uint16_t id) const { return kind(id) != CharacterKind::Missing; }
    const TimelineDef* sprite(std::uint16_t id) const;
    const swf::DefineShape* shape(std::uint16_t id) const;
    const ButtonDef* button(std::uint16_t id) const;
    const swf::DefineSound* sound(std::uint16_t id) const;

private:
    MovieDef() = default;

    struct Entry {
        CharacterKind kind = CharacterKind::Missing;
        std::uint32_t index = 0;
    };

    std::shared_ptr<const swf::Movie> source_;
    TimelineDef root_;
    std::vector<Entry> byId_;  // indexed by character id
    std::vector<TimelineDef> sprites_;
    std::vector<const swf::DefineShape*> shapes_;
    std::vector<ButtonDef> buttons_;
    std::vector<const swf::DefineSound*> sounds_;
};

// Doubles for a format matrix (translation stays in twips).
Transform toTransform(const swf::Matrix& m);
// Multipliers (1.0 = unchanged) and additions for a format colour transform.
ColorXform toColorXform(const swf::ColorTransform& ct);
Transform multiply(const Transform& outer, const Transform& inner);  // inner first, then outer
std::optional<Transform> invert(const Transform& m);

}  // namespace kestrimo::player
