/*
 * Gathers the timeline structures of the shell, fight and opponent areas and answers lookups over
 * them. The lookups search in the order allLayouts gives, root first, so the first match wins, and
 * they throw when nothing matches.
 */
#include "assets/layouts.h"

#include <stdexcept>
#include <string>

#include "assets/fight/layout.h"
#include "assets/opponents/layout.h"
#include "assets/shell/layout.h"

namespace kestrimo::assets {

std::vector<const TimelineLayout*> allLayouts() {
    std::vector<const TimelineLayout*> all = {&shell::root()};
    for (const auto* area : {&shell::sprites(), &fight::sprites(), &opponents::sprites()})
        for (const TimelineLayout& t : *area) all.push_back(&t);
    return all;
}

const TimelineLayout& layoutOf(std::uint16_t id) {
    for (const TimelineLayout* t : allLayouts())
        if (t->id == id) return *t;
    throw std::out_of_range("no structure for timeline " + std::to_string(id));
}

std::pair<double, double> stagePlace(std::uint16_t id) {
    const TimelineLayout& root = shell::root();
    if (const Placement* p = root.placementOf(id)) return {p->x, p->y};
    for (const TimelineLayout* t : allLayouts()) {
        const Placement* inner = t->placementOf(id);
        const Placement* outer = inner ? root.placementOf(t->id) : nullptr;
        // The outer scale applies to the inner offset only: outer x 100 with scaleX 2 and inner x
        // 30 give 160. Deeper nesting is not followed.
        if (outer) return {outer->x + inner->x * outer->scaleX, outer->y + inner->y * outer->scaleY};
    }
    throw std::out_of_range("no structure places character " + std::to_string(id) + " on the stage");
}

}  // namespace kestrimo::assets
