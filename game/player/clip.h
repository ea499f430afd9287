// A running instance on the display list: the root, a sprite clip, a shape,
// a button. It holds only what changes while the movie plays (current frame,
// play state, children by depth, name, properties, script state); what it
// shows comes from the immutable MovieDef.
//
// Scripts reach other timelines through it: parent(), root(), child(name)
// (an instance name or a name computed at run time), path("zone.mc"). A
// reference that does not resolve gives the player's null clip, on which
// every operation does nothing, so a bad reference warns once and play goes
// on instead of crashing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "game/player/movie.h"
#include "game/player/render_tree.h"
#include "game/player/script.h"

namespace kestrimo::player {

class Player;

enum class ClipKind : std::uint8_t { Root, Sprite, Shape, Button, Other, Null };
enum class PlayState : std::uint8_t { Playing, Stopped };
enum class Life : std::uint8_t { Alive, Removed };
// Where a clip's transform comes from: the timeline's placements until a
// script sets a property, after which the timeline no longer moves it.
enum class TransformSource : std::uint8_t { Timeline, Script };
enum class ButtonLook : std::uint8_t { Up, Over, Down };

class Clip : public std::enable_shared_from_this<Clip> {
public:
    Clip(Player& player, Clip* parent, ClipKind kind, std::uint16_t characterId);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    // ---- identity and tree ----
    ClipKind kind() const { return kind_; }
    bool exists() const { return kind_ != ClipKind::Null && life_ == Life::Alive; }
    explicit operator bool() const { return exists(); }
    std::uint16_t characterId() const { return characterId_; }
    std::uint16_t depth() const { return depth_; }
    const std::string& name() const { return name_; }
    // Renaming: from now on the clip answers to the new name only.
    void setName(std::string name);
    Player& player() const { return *player_; }

    Clip& parent() const;
    Clip& root() const;
    // A child by instance name (the lowest depth wins when two share a name).
    Clip& child(std::string_view name) const;
    Clip& childAtDepth(std::uint16_t depth) const;
    // Dotted path from this clip: "_root", "_parent" and instance names.
    Clip& path(std::string_view dotted);
    const std::vector<std::shared_ptr<Clip>>& children() const { return children_; }
    // "_root.zone.mc" style target, for messages.
    std::string target() const;

    // ---- timeline (frames count from 1) ----
    int currentFrame() const { return frame_; }
    int totalFrames() const;
    PlayState playState() const { return play_; }
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    void play();
    void stop();

    // ---- properties (pixels, percent, degrees) ----
    double x() const { return tx_ / swf::kTwipsPerPixel; }
    double y() const { return ty_ / swf::kTwipsPerPixel; }
    double xscale() const { return xscale_; }
    double yscale() const { return yscale_; }
    double rotation() const { return rotation_; }
    double alpha() const { return color_.aMult * 100.0; }
    bool visible() const { return visible_; }
    void setX(double px);
    void setY(double px);
    void setXscale(double percent);  // negative mirrors
    void setYscale(double percent);
    void setRotation(double degrees);
    void setAlpha(double percent);
    void setVisible(bool visible);
    void setColor(const ColorXform& color);
    const ColorXform& color() const { return color_; }
    Transform transform() const { return Transform{a_, b_, c_, d_, tx_, ty_}; }
    ButtonLook buttonLook() const { return look_; }
    // Non-zero: a mask over the depths above it up to this one.
    std::uint16_t clipDepth() const { return clipDepth_; }
    const std::vector<swf::Filter>& filters() const { return filters_; }

    // ---- scripts ----
    Script* script() const { return script_.get(); }
    // Checked typed access to this timeline's variables. When the clip has
    // no script of type T (missing clip, other symbol), warns once and
    // returns a scratch T that nothing else reads, so play goes on.
    template <class T>
    T& vars();
    // A function assigned at run time as the clip's enter-frame handler
    // (runs after the symbol's own enter-frame event); empty clears it.
    void setEnterFrame(std::function<void(Clip&)> handler);
    bool hasEnterFrame() const { return static_cast<bool>(onEnterFrame_); }

private:
    friend class Player;
    friend class Stage;

    void warnScratch(const char* type);
    void updateDerived();
    void rebuildMatrix();
    void applySlot(const Slot& slot);

    Player* player_;
    Clip* parent_;
    ClipKind kind_;
    Life life_ = Life::Alive;
    PlayState play_ = PlayState::Playing;
    TransformSource transformSource_ = TransformSource::Timeline;
    ButtonLook look_ = ButtonLook::Up;
    std::uint16_t characterId_;
    std::uint16_t depth_ = 0;
    std::uint16_t clipDepth_ = 0;
    std::uint32_t serial_ = 0;
    int frame_ = 0;
    std::uint64_t bornTick_ = 0;
    std::uint64_t jumpedTick_ = 0;
    std::string name_;
    const TimelineDef* timeline_ = nullptr;
    const ButtonDef* button_ = nullptr;

    double a_ = 1, b_ = 0, c_ = 0, d_ = 1, tx_ = 0, ty_ = 0;
    double xscale_ = 100, yscale_ = 100, rotation_ = 0;
    ColorXform color_;
    std::vector<swf::Filter> filters_;
    bool visible_ = true;

    std::vector<std::shared_ptr<Clip>> children_;  // ascending depth
    std::unique_ptr<Script> script_;
    std::function<void(Clip&)> onEnterFrame_;
};

template <class T>
T& Clip::vars() {
    if (exists()) {
        if (auto* typed = dynamic_cast<T*>(script_.get())) return *typed;
    }
    warnScratch(typeid(T).name());
    static T scratch;
    scratch = T{};
    return scratch;
}

}  // namespace kestrimo::player
