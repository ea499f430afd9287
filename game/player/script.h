// C++ scripts bound to the movie's timelines.
//
// A timeline symbol with behaviour gets a class derived from
// TimelineScript<Self>. Its variables are Var members, each named once where
// it is declared (`Var<int> lv{this, "lv"};`), zero-initialised (a variable
// not yet written reads as 0), so that tools read them by path
// ("zone.enm.st"). Its frame scripts are member functions given by frame
// number where the class is bound (bindings.h; frames count from 1). It may
// have `load()` and `enterFrame()` members, the symbol's own clip events.
// Every handler is a plain member function with no arguments: it reaches its
// clip through self(), other timelines through references (refs.h) and the
// rest of the movie's services through env().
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
class VarBase;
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

    // A variable by name, for tools and path reads; nullopt when the class
    // has none of that name.
    std::optional<Value> field(std::string_view name) const;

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
    friend class VarBase;
    // Its variables, newest first.
    const VarBase* vars_ = nullptr;
};

// What every variable shares: its name and how to read it as a Value.
class VarBase {
public:
    VarBase(const VarBase&) = delete;
    std::string_view name() const { return name_; }
    Value read() const { return read_(*this); }

protected:
    VarBase(Script* owner, std::string_view name, Value (*read)(const VarBase&)) : name_(name), read_(read) {
        next_ = owner->vars_;
        owner->vars_ = this;
    }
    ~VarBase() = default;

private:
    friend class Script;
    std::string_view name_;
    Value (*read_)(const VarBase&);
    const VarBase* next_ = nullptr;
};

// A variable of a timeline, of type int, double or std::string, named once
// where it is declared:
//     Var<int> lv{this, "lv"};       // level
// It reads and writes as its value does (`lv += 1`, `lv == 5`, an `int&`
// of it); value() where a second conversion is wanted (a string as a
// string_view). 0 (or empty) until written. Only a literal names it: the
// variable keeps a view of the name.
template <class T>
class Var final : public VarBase {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, std::string>,
                  "a timeline's variables are numbers or strings");

public:
    Var(Script* owner, std::string_view name) : VarBase(owner, name, &readAs) {}
    Var& operator=(const T& value) {
        value_ = value;
        return *this;
    }
    Var& operator=(const Var& other) {
        value_ = other.value_;
        return *this;
    }
    operator T&() { return value_; }              // NOLINT(google-explicit-constructor)
    operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
    T& value() { return value_; }
    const T& value() const { return value_; }

    Var& operator+=(const T& d) {
        value_ += d;
        return *this;
    }
    Var& operator-=(const T& d) requires std::is_arithmetic_v<T> {
        value_ -= d;
        return *this;
    }
    Var& operator++() requires std::is_arithmetic_v<T> {
        ++value_;
        return *this;
    }
    Var& operator--() requires std::is_arithmetic_v<T> {
        --value_;
        return *this;
    }
    T operator++(int) requires std::is_arithmetic_v<T> { return value_++; }
    T operator--(int) requires std::is_arithmetic_v<T> { return value_--; }
    // Numbers compare as numbers do; a string's comparison is a template,
    // which finds no conversion, so it has its own.
    friend bool operator==(const Var& a, std::string_view b) requires std::is_same_v<T, std::string> {
        return a.value_ == b;
    }

private:
    static Value readAs(const VarBase& base) {
        const T& v = static_cast<const Var&>(base).value_;
        if constexpr (std::is_same_v<T, std::string>)
            return v;
        else
            return static_cast<double>(v);
    }
    T value_{};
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

// One frame script: the member function that runs when the timeline enters
// `frame` (from 1); player::stops for a frame whose script only stops the
// timeline.
template <class T>
struct FrameScript {
    int frame;
    void (T::*run)();
};
inline constexpr Handler stops = &Script::stopTimeline;

// Base for script classes: `Self` is the class itself. Its frame scripts
// are given where it is bound (Bindings::bindSymbol), or by the class as
// `static auto frames()` returning FrameScripts.
template <class Self>
class TimelineScript : public Script {};

}  // namespace kestrimo::player
