// Tiny movies built as plain data for the player's tests, and a script that
// records what ran, tick by tick.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/player/player.h"
#include "game/player/refs.h"
#include "game/player/swf/types.h"

namespace kestrimo::player::test {

using Frames = std::vector<std::vector<swf::Tag>>;

inline swf::Matrix at(double xPx, double yPx) {
    swf::Matrix m;
    m.translateX = static_cast<std::int32_t>(xPx * swf::kTwipsPerPixel);
    m.translateY = static_cast<std::int32_t>(yPx * swf::kTwipsPerPixel);
    return m;
}

inline swf::Tag place(std::uint16_t depth, std::uint16_t id, std::string name = {}, double xPx = 0, double yPx = 0) {
    swf::PlaceObject p;
    p.depth = depth;
    p.characterId = id;
    p.matrix = at(xPx, yPx);
    if (!name.empty()) p.name = std::move(name);
    return p;
}

inline swf::Tag moveTo(std::uint16_t depth, double xPx, double yPx) {
    swf::PlaceObject p;
    p.move = true;
    p.depth = depth;
    p.matrix = at(xPx, yPx);
    return p;
}

inline swf::Tag removeAt(std::uint16_t depth) { return swf::RemoveObject2{depth}; }

inline swf::Tag startSound(std::uint16_t id, swf::SoundInfo info = {}) { return swf::StartSound{id, info}; }

// A filled rectangle in pixels.
inline swf::Tag rectShape(std::uint16_t id, double x, double y, double w, double h) {
    const auto tw = [](double px) { return static_cast<std::int32_t>(px * swf::kTwipsPerPixel); };
    swf::DefineShape s;
    s.id = id;
    s.version = 1;
    s.bounds = {tw(x), tw(x + w), tw(y), tw(y + h)};
    swf::FillStyle fill;
    fill.color = {200, 40, 40, 255};
    s.styles.fills.push_back(fill);
    swf::StyleChange start;
    start.moveX = tw(x);
    start.moveY = tw(y);
    start.fill1 = 1;
    s.records = {start, swf::StraightEdge{tw(w), 0}, swf::StraightEdge{0, tw(h)}, swf::StraightEdge{-tw(w), 0},
                 swf::StraightEdge{0, -tw(h)}};
    return s;
}

inline std::vector<swf::Tag> framesToTags(const Frames& frames) {
    std::vector<swf::Tag> tags;
    for (const auto& frame : frames) {
        for (const auto& tag : frame) tags.push_back(tag);
        tags.push_back(swf::ShowFrame{});
    }
    tags.push_back(swf::End{});
    return tags;
}

inline swf::Tag sprite(std::uint16_t id, const Frames& frames) {
    swf::DefineSprite s;
    s.id = id;
    s.frameCount = static_cast<std::uint16_t>(frames.size());
    s.tags = framesToTags(frames);
    return s;
}

// A button whose up, over and down looks are three different shapes and
// whose hit area is `hitShape`.
inline swf::Tag button(std::uint16_t id, std::uint16_t upShape, std::uint16_t overShape, std::uint16_t downShape,
                       std::uint16_t hitShape) {
    swf::DefineButton2 b;
    b.id = id;
    auto record = [](std::uint8_t states, std::uint16_t shape, std::uint16_t depth) {
        swf::ButtonRecord r;
        r.states = states;
        r.characterId = shape;
        r.depth = depth;
        return r;
    };
    b.records = {record(swf::kButtonUp, upShape, 1), record(swf::kButtonOver, overShape, 2),
                 record(swf::kButtonDown, downShape, 3), record(swf::kButtonHitTest, hitShape, 4)};
    return b;
}

inline swf::Movie movie(std::vector<swf::Tag> definitions, const Frames& rootFrames) {
    swf::Movie m;
    m.frameSize = {0, 640 * swf::kTwipsPerPixel, 0, 480 * swf::kTwipsPerPixel};
    m.frameCount = static_cast<std::uint16_t>(rootFrames.size());
    m.tags = std::move(definitions);
    for (auto& tag : framesToTags(rootFrames)) m.tags.push_back(std::move(tag));
    return m;
}

// What ran, one line each: "<tick> <clip name> <event>".
struct Trace {
    explicit Trace(Player* p = nullptr) : player(p) {}
    Player* player;
    std::vector<std::string> lines;
    void add(const Clip& clip, const std::string& event) {
        const std::string who = clip.kind() == ClipKind::Root ? "root" : clip.name();
        lines.push_back(std::to_string(player->tickCount()) + " " + who + " " + event);
    }
    // The lines of one tick, and clears them.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

// A script that records its events and runs optional code for each. Every
// frame up to kTracedFrames has a frame script.
class Traced : public TimelineScript<Traced> {
public:
    static constexpr int kTracedFrames = 16;

    Var<int> v{this, "v"};
    Var<double> w{this, "w"};
    Var<std::string> s{this, "s"};
    static auto frames() {
        std::array<FrameScript<Traced>, kTracedFrames> all{};
        for (int f = 0; f < kTracedFrames; ++f) all[f] = {f + 1, &Traced::frameScript};
        return all;
    }

    Trace* trace = nullptr;
    bool traceEnter = true;
    std::function<void(Clip&)> onLoad, onEnter, onAssigned, onButton;
    std::map<int, std::function<void(Clip&)>> onFrame;

    void load() {
        trace->add(self(), "load");
        if (onLoad) onLoad(self());
    }
    void enterFrame() {
        if (traceEnter) trace->add(self(), "enter");
        if (onEnter) onEnter(self());
    }
    void frameScript() {
        const int number = self().currentFrame();
        trace->add(self(), "frame" + std::to_string(number));
        if (auto it = onFrame.find(number); it != onFrame.end()) it->second(self());
    }
    // Placement handlers and one to assign at run time.
    void placementLoad() { trace->add(self(), "placement load"); }
    void placementEnter() { trace->add(self(), "placement enter"); }
    void assigned() {
        trace->add(self(), "assigned");
        if (onAssigned) onAssigned(self());
    }
    // A button action, run on the timeline that holds the button.
    void button() {
        if (onButton) onButton(self());
    }
};

// A factory for Traced with set-up code applied to each new instance.
inline std::function<std::unique_ptr<Traced>()> traced(Trace& trace, std::function<void(Traced&)> setup = {},
                                                       bool traceEnter = true) {
    return [&trace, setup, traceEnter] {
        auto s = std::make_unique<Traced>();
        s->trace = &trace;
        s->traceEnter = traceEnter;
        if (setup) setup(*s);
        return s;
    };
}

using Lines = std::vector<std::string>;

// A player on a fixture movie with a trace its Traced scripts write to.
struct Session {
    Trace trace;
    std::unique_ptr<Player> player;
    explicit Session(const swf::Movie& m) {
        player = std::make_unique<Player>(MovieDef::load(m));
        trace.player = player.get();
    }
    Lines tick() {
        player->tick();
        return trace.take();
    }
    std::string read(std::string_view path) { return formatValue(player->read(path)); }
};

}  // namespace kestrimo::player::test
