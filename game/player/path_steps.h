// The steps of a dotted path ("_parent.zone.mc"), the one rule every walker
// follows: clips looking one up at run time, references resolving theirs,
// and the check of references against a movie when the game is bound.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrimo::player {

struct PathStep {
    enum class Kind : std::uint8_t {
        Root,    // "_root": the root timeline
        Parent,  // "_parent": one up
        Stay,    // "this", or an empty step (a leading, trailing or doubled dot): where it is
        Child,   // an instance name: the child of that name
    };
    Kind kind;
    std::string_view name;  // the instance name of a Child step
};

// Calls `step(PathStep)` for each step of `path` in order while it returns
// true; an empty path has no steps. Returns false when `step` stopped it.
template <class Fn>
bool forEachStep(std::string_view path, Fn&& step) {
    while (!path.empty()) {
        const auto dot = path.find('.');
        const std::string_view text = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        PathStep s{PathStep::Kind::Child, text};
        if (text == "_root")
            s.kind = PathStep::Kind::Root;
        else if (text == "_parent")
            s.kind = PathStep::Kind::Parent;
        else if (text == "this" || text.empty())
            s.kind = PathStep::Kind::Stay;
        if (!step(s)) return false;
    }
    return true;
}

}  // namespace kestrimo::player
