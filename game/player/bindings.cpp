// The check of bound classes against a movie, before the first tick: what
// every script relies on (its timeline's frames, its placements, the
// children its references name, the classes at their ends) is looked up in
// the movie's timelines, so a movie that lacks it is refused with a message
// naming the timeline and the frame or name, not found out mid-game.
#include <algorithm>
#include <map>
#include <set>

#include "game/player/bindings.h"
#include "game/player/movie.h"
#include "game/player/path_steps.h"
#include "game/player/refs.h"

namespace kestrimo::player {

namespace {

// Id 0 (kRootTimeline) stands for the root in every map below, so it gets its own wording; id 12
// reads "sprite 12".
std::string describe(std::uint16_t timeline) {
    return timeline == Bindings::kRootTimeline ? "the root timeline" : "sprite " + std::to_string(timeline);
}

// Who places what, over every frame of every timeline.
struct MovieIndex {
    // Timeline id, then child name, then the characters placed under that name. It holds a set
    // because one name may go to different characters on different frames, and a path through it
    // must then hold for each of them.
    std::map<std::uint16_t, std::map<std::string, std::set<std::uint16_t>, std::less<>>> named;
    std::map<std::uint16_t, std::set<std::uint16_t>> parents;  // character -> timelines placing it
    std::set<PlacementKey> placements;

    explicit MovieIndex(const MovieDef& movie) {
        // The entries are filed under the timeline's own id, while the checks look the root up as
        // kRootTimeline; the two must agree for the root's children to be found.
        add(movie.root());
        for (const TimelineDef& sprite : movie.sprites()) add(sprite);
    }

    void add(const TimelineDef& timeline) {
        // Every slot a frame shows came with a placement or a move.
        for (const FrameDef& frame : timeline.frames) {
            for (const Change& change : frame.changes) {
                // A removal places nothing, so its slot must not count as a child or a parent
                // link. All other changes are indexed, and the sets absorb the repeats that come
                // when a clip is moved from frame to frame.
                if (change.kind == ChangeKind::Remove) continue;
                const Slot& slot = change.slot;
                // Unnamed placements can't be reached by a path step, but they still count below
                // as parents and as targets of placement handlers.
                if (!slot.nameText().empty()) named[timeline.id][slot.nameText()].insert(slot.characterId);
                parents[slot.characterId].insert(timeline.id);
                placements.insert({timeline.id, slot.depth, slot.characterId});
            }
        }
    }
};

class Checker {
public:
    // Bindings and movie are held by reference and must outlive the checker. The index is built
    // once here, before any check reads it.
    Checker(const Bindings& bindings, const MovieDef& movie) : bindings_(bindings), movie_(movie), index_(movie) {}

    std::vector<std::string> run(const std::map<std::uint16_t, const ScriptClass*>& classes,
                                 const std::vector<std::pair<std::uint16_t, const std::vector<ButtonAction>*>>& buttons,
                                 const std::vector<const PlacementHandlers*>& placements) {
        // Problems are collected instead of stopping at the first, so one run reports on all
        // bindings: classes first, then placements, then buttons.
        for (const auto& [id, cls] : classes) checkClass(id, *cls);
        for (const PlacementHandlers* p : placements) checkPlacement(*p);
        for (const auto& [id, actions] : buttons) checkButton(id, *actions);
        // Moving the member out avoids a copy, and leaves the checker good for a single run.
        return std::move(problems_);
    }

private:
    const ScriptClass* classOf(std::uint16_t timeline) const {
        return timeline == Bindings::kRootTimeline ? bindings_.rootClass() : bindings_.symbolClass(timeline);
    }

    void checkClass(std::uint16_t id, const ScriptClass& cls) {
        const std::string who = cls.name + " (" + describe(id) + ")";
        const TimelineDef* timeline = id == Bindings::kRootTimeline ? &movie_.root() : movie_.sprite(id);
        if (!timeline) {
            problems_.push_back(who + ": the movie has no such sprite (character " + std::to_string(id) + " is " +
                                std::string(toString(movie_.kind(id))) + ")");
            // Without a timeline there are neither frames nor children to compare with, so the
            // remaining checks of this class are skipped.
            return;
        }
        // This reads the declared list and not byFrame, because ScriptClass::of leaves frames
        // below 1 or past its limit out of byFrame. Frames count from 1: with 10 frames, scripts
        // for 1 and 10 pass, and those for 0 and 11 are reported.
        for (const auto& [frame, run] : cls.frameScripts) {
            if (frame >= 1 && frame <= timeline->frameCount()) continue;
            problems_.push_back(who + ": a frame script for frame " + std::to_string(frame) +
                                ", but the timeline has " + std::to_string(timeline->frameCount()) + " frame" +
                                (timeline->frameCount() == 1 ? "" : "s"));
        }
        // References are read from an instance, so one is made just for this check. The factory
        // therefore also runs here, outside any placement, and the instance has to stay alive
        // while its references are walked.
        const std::unique_ptr<Script> prototype = cls.make();
        for (const RefBase* ref : referencesOf(*prototype)) checkReference(id, who, ref->shape());
    }

    // Follows a reference's path over who places what. A step through a
    // name that a script gives at run time ends the check there.
    void checkReference(std::uint16_t from, const std::string& who, const RefShape& ref) {
        // The set holds every timeline the path may have reached so far. It starts with one and
        // grows where a clip has several parents or a name several characters; each later step
        // must work from all of them.
        std::set<std::uint16_t> at = {from};
        // A range with last below first means the reference names no numbered children. Base "a",
        // prefix "p" and range 1 to 3 show as "a.p1..3"; with an empty base, as "p1..3".
        const std::string shown =
            std::string(ref.base) + (ref.last >= ref.first
                                         ? (ref.base.empty() ? "" : ".") + std::string(ref.prefix) +
                                               std::to_string(ref.first) + ".." + std::to_string(ref.last)
                                         : std::string());
        const std::string what = who + ": reference \"" + shown + "\"";
        const bool walked = forEachStep(ref.base, [&](const PathStep& step) {
            switch (step.kind) {
            case PathStep::Kind::Root: at = {Bindings::kRootTimeline}; return true;
            case PathStep::Kind::Stay: return true;
            case PathStep::Kind::Child: return childStep(what, at, std::string(step.name));
            case PathStep::Kind::Parent: break;
            }
            // A clip may stand in several timelines, so going up yields all of them: if the root
            // and sprite 12 both place sprite 7, the parent step from 7 gives {0, 12}. A second
            // parent step then fails, since the root is among them.
            std::set<std::uint16_t> up;
            for (std::uint16_t t : at) {
                if (t == Bindings::kRootTimeline) {
                    problems_.push_back(what + ": the root timeline has no parent");
                    return false;
                }
                if (auto it = index_.parents.find(t); it != index_.parents.end())
                    up.insert(it->second.begin(), it->second.end());
            }
            if (up.empty()) return false;  // never placed: its scripts never run
            at = std::move(up);
            return true;
        });
        if (!walked) return;
        if (ref.last >= ref.first) {
            std::set<std::uint16_t> members;
            for (int n = ref.first; n <= ref.last; ++n) {
                // childStep overwrites the set it is given, so each number starts from a fresh
                // copy of the base. The first number that can't be followed ends the check of the
                // whole reference.
                std::set<std::uint16_t> one = at;
                if (!childStep(what, one, std::string(ref.prefix) + std::to_string(n))) return;
                members.insert(one.begin(), one.end());
            }
            at = std::move(members);
        }
        // A reference without a type asks only that its path exists. With one, every timeline the
        // path may end at must be bound to exactly that class; a derived class does not match.
        if (!ref.type) return;
        for (std::uint16_t t : at) {
            const ScriptClass* bound = classOf(t);
            // The type_info objects are compared, not their addresses, as the language does not
            // promise a single object per type.
            if (bound && *bound->type == *ref.type) continue;
            problems_.push_back(what + ": " + describe(t) + " is " +
                                (bound ? "bound to " + bound->name : std::string("not bound to a class")) + ", not " +
                                className(*ref.type));
        }
    }

    // One step down to the children named `name` of every timeline in `at`.
    // False when the check ends here (a problem, or a name given at run time).
    bool childStep(const std::string& what, std::set<std::uint16_t>& at, const std::string& name) {
        std::set<std::uint16_t> down;
        for (std::uint16_t t : at) {
            const ScriptClass* cls = classOf(t);
            // Tested before the index, so a name the class gives at run time is never reported as
            // missing, and the path beyond it stays unchecked.
            if (cls && std::find(cls->runtimeChildNames.begin(), cls->runtimeChildNames.end(), name) !=
                           cls->runtimeChildNames.end()) {
                return false;
            }
            const auto names = index_.named.find(t);
            const auto ids = names == index_.named.end() ? nullptr : &names->second;
            if (!ids || !ids->count(name)) {
                problems_.push_back(what + ": " + describe(t) + " never places a child named \"" + name + "\"");
                return false;
            }
            const auto& placed = ids->find(name)->second;
            down.insert(placed.begin(), placed.end());
        }
        // Replaced only once every timeline has the child; on failure the caller's set is left as
        // it was.
        at = std::move(down);
        return true;
    }

    void checkPlacement(const PlacementHandlers& p) {
        const std::string who = p.className + " handlers of the placement of character " +
                                std::to_string(p.where.character) + " at depth " + std::to_string(p.where.depth) +
                                " of " + describe(p.where.parent);
        // Parent, depth and character must all match: the same character at another depth of that
        // parent does not count. The class test below runs either way, so one placement can yield
        // two problems.
        if (!index_.placements.count(p.where)) {
            problems_.push_back(who + ": " + describe(p.where.parent) + " never makes that placement");
        }
        const ScriptClass* bound = bindings_.symbolClass(p.where.character);
        if (!bound || *bound->type != *p.type) {
            problems_.push_back(who + ": character " + std::to_string(p.where.character) + " is " +
                                (bound ? "bound to " + bound->name : std::string("not bound to a class")) + ", not " +
                                p.className);
        }
    }

    void checkButton(std::uint16_t id, const std::vector<ButtonAction>& actions) {
        if (movie_.kind(id) != CharacterKind::Button) {
            problems_.push_back("button " + std::to_string(id) + " has actions bound, but the movie's character " +
                                std::to_string(id) + " is " + std::string(toString(movie_.kind(id))));
            return;
        }
        // An action runs on the timeline holding the button, so the class of each timeline that
        // places it matters, not anything bound to the button. With two actions and two holders,
        // up to four problems can come out.
        const auto holders = index_.parents.find(id);
        if (holders == index_.parents.end()) {
            problems_.push_back("button " + std::to_string(id) + " has actions bound, but no timeline places it");
            return;
        }
        for (const ButtonAction& action : actions) {
            for (std::uint16_t t : holders->second) {
                const ScriptClass* bound = classOf(t);
                if (bound && *bound->type == *action.type) continue;
                problems_.push_back("button " + std::to_string(id) + ": its " + action.className + " action runs on " +
                                    describe(t) + ", which is " +
                                    (bound ? "bound to " + bound->name : std::string("not bound to a class")));
            }
        }
    }

    const Bindings& bindings_;
    const MovieDef& movie_;
    MovieIndex index_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> Bindings::check(const MovieDef& movie) const {
    std::map<std::uint16_t, const ScriptClass*> classes;
    if (hasRoot_) classes[kRootTimeline] = &root_;
    for (const auto& [id, cls] : symbols_) {
        // A symbol entry under the root's id would replace the root's class in this map, though
        // classOf takes the root's class from rootClass() alone.
        if (id == kRootTimeline) continue;
        classes[id] = &cls;
    }
    std::vector<std::pair<std::uint16_t, const std::vector<ButtonAction>*>> buttons;
    // Only pointers into the bindings' own maps are gathered, which hold because nothing is bound
    // during this const call.
    for (const auto& [id, actions] : buttons_) buttons.emplace_back(id, &actions);
    std::vector<const PlacementHandlers*> placements;
    for (const auto& [key, p] : placements_) placements.push_back(&p);
    return Checker(*this, movie).run(classes, buttons, placements);
}

}  // namespace kestrimo::player
