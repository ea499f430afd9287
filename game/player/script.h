// C++ scripts bound to the movie's timelines.
//
// A timeline symbol with behaviour gets a class derived from
// TimelineScript<Self>. Its fields are the timeline's own variables
// (zero-initialised: a variable not yet written reads as 0), listed once by
// name in `fields()` so that tools read them by path ("zone.enm.st"). Its
// frame scripts are member functions listed in `frames()` by frame number
// (frames count from 1). It may have `load()` and `enterFrame()` members, the
// symbol's own clip events. Every handler is a plain member function with no
// arguments: it reaches its clip through self(), other timelines through
// references (refs.h) and the rest of the movie's services through env().
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace kestrimo::player {

class Clip;
class Env;
class Player;
class RefBase;
struct ScriptClass;

// A value read by name: undefined, a number or a string.
using Value = std::variant<std::monostate, double, std::string>;

// "undefined", a number the way scripts print it (integers without a
// fraction), or the string itself.
std::string formatValue(const Value& value);

// A class's own name without its namespaces ("Arena"), for messages.
std::string className(const std::type_info& type);

class Script {
public:
    Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script() = default;

    // The clip this script belongs to. Only valid while a handler of the
    // script runs (the player calls handlers only on scripts it placed).
    Clip& self() const { return *clip_; }
    // What a script may use besides clips: random numbers, keys, sounds,
    // trace, the host command, form posts, the tick count.
    Env& env() const { return *env_; }
    // The frame script of a frame that only stops its timeline, as a frame
    // table names it: player::stops.
    void stopTimeline();

    // Fields by name, for tools and path reads. TimelineScript fills them in
    // from the class's field list.
    virtual std::optional<Value> field(std::string_view name) const {
        (void)name;
        return std::nullopt;
    }

private:
    friend class Player;
    friend class RefBase;
    friend class Clip;
    template <class T>
    friend T& standIn(Clip& nullClip);
    friend std::vector<const RefBase*> referencesOf(const Script& script);

    Clip* clip_ = nullptr;
    Env* env_ = nullptr;
    const ScriptClass* class_ = nullptr;
    // The player's display-list version: references compare it with the
    // version they resolved at (see refs.h).
    const std::uint64_t* listVersion_ = nullptr;
    // The references this script declares, newest first (for bind-time checks).
    RefBase* refs_ = nullptr;
};

// The script's own class (a function of its own, so that the operand of
// typeid is a plain reference and not a call to evaluate).
inline const std::type_info& typeOf(const Script& script) { return typeid(script); }

// A handler of any script class, called on the script it belongs to.
using Handler = void (Script::*)();

template <class T>
Handler handler(void (T::*member)()) {
    static_assert(std::is_base_of_v<Script, T>, "handlers are members of script classes");
    return static_cast<Handler>(member);
}

// One named field of a script class.
template <class T>
struct Field {
    std::string_view name;
    std::variant<int T::*, double T::*, std::string T::*> member;
};

// One frame script: the member function that runs when the timeline enters
// `frame` (from 1); player::stops for a frame whose script only stops the
// timeline.
template <class T>
struct FrameScript {
    int frame;
    void (T::*run)();
};
inline constexpr Handler stops = &Script::stopTimeline;

// Base for script classes. `Self` provides
//     static auto fields() { return std::array{Field<Self>{"lv", &Self::lv}, ...}; }
// (a static function, so that the class is complete when it is called).
// Its frame scripts are given where it is bound (Bindings::bindSymbol), or
// by a class of its own as `static auto frames()` returning FrameScripts.
template <class Self>
class TimelineScript : public Script {
public:
    std::optional<Value> field(std::string_view name) const override {
        if constexpr (requires { Self::fields(); }) {
            const auto& self = static_cast<const Self&>(*this);
            for (const auto& f : Self::fields()) {
                if (f.name != name) continue;
                return std::visit(
                    [&](auto member) -> Value {
                        using M = std::remove_cvref_t<decltype(self.*member)>;
                        if constexpr (std::is_same_v<M, std::string>) {
                            return self.*member;
                        } else {
                            return static_cast<double>(self.*member);
                        }
                    },
                    f.member);
            }
        }
        return std::nullopt;
    }
};

}  // namespace kestrimo::player
