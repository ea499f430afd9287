// C++ scripts bound to the movie's timelines. A timeline symbol with
// behaviour gets a class derived from Script: its fields are the timeline's
// own variables (zero-initialised, since a variable not yet written reads as
// 0), its frame scripts are keyed by frame number, and it has load and
// enter-frame events. Each class lists its fields by name so that tools can
// read them by path ("zone.enm.st").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrimo::player {

class Clip;

// A value read by name: undefined, a number or a string.
using Value = std::variant<std::monostate, double, std::string>;

// "undefined", a number the way scripts print it (integers without a
// fraction), or the string itself.
std::string formatValue(const Value& value);

class Script {
public:
    virtual ~Script() = default;

    // Runs once when the clip is placed, before its first enter-frame handler.
    virtual void load(Clip& self) { (void)self; }
    // Runs once every tick while the clip is on the display list.
    virtual void enterFrame(Clip& self) { (void)self; }
    // The script of frame `frame` (frames count from 1), run when the clip
    // enters that frame, with that frame's clips present.
    virtual void frame(Clip& self, int frame) {
        (void)self;
        (void)frame;
    }

    // Fields by name, for tools and path reads. Filled in by ScriptFields.
    virtual std::optional<Value> field(std::string_view name) const {
        (void)name;
        return std::nullopt;
    }
    virtual bool setField(std::string_view name, const Value& value) {
        (void)name;
        (void)value;
        return false;
    }
    virtual std::vector<std::string_view> fieldNames() const { return {}; }
};

// One named field of a script class.
template <class T>
struct Field {
    std::string_view name;
    std::variant<int T::*, double T::*, std::string T::*> member;
};

// Base for script classes with fields. `Derived` provides
//     static auto fields() { return std::array{Field<Derived>{"lv", &Derived::lv}, ...}; }
// (a static function, so that the class is complete when it is called).
template <class Derived>
class ScriptFields : public Script {
public:
    std::optional<Value> field(std::string_view name) const override {
        const auto& self = static_cast<const Derived&>(*this);
        for (const auto& f : Derived::fields()) {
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
        return std::nullopt;
    }

    bool setField(std::string_view name, const Value& value) override {
        auto& self = static_cast<Derived&>(*this);
        for (const auto& f : Derived::fields()) {
            if (f.name != name) continue;
            return std::visit(
                [&](auto member) -> bool {
                    using M = std::remove_cvref_t<decltype(self.*member)>;
                    if constexpr (std::is_same_v<M, std::string>) {
                        if (auto* s = std::get_if<std::string>(&value)) self.*member = *s;
                        else if (auto* d = std::get_if<double>(&value))
                            self.*member = formatValue(*d);
                        else return false;
                    } else {
                        auto* d = std::get_if<double>(&value);
                        if (!d) return false;
                        self.*member = static_cast<M>(*d);
                    }
                    return true;
                },
                f.member);
        }
        return false;
    }

    std::vector<std::string_view> fieldNames() const override {
        std::vector<std::string_view> out;
        for (const auto& f : Derived::fields()) out.push_back(f.name);
        return out;
    }
};

}  // namespace kestrimo::player
