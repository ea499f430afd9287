/*
 * Collects pointers to the root layout and then to the layouts the three areas hold, copying none
 * of them; a lookup by id walks this freshly built list, returns the first match and throws
 * without one.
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

}  // namespace kestrimo::assets
