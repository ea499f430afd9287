// Small helpers that assemble timelines: placements in stage pixels, frames
// of control tags, sprites, and the dictionary the builder fills in order.
#pragma once

#include <QString>

#include <cstdint>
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
};

swf::Matrix placementMatrix(double x, double y, double scaleX = 1, double scaleY = 1);
swf::PlaceObject place(const Placement& p);
// Moves what stands at `depth` to a new place and scale (no new instance).
swf::PlaceObject moveTo(std::uint16_t depth, double x, double y, double scaleX = 1, double scaleY = 1,
                        std::optional<swf::ColorTransform> color = {});
swf::RemoveObject2 removeAt(std::uint16_t depth);

// Colour transform: each channel times mult/256 plus add.
swf::ColorTransform tint(int mult, int add);
swf::ColorTransform tint(int multR, int multG, int multB, int addR, int addG, int addB);
swf::ColorTransform alpha(int multA);

// A sprite of the given frames; each frame gets its ShowFrame, the sprite its End.
swf::DefineSprite sprite(std::uint16_t id, const std::vector<Frame>& frames);
// A sprite of `count` frames that shows `shapeId` at its origin throughout.
swf::DefineSprite stillSprite(std::uint16_t id, std::uint16_t shapeId, int count = 1);

// Everything the builder defines, in file order, and the ids of art that
// game code never addresses (numbered well above the bound ones).
class Dictionary {
public:
    explicit Dictionary(QString artDir) : artDir_(std::move(artDir)) {}
    QString artFile(const QString& name) const { return artDir_ + QLatin1Char('/') + name; }
    std::uint16_t newId() { return nextId_++; }
    void add(swf::Tag tag) { tags_.push_back(std::move(tag)); }
    std::vector<swf::Tag>& tags() { return tags_; }

private:
    QString artDir_;
    std::uint16_t nextId_ = 1000;
    std::vector<swf::Tag> tags_;
};

}  // namespace kestrimo::assets
