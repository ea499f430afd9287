// Typed references from one script to another timeline.
//
// A script declares its references as members, with a path from its own
// clip:
//     Ref<Board> board{this, "_parent"};
//     Ref<Piece> chosen{this, "_parent.chosen"};
//     Ref<> lamp{this, "_root.lamp"};              // any clip, no script needed
//     RefFamily<Piece> p{this, "p", 1, 4};         // children p1 to p4: p[n]
// and uses them as pointers: `board->score += chosen->value;`,
// `lamp->gotoAndPlay(2)`. A reference is resolved at use: the clip it
// found is cached together with the player's display-list version, which
// every placement, removal and renaming bumps, so a use costs a compare
// while the display list stands still, and nothing is kept from a tick in
// which the clip went (removed clips are freed only at the end of a tick,
// after the version has moved on).
//
// A reference to a clip that is not there, or whose script is of another
// class, resolves to nothing: reads give 0 (a stand-in of the class, fresh
// at every use), writes go nowhere, and the first such use of each reference
// warns once, naming the path. `if (ref)` tests without warning.
//
// Paths are fixed text: "_root", "_parent", "this" and instance names,
// joined by dots, followed step by step as every path is (path_steps.h). The game checks every declared path when it binds to a movie (each
// named child must be placed by the timeline it is looked up in, or given
// that name at run time by its script), so a misspelt path stops the game
// from starting instead of warning in the middle of a match.
#pragma once

#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "game/player/clip.h"
#include "game/player/script.h"

namespace kestrimo::player {

// A path of steps: "_root", "_parent", "this" or an instance name, joined by
// dots.
// Only literals: a reference keeps a view of it.
struct Path {
    consteval Path(const char* text) : text(text) {  // NOLINT(google-explicit-constructor)
        std::string_view t(text);
        if (t.empty() || t.front() == '.' || t.back() == '.' || t.find("..") != std::string_view::npos) {
            throw "a path is names joined by single dots";
        }
    }
    std::string_view text;
};

// What a declared reference looks for, for the bind-time check.
struct RefShape {
    std::string_view base;       // path from the script's clip; empty: the clip itself
    std::string_view prefix;     // a family: children named prefix + number of the clip at `base`
    int first = 0, last = -1;    // the family's numbers (last < first: no family)
    const std::type_info* type;  // the script class the target must have; nullptr: any clip
};

class RefBase {
public:
    RefBase(const RefBase&) = delete;
    RefBase& operator=(const RefBase&) = delete;

    RefShape shape() const { return shape_; }

protected:
    RefBase(Script* owner, RefShape shape) : owner_(owner), shape_(shape) {
        next_ = owner->refs_;
        owner->refs_ = this;
    }

    struct Cache {
        std::uint64_t version = 0;  // 0: never resolved (the player's version starts at 1)
        Clip* clip = nullptr;       // nullptr: resolved to nothing
        Script* script = nullptr;
    };

    // The cached target when the display list has not changed since.
    bool fresh(const Cache& cache) const { return owner_->listVersion_ && cache.version == *owner_->listVersion_; }
    // Resolves `cache` again. `number` picks a family member.
    void resolve(Cache& cache, int number) const;
    // Warns once per reference (and once per message for the whole player).
    void warnUnresolved(int number);
    Clip& nullClip() const;

    Script* owner_;
    RefShape shape_;
    bool warned_ = false;

private:
    friend std::vector<const RefBase*> referencesOf(const Script& script);
    RefBase* next_ = nullptr;
};

// The references `script` declares, for checks.
std::vector<const RefBase*> referencesOf(const Script& script);

// What Ref<T> and Ref<> share: one path and the clip it found.
class PathRef : public RefBase {
public:
    // The target's clip (the null clip when the path resolves to nothing).
    Clip& clip() {
        const Cache& c = current();
        if (c.clip) [[likely]]
            return *c.clip;
        warnUnresolved(0);
        return nullClip();
    }
    // Whether the path resolves now; never warns.
    explicit operator bool() const { return current().clip != nullptr; }

protected:
    PathRef(Script* owner, Path path, const std::type_info* type) : RefBase(owner, {path.text, {}, 0, -1, type}) {}
    const Cache& current() const {
        if (!fresh(cache_)) resolve(cache_, 0);
        return cache_;
    }

private:
    mutable Cache cache_;
};

// A reference to the clip at a path whose script is a T; Ref<> for any clip.
template <class T = void>
class Ref : public PathRef {
public:
    Ref(Script* owner, Path path) : PathRef(owner, path, &typeid(T)) {}

    // The target's variables, or a fresh stand-in (all 0) when the path
    // resolves to nothing.
    T* operator->() { return &**this; }
    T& operator*() {
        const Cache& c = current();
        if (c.clip) [[likely]]
            return *static_cast<T*>(c.script);
        warnUnresolved(0);
        return standIn<T>(nullClip());
    }
    // The target, or nullptr; never warns.
    T* get() const { return static_cast<T*>(current().script); }
};

template <>
class Ref<void> : public PathRef {
public:
    Ref(Script* owner, Path path) : PathRef(owner, path, nullptr) {}
    Clip* operator->() { return &clip(); }
    Clip& operator*() { return clip(); }
};

// Children named prefix + number (b0 to b5, e1 to e4) of the clip at a path
// (the script's own clip when no path is given), reached by number:
// `digits[k]->gotoAndStop(d + 1)`. A number outside first..last resolves to
// nothing. Each member is cached on its own; no name is built at use.
template <class T = void>
class RefFamily : public RefBase {
public:
    RefFamily(Script* owner, std::string_view prefix, int first, int last)
        : RefFamily(owner, std::string_view{}, prefix, first, last) {}
    RefFamily(Script* owner, Path base, std::string_view prefix, int first, int last)
        : RefFamily(owner, base.text, prefix, first, last) {}

    // T* for a script class, Clip* for RefFamily<>.
    auto operator[](int number) {
        Cache* cache = slot(number);
        if (cache && !fresh(*cache)) resolve(*cache, number);
        if (cache && cache->clip) [[likely]] {
            if constexpr (std::is_void_v<T>)
                return cache->clip;
            else
                return static_cast<T*>(cache->script);
        }
        warnUnresolved(number);
        if constexpr (std::is_void_v<T>)
            return &nullClip();
        else
            return &standIn<T>(nullClip());
    }
    bool has(int number) const {
        Cache* cache = slot(number);
        if (!cache) return false;
        if (!fresh(*cache)) resolve(*cache, number);
        return cache->clip != nullptr;
    }

private:
    RefFamily(Script* owner, std::string_view base, std::string_view prefix, int first, int last)
        : RefBase(owner, {base, prefix, first, last, std::is_void_v<T> ? nullptr : &typeid(T)}),
          caches_(last >= first ? static_cast<std::size_t>(last - first + 1) : 0) {}

    Cache* slot(int number) const {
        if (number < shape_.first || number > shape_.last) return nullptr;
        return &caches_[static_cast<std::size_t>(number - shape_.first)];
    }
    mutable std::vector<Cache> caches_;
};

}  // namespace kestrimo::player
