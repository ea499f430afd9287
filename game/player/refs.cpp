/*
 * Looks up what a declared reference points at and words the warning when nothing fits. The
 * accessors in the header call resolve() when their cached version is out of date, and
 * warnUnresolved() if the cache still holds no clip.
 */
#include "game/player/refs.h"

#include "game/player/clip_host.h"

namespace kestrimo::player {

std::vector<const RefBase*> referencesOf(const Script& script) {
    std::vector<const RefBase*> out;
    // Each reference links itself in at the head, so the walk meets the newest first.
    for (const RefBase* r = script.refs_; r; r = r->next_) out.push_back(r);
    return {out.rbegin(), out.rend()};  // in declaration order
}

Clip& RefBase::nullClip() const { return owner_->clip_->nullClip(); }

void RefBase::resolve(Cache& cache, int number) const {
    cache = Cache{};
    Clip* origin = owner_->clip_;
    if (!origin || !owner_->listVersion_) return;  // a stand-in: never resolves
    // Stamped before the lookup, so a failure is cached too and not retried until the display list
    // changes.
    cache.version = *owner_->listVersion_;
    Clip* at = &origin->path(shape_.base);
    if (shape_.last >= shape_.first) at = &at->child(shape_.prefix, number);
    if (!at->exists()) return;
    if (shape_.type) {
        Script* script = at->script_.get();
        // The class must match exactly, not by inheritance; the accessors' static_cast relies on
        // this.
        if (!script || typeOf(*script) != *shape_.type) return;
        cache.script = script;
    }
    cache.clip = at;
}

void RefBase::warnUnresolved(int number) {
    Clip* origin = owner_->clip_;
    // A stand-in's own references: the use that made the stand-in warned.
    if (warned_ || !origin || !origin->exists()) return;
    // One flag serves a whole family: after p[5] has warned, p[6] stays silent.
    warned_ = true;
    std::string path(shape_.base);
    if (shape_.last >= shape_.first) {
        if (!path.empty()) path += '.';
        // Base "_parent", prefix "b" and number 3 give "_parent.b3".
        path += std::string(shape_.prefix) + std::to_string(number);
    }
    std::string message = "reference \"" + path + "\" of " + origin->target() + " (" + className(typeOf(*owner_)) +
                          ") resolves to nothing: ";
    Clip& found = origin->path(shape_.base);
    Clip& target = shape_.last >= shape_.first ? found.child(shape_.prefix, number) : found;
    if (shape_.last >= shape_.first && (number < shape_.first || number > shape_.last)) {
        message += "number " + std::to_string(number) + " is outside " + std::to_string(shape_.first) + " to " +
                   std::to_string(shape_.last);
    } else if (!target.exists()) {
        message += "no clip there";
    } else if (!target.script()) {
        // An untyped reference accepts any existing clip, so shape_.type is set here.
        message += target.target() + " has no script, not a " + className(*shape_.type);
    } else {
        message +=
            target.target() + " is a " + className(typeOf(*target.script())) + ", not a " + className(*shape_.type);
    }
    origin->host_->warnOnce(message);
}

}  // namespace kestrimo::player
