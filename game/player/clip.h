// A running instance on the display list: the root, a sprite clip, a shape,
// a button. It holds only what changes while the movie plays (current frame,
// play state, children by depth, name, properties, script state); what it
// shows comes from the immutable MovieDef.
//
// Scripts reach other timelines through typed references (refs.h); a clip
// also answers parent(), root(), child(name) and path("zone.mc") for names
// known only at run time. A lookup that finds nothing gives the player's null
// clip, on which every operation does nothing, so play goes on instead of
// crashing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "game/player/movie.h"
#include "game/player/render_tree.h"
#include "game/player/script.h"

namespace kestrimo::player {

class ClipHost;
class Player;
struct ScriptClass;
struct PlacementHandlers;

enum class ClipKind : std::uint8_t { Root, Sprite, Shape, Button, Other, Null };
enum class PlayState : std::uint8_t { Playing, Stopped };
enum class Life : std::uint8_t { Alive, Removed };
// Where a clip's transform comes from: the timeline's placements until a
// script sets a property, after which the timeline no longer moves it.
enum class TransformSource : std::uint8_t { Timeline, Script };
enum class ButtonLook : std::uint8_t { Up, Over, Down };

class Clip : public std::enable_shared_from_this<Clip> {
public:
    Clip(ClipHost& host, Clip* parent, ClipKind kind, std::uint16_t characterId);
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

    Clip& parent() const;
    Clip& root() const;
    // A child by instance name (the lowest depth wins when two share a name).
    Clip& child(std::string_view name) const;
    // A child named `prefix` followed by `number` ("b" and 3: "b3"), without
    // building the name.
    Clip& child(std::string_view prefix, int number) const;
    Clip& childAtDepth(std::uint16_t depth) const;
    // Dotted path from this clip: "_root", "_parent", "this" and instance
    // names (path_steps.h).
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
    double xscale() const { return derived().xscale; }
    double yscale() const { return derived().yscale; }
    double rotation() const { return derived().rotation; }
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
    // Non-zero: a mask over the depths above it up to this one.
    std::uint16_t clipDepth() const { return clipDepth_; }
    const std::vector<swf::Filter>& filters() const { return filters_ ? *filters_ : Slot::kNoFilters; }

    // ---- scripts ----
    Script* script() const { return script_.get(); }
    // This timeline's variables when its script is a T, else nullptr.
    template <class T>
    T* scriptAs() const {
        return exists() && script_ && typeOf(*script_) == typeid(T) ? static_cast<T*>(script_.get()) : nullptr;
    }
    // Checked typed access to this timeline's variables. When the clip has
    // no script of class T (a clip that is gone, another symbol), warns once
    // and returns a stand-in T, all 0, that nothing else reads.
    template <class T>
    T& vars();
    // Assigns a member of the clip's own script class as its enter-frame
    // handler at run time (it runs after the symbol's and the placement's
    // enter-frame handlers); nullptr clears it. Warns and does nothing when
    // the clip's script is not a T.
    template <class T>
    void setEnterFrame(void (T::*member)());

private:
    friend class Player;
    friend class RefBase;
    template <class T>
    friend T& standIn(Clip& nullClip);

    Clip& nullClip() const;
    Env* scriptEnv() const;
    void warnNoScript(const std::type_info& wanted);
    void warnNoClip(const char* operation);
    void assignEnterFrame(const std::type_info& type, Handler handler);
    // Scale and rotation as scripts read them, worked out from the matrix
    // only when read (the timeline moves many clips no script reads).
    struct Derived {
        double xscale = 100, yscale = 100, rotation = 0;
    };
    const Derived& derived() const;
    void rebuildMatrix();
    void applySlot(const Slot& slot);
    [[gnu::noinline, gnu::cold]] void takeName(const std::string& name);
    [[gnu::noinline, gnu::cold]] void takeFilters(const std::shared_ptr<const std::vector<swf::Filter>>& filters);

    // ---- the display list, applied by the clip itself (display_list.cpp) ----
    // Puts the clip on `frame` (from 1) and applies it: the frame's own
    // changes, or (`rebuild`, any jump but one frame on) the display list
    // replayed from frame 1. False, and the clip stays where it is, once the
    // tick's display-list budget is spent: a frame is applied whole or not
    // at all.
    bool goToFrame(int frame, bool rebuild);
    void applyChanges(const std::vector<Change>& changes);
    void rebuildTo(const std::vector<const Slot*>& target);
    // Asks the host for a clip for `slot` and puts it in the list at its depth.
    void placeChild(const Slot& slot);
    void dropChild(std::shared_ptr<Clip> child);
    // A new clip's first frame (a sprite) or look (a button).
    void enterFirst();
    // gotoAndStop and gotoAndPlay.
    void jump(int frame, PlayState after);
    void setButtonLook(ButtonLook look);
    // Marks the clip and every clip inside it gone; returns how many of them
    // were alive (the root not counted).
    std::size_t markRemoved();

    ClipHost* host_;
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
    mutable Derived derived_;
    mutable bool derivedStale_ = false;
    ColorXform color_;
    std::shared_ptr<const std::vector<swf::Filter>> filters_;  // shared with the placement
    bool visible_ = true;

    std::vector<std::shared_ptr<Clip>> children_;  // ascending depth
    std::unique_ptr<Script> script_;
    const PlacementHandlers* placement_ = nullptr;  // handlers of this placement, if any
    Handler onEnterFrame_ = nullptr;                // assigned at run time
};

// A fresh T, all 0, on the null clip of `nullClip`'s player: what a
// reference that resolves to nothing reads and writes. A few rotate, so
// that a chain of references through stand-ins never resets one in use.
template <class T>
T& standIn(Clip& nullClip) {
    static_assert(std::is_base_of_v<Script, T>, "stand-ins are of script classes");
    struct Slot {
        alignas(T) unsigned char bytes[sizeof(T)];
        bool made = false;
    };
    static std::array<Slot, 4> pool;
    static unsigned next = 0;
    Slot& slot = pool[next++ % pool.size()];
    T* object = reinterpret_cast<T*>(slot.bytes);
    if (slot.made) std::destroy_at(object);
    std::construct_at(object);
    slot.made = true;
    Script& base = *object;
    base.clip_ = &nullClip;
    base.env_ = nullClip.scriptEnv();
    return *object;
}

template <class T>
T& Clip::vars() {
    if (T* typed = scriptAs<T>()) return *typed;
    warnNoScript(typeid(T));
    return standIn<T>(nullClip());
}

template <class T>
void Clip::setEnterFrame(void (T::*member)()) {
    assignEnterFrame(typeid(T), member ? handler(member) : nullptr);
}

}  // namespace kestrimo::player
