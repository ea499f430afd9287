/*
 * Lets tools read a script's variables by name through the list that its Var members link
 * themselves into, and gives messages a readable class name.
 */
#include "game/player/script.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "game/player/clip.h"

namespace kestrimo::player {

void Script::stopTimeline() { self().stop(); }

std::optional<Value> Script::field(std::string_view name) const {
    for (const VarBase* v = vars_; v; v = v->next_)
        if (v->name_ == name) return v->read();
    return std::nullopt;
}

std::string className(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Namespaces are noise in a message; template arguments keep theirs.
    const auto bracket = name.find('<');
    // The search runs backwards from the bracket, so "a::B<c::D>" becomes "B<c::D>"; without a
    // bracket it covers the whole name.
    const auto cut = name.rfind("::", bracket);
    if (cut != std::string::npos) name.erase(0, cut + 2);
    return name;
}

}  // namespace kestrimo::player
