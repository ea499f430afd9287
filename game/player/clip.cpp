/*
 * Keeps one display-list instance's place in the tree, its properties and its script hookup, with
 * the 2x3 matrix as the stored truth. Lookups walk parent_ and children_ and fall back to the
 * host's null clip, so their results can be chained without a test. Properties have two writers,
 * applySlot() for the timeline and the setters for scripts, and transformSource_ decides between
 * them. Percent and degrees live in derived_, a cache filled from the matrix on demand and written
 * back through rebuildMatrix().
 */
#include "game/player/clip.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "game/player/clip_host.h"
#include "game/player/path_steps.h"

namespace kestrimo::player {

Clip::Clip(ClipHost& host, Clip* parent, ClipKind kind, std::uint16_t characterId)
    : host_(&host), parent_(parent), kind_(kind), characterId_(characterId) {
    if (kind == ClipKind::Null) life_ = Life::Removed;
}

void Clip::setName(std::string name) {
    if (!exists()) return;
    name_ = std::move(name);
    host_->renamed();
}

Clip& Clip::nullClip() const { return host_->nullClip(); }

Env* Clip::scriptEnv() const { return &host_->env(); }

// A removed clip answers the null clip even while parent_ is still set, and so does a clip with no
// parent.
Clip& Clip::parent() const {
    if (exists() && parent_) return *parent_;
    return host_->nullClip();
}

Clip& Clip::root() const { return host_->root(); }

Clip& Clip::child(std::string_view name) const {
    if (exists()) {
        for (const auto& c : children_) {
            if (c->name_ == name) return *c;
        }
    }
    return host_->nullClip();
}

Clip& Clip::child(std::string_view prefix, int number) const {
    if (exists()) {
        char digits[12];
        // Twelve characters hold the longest 32-bit int, sign included, so the conversion cannot
        // run out of room.
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
        const std::string_view suffix(digits, static_cast<std::size_t>(end - digits));
        const std::size_t length = prefix.size() + suffix.size();
        // Names are short: compared in place, the last character (the one
        // that tells "b1" from "b2") first.
        for (const auto& c : children_) {
            const std::string& n = c->name_;
            // The suffix has at least one digit, so equal lengths also mean n is not empty and
            // back() is valid. For "b" and 12, "b13" is dropped here and "c12" by the prefix loop;
            // "b12" takes k to 3, the full length.
            if (n.size() != length || n.back() != suffix.back()) continue;
            std::size_t k = 0;
            while (k < prefix.size() && n[k] == prefix[k]) ++k;
            if (k < prefix.size()) continue;
            while (k < length && n[k] == suffix[k - prefix.size()]) ++k;
            if (k == length) return *c;
        }
    }
    return host_->nullClip();
}

Clip& Clip::childAtDepth(std::uint16_t depth) const {
    if (exists()) {
        for (const auto& c : children_) {
            if (c->depth_ == depth) return *c;
        }
    }
    return host_->nullClip();
}

Clip& Clip::path(std::string_view dotted) {
    Clip* at = this;
    const bool found = forEachStep(dotted, [&at](const PathStep& step) {
        switch (step.kind) {
        case PathStep::Kind::Root: at = &at->root(); break;
        case PathStep::Kind::Parent: at = &at->parent(); break;
        // Returns before the exists() test, so this step succeeds even on a clip that is gone.
        case PathStep::Kind::Stay: return true;
        case PathStep::Kind::Child: at = &at->child(step.name); break;
        }
        return at->exists();
    });
    return found ? *at : host_->nullClip();
}

// Reads parent_ rather than parent(), so a removed clip can still give its path in a warning.
std::string Clip::target() const {
    if (kind_ == ClipKind::Null) return "undefined";
    if (kind_ == ClipKind::Root || !parent_) return "_root";
    return parent_->target() + "." + name_;
}

int Clip::totalFrames() const { return timeline_ ? timeline_->frameCount() : 1; }

void Clip::gotoAndStop(int frame) {
    if (!exists()) return warnNoClip("gotoAndStop");
    jump(frame, PlayState::Stopped);
}

void Clip::gotoAndPlay(int frame) {
    if (!exists()) return warnNoClip("gotoAndPlay");
    jump(frame, PlayState::Playing);
}

void Clip::play() {
    if (!exists()) return warnNoClip("play");
    play_ = PlayState::Playing;
}

void Clip::stop() {
    if (!exists()) return warnNoClip("stop");
    play_ = PlayState::Stopped;
}

// Scale in percent and rotation in degrees, read back from the matrix the
// way the timeline's placements set it. A mirrored matrix (negative
// determinant) reads as a negative horizontal scale, so that a clip flipped
// with _xscale = -130 reads back -130.
const Clip::Derived& Clip::derived() const {
    if (!derivedStale_) return derived_;
    derivedStale_ = false;
    const double sx = std::hypot(a_, b_);
    const double sy = std::hypot(c_, d_);
    const double det = a_ * d_ - b_ * c_;
    if (det < 0) {
        derived_.xscale = -sx * 100.0;
        // Negating both arguments turns the angle by half a circle, which makes up for the
        // negative xscale. With a = -1.3, b = 0, d = 1 this gives -130 and 0 degrees; atan2(b, a)
        // would give 180.
        derived_.rotation = std::atan2(-b_, -a_) * 180.0 / std::numbers::pi;
    } else {
        derived_.xscale = sx * 100.0;
        derived_.rotation = std::atan2(b_, a_) * 180.0 / std::numbers::pi;
    }
    derived_.yscale = sy * 100.0;
    return derived_;
}

// Needs all three derived_ values current. Scale 200 by 100 at 90 degrees gives about a = 0, b =
// 2, c = -1, d = 0; skew is not carried over. The cache stays valid, so a script reads back what
// it set: a yscale of -100 worked out again from the matrix would come back as a negative xscale
// and a half turn.
void Clip::rebuildMatrix() {
    const double r = derived_.rotation * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    const double sx = derived_.xscale / 100.0, sy = derived_.yscale / 100.0;
    a_ = sx * cs;
    b_ = sx * sn;
    c_ = -sy * sn;
    d_ = sy * cs;
    transformSource_ = TransformSource::Script;
}

void Clip::setX(double px) {
    if (!exists()) return;
    // Translation plays no part in derived_, so the cache needs no refresh.
    tx_ = px * swf::kTwipsPerPixel;
    transformSource_ = TransformSource::Script;
}

void Clip::setY(double px) {
    if (!exists()) return;
    ty_ = px * swf::kTwipsPerPixel;
    transformSource_ = TransformSource::Script;
}

// derived() has to run before the assignment: a stale cache would supply old values for the other
// two, and a later refresh would overwrite the new one.
void Clip::setXscale(double percent) {
    if (!exists()) return;
    derived();  // the other two, as they stand
    derived_.xscale = percent;
    rebuildMatrix();
}

void Clip::setYscale(double percent) {
    if (!exists()) return;
    derived();
    derived_.yscale = percent;
    rebuildMatrix();
}

void Clip::setRotation(double degrees) {
    if (!exists()) return;
    // Kept in -180..180 as scripts read it back.
    double r = std::fmod(degrees, 360.0);
    // 270 becomes -90 and -270 becomes 90, while 180 and -180 both stay as they are.
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    derived();
    derived_.rotation = r;
    rebuildMatrix();
}

void Clip::setAlpha(double percent) {
    if (!exists()) return;
    color_.aMult = percent / 100.0;
    // One flag covers matrix, colour and visibility, so setting alpha alone also ends the
    // timeline's moves.
    transformSource_ = TransformSource::Script;
}

void Clip::setVisible(bool visible) {
    // Leaves transformSource_ alone, so the next placement applied can still change visibility
    // unless another setter has claimed the clip.
    if (exists()) visible_ = visible;
}

void Clip::setColor(const ColorXform& color) {
    if (!exists()) return;
    color_ = color;
    transformSource_ = TransformSource::Script;
}

void Clip::assignEnterFrame(const std::type_info& type, Handler handler) {
    if (!exists()) return warnNoClip("an enter-frame handler");
    // The class must match exactly, a derived one being refused too. Clearing with a null handler
    // passes the same test.
    if (!script_ || typeOf(*script_) != type) {
        host_->warnOnce("an enter-frame handler of class " + className(type) + " was not assigned to " + target() +
                        ", whose script is " + (script_ ? "a " + className(typeOf(*script_)) : std::string("missing")));
        return;
    }
    onEnterFrame_ = handler;
}

void Clip::warnNoScript(const std::type_info& wanted) {
    std::string message = "the variables of a " + className(wanted) + " were asked of ";
    if (!exists())
        message += kind_ == ClipKind::Null ? "a clip that was not found" : target() + ", which is gone";
    else if (!script_)
        message += target() + ", which has no script";
    else
        message += target() + ", which is a " + className(typeOf(*script_));
    host_->warnOnce(message);
}

void Clip::warnNoClip(const char* operation) {
    host_->warnOnce(
        std::string(operation) + " on " +
        (kind_ == ClipKind::Null ? std::string("a clip that was not found") : target() + ", which is gone"));
}

// Takes the timeline's placement of this clip, unless a script has since set
// its properties (then the timeline no longer moves it). Called for most
// clips on most ticks, so it only copies what the movie prepared; names and
// filters, which rarely change, are set out of line.
void Clip::applySlot(const Slot& slot) {
    // Compared before serial_ is updated below: the same serial keeps a name set by a script, a
    // new one takes the placement's name.
    if (slot.name && (name_.empty() || serial_ != slot.serial)) takeName(*slot.name);
    serial_ = slot.serial;
    clipDepth_ = slot.clipDepth;
    // Compares pointers, not contents. Name, mask depth and filters follow the timeline even after
    // a script has claimed the transform.
    if (filters_ != slot.filters) takeFilters(slot.filters);
    if (transformSource_ == TransformSource::Script) return;
    a_ = slot.transform.a;
    b_ = slot.transform.b;
    c_ = slot.transform.c;
    d_ = slot.transform.d;
    tx_ = slot.transform.tx;
    ty_ = slot.transform.ty;
    // Scale and rotation are worked out only if something reads them.
    derivedStale_ = true;
    color_ = slot.color;
    visible_ = slot.visible;
}

// An empty name keeps the generated name of an unnamed clip.
void Clip::takeName(const std::string& name) {
    if (!name.empty()) name_ = name;
}

void Clip::takeFilters(const std::shared_ptr<const std::vector<swf::Filter>>& filters) { filters_ = filters; }

}  // namespace kestrimo::player
