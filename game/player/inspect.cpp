// Reading the player's state from outside: values by path for tools and
// tests, and the render tree for a drawing adapter.
#include <cmath>
#include <cstdio>

#include "game/player/player.h"

namespace kestrimo::player {

std::string formatValue(const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) return "undefined";
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    const double d = std::get<double>(value);
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Whole numbers below 1e15 print in full, so 1234567 gives "1234567"; the rest get 15
    // significant digits, so 0.1 + 0.2 gives "0.3".
    if (d == std::trunc(d) && std::abs(d) < 1e15) {
        char buf[32];
        // Negative zero equals 0 and is swapped for plain zero here, or it would print as "-0".
        std::snprintf(buf, sizeof buf, "%.0f", d == 0 ? 0.0 : d);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

Clip& Player::clipAt(std::string_view path) { return root().path(path); }

namespace {

// An empty result means the name is not built in, and lets read() go on to script fields and child
// clips.
std::optional<Value> property(const Clip& clip, std::string_view name) {
    if (name == "_currentframe") return Value(double(clip.currentFrame()));
    if (name == "_totalframes") return Value(double(clip.totalFrames()));
    if (name == "_x") return Value(clip.x());
    if (name == "_y") return Value(clip.y());
    if (name == "_xscale") return Value(clip.xscale());
    if (name == "_yscale") return Value(clip.yscale());
    if (name == "_rotation") return Value(clip.rotation());
    if (name == "_alpha") return Value(clip.alpha());
    if (name == "_visible") return Value(clip.visible() ? 1.0 : 0.0);
    if (name == "_name") return Value(clip.name());
    if (name == "_target") return Value(clip.target());
    return std::nullopt;
}

}  // namespace

Value Player::read(std::string_view path) {
    // Splits at the last dot: "a.b._x" looks for "_x" on clip "a.b", and a path without a dot
    // leaves the head empty.
    const auto dot = path.rfind('.');
    const std::string_view head = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
    const std::string_view last = dot == std::string_view::npos ? path : path.substr(dot + 1);
    Clip& clip = clipAt(head);
    if (!clip.exists()) return {};
    if (last == "_root" || last == "this") return Value(clip.path(last).target());
    if (last == "_parent") {
        Clip& up = clip.parent();
        return up.exists() ? Value(up.target()) : Value{};
    }
    if (!last.empty() && last[0] == '_') {
        if (auto v = property(clip, last)) return *v;
    }
    // The order settles clashes: a script field hides a child clip of the same name. An underscore
    // name that property() does not know also arrives here.
    if (clip.script()) {
        if (auto v = clip.script()->field(last)) return *v;
    }
    Clip& child = clip.child(last);
    if (child.exists()) return Value(child.target());
    return {};
}

namespace {

// Overwrites every field of `node`. Children are filled in place, so a tree
// built again each tick keeps the vectors it already has instead of
// allocating them anew.
void fill(const Clip& clip, RenderNode& node) {
    // Only shapes pass on a character id; other kinds get 0 and add to the picture through their
    // children.
    node.characterId = clip.kind() == ClipKind::Shape ? clip.characterId() : 0;
    node.depth = clip.depth();
    node.transform = clip.transform();
    node.color = clip.color();
    node.clipDepth = clip.clipDepth();
    node.filters = clip.filters();
    std::size_t shown = 0;
    for (const auto& child : clip.children()) {
        if (!child->visible()) continue;  // invisible clips are not drawn
        // `shown` counts visible children only, so a hidden one leaves no gap: visible, hidden,
        // visible fill nodes 0 and 1.
        if (shown == node.children.size()) node.children.emplace_back();
        fill(*child, node.children[shown++]);
    }
    // Cuts nodes left from an earlier call: with five before and three now, the last two go.
    node.children.resize(shown);
}

}  // namespace

void Player::buildRenderTree(RenderNode& out) const {
    // Without a root the caller's node is reset, so that an earlier tree does not linger in it.
    if (!root_) {
        out = RenderNode{};
        return;
    }
    fill(*root_, out);
}

}  // namespace kestrimo::player
