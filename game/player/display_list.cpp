// A clip's display list, applied by the clip itself: the frame it goes to
// (one frame on, or a jump that rebuilds the list from frame 1), the changes
// of one frame merged into its children, the looks of a button. New
// children and dropped ones go through the host (clip_host.h), which makes
// them, queues their scripts and keeps the tick's books.
#include <algorithm>
#include <utility>

#include "game/player/bindings.h"
#include "game/player/clip.h"
#include "game/player/clip_host.h"

namespace kestrimo::player {

namespace {

// The target list of a rebuild: one buffer lent out to each rebuild in
// turn, so that a jump costs no allocation once it has grown.
thread_local std::vector<const Slot*> rebuildBuffer;

// From `from` on, the first child at `depth` or deeper. Children are kept in
// ascending depth and a frame's changes come in ascending depth too, so the
// next one is usually a step or two on; further off, a binary search.
std::size_t seekDepth(const std::vector<std::shared_ptr<Clip>>& children, std::size_t from, std::uint16_t depth) {
    const std::size_t n = children.size();
    for (int steps = 0; from < n && children[from]->depth() < depth; ++from) {
        if (++steps == 4) {
            return static_cast<std::size_t>(
                std::lower_bound(children.begin() + static_cast<std::ptrdiff_t>(from), children.end(), depth,
                                 [](const std::shared_ptr<Clip>& c, std::uint16_t d) { return c->depth() < d; }) -
                children.begin());
        }
    }
    return from;
}

std::uint8_t stateBit(ButtonLook look) {
    switch (look) {
    case ButtonLook::Up: return swf::kButtonUp;
    case ButtonLook::Over: return swf::kButtonOver;
    case ButtonLook::Down: return swf::kButtonDown;
    }
    return swf::kButtonUp;
}

}  // namespace

// Puts the clip on frame `frame` (from 1): queues its frame script, if it
// has one, then either applies the frame's own changes (one frame on from
// the previous) or rebuilds the display list from the frame's changes
// replayed from frame 1 (any other jump), then starts the frame's sounds.
bool Clip::goToFrame(int frame, bool rebuild) {
    if (!host_->chargeListWork(0)) return false;
    const FrameDef& def = timeline_->frame(frame);
    std::vector<const Slot*> target;
    if (rebuild) {
        target.swap(rebuildBuffer);
        const std::size_t walked = timeline_->displayAt(frame, target);
        host_->chargeListWork(walked + children_.size());
    } else {
        host_->chargeListWork(def.changes.size());
    }
    frame_ = frame;
    if (script_ && script_->class_->frameScript(frame)) host_->queueFrameScript(*this, frame);
    if (rebuild) {
        rebuildTo(target);
        target.clear();
        rebuildBuffer.swap(target);
    } else {
        applyChanges(def.changes);
    }
    for (const auto& sound : def.sounds) host_->startSound(sound.soundId, sound.info);
    return true;
}

// A frame's changes, in ascending depth, one a depth. Moves of the clips in
// place (most frames, as animated parts move) are applied where they stand;
// from the first change that adds or takes away a clip on, the children and
// the changes are merged into a new list in one pass, so a frame costs the
// length of the two lists however many depths it places or removes.
void Clip::applyChanges(const std::vector<Change>& changes) {
    std::vector<std::shared_ptr<Clip>>& kids = children_;
    std::size_t i = 0;  // children before i lie above the depth of the change at hand
    std::size_t c = 0;
    for (; c < changes.size(); ++c) {
        const Change& change = changes[c];
        i = seekDepth(kids, i, change.slot.depth);
        const bool present = i < kids.size() && kids[i]->depth_ == change.slot.depth;
        if (change.kind == ChangeKind::Move && present && kids[i]->serial_ == change.slot.serial) {
            kids[i]->applySlot(change.slot);
        } else if (change.kind != ChangeKind::Remove || present) {
            break;
        }
    }
    if (c == changes.size()) return;

    std::vector<std::shared_ptr<Clip>> old;
    old.swap(kids);
    kids.reserve(old.size() + (changes.size() - c));
    for (std::size_t k = 0; k < i; ++k) kids.push_back(std::move(old[k]));
    for (; c < changes.size(); ++c) {
        const Change& change = changes[c];
        const std::uint16_t depth = change.slot.depth;
        while (i < old.size() && old[i]->depth_ < depth) kids.push_back(std::move(old[i++]));
        const bool present = i < old.size() && old[i]->depth_ == depth;
        if (change.kind == ChangeKind::Move && present && old[i]->serial_ == change.slot.serial) {
            old[i]->applySlot(change.slot);
            kids.push_back(std::move(old[i++]));
            continue;
        }
        // A removal, a placement, or a move of a placement not here: what
        // stands at the depth goes, and a placement makes its clip.
        if (present) dropChild(std::move(old[i++]));
        if (change.kind != ChangeKind::Remove) placeChild(change.slot);
    }
    while (i < old.size()) kids.push_back(std::move(old[i++]));
}

// A clip held at the same depth with the same placement keeps its state
// (frame, variables, script-set properties); anything else at a depth is
// removed at once; a placement not yet present is a new instance. One merge
// of two lists in depth order, so a rebuild costs the lengths of the two.
void Clip::rebuildTo(const std::vector<const Slot*>& target) {
    std::vector<std::shared_ptr<Clip>> old;
    old.swap(children_);
    children_.reserve(std::max(old.size(), target.size()));
    std::size_t i = 0;
    for (std::size_t j = 0; j < target.size(); ++j) {
        const Slot& slot = *target[j];
        // A second slot at a depth already placed moves that clip.
        if (!children_.empty() && children_.back()->depth_ == slot.depth) {
            children_.back()->applySlot(slot);
            continue;
        }
        while (i < old.size() && old[i]->depth_ < slot.depth) dropChild(std::move(old[i++]));
        if (i < old.size() && old[i]->depth_ == slot.depth) {
            if (old[i]->serial_ == slot.serial && old[i]->characterId_ == slot.characterId) {
                old[i]->applySlot(slot);
                children_.push_back(std::move(old[i++]));
                continue;
            }
            dropChild(std::move(old[i++]));
        }
        placeChild(slot);
    }
    while (i < old.size()) dropChild(std::move(old[i++]));
}

void Clip::placeChild(const Slot& slot) {
    std::shared_ptr<Clip> child = host_->makeChild(*this, slot);
    if (!child) return;
    const auto pos = std::upper_bound(children_.begin(), children_.end(), slot.depth,
                                      [](std::uint16_t d, const std::shared_ptr<Clip>& c) { return d < c->depth_; });
    Clip& placed = **children_.insert(pos, std::move(child));
    placed.enterFirst();
}

void Clip::dropChild(std::shared_ptr<Clip> child) { host_->dropChild(std::move(child)); }

void Clip::enterFirst() {
    if (kind_ == ClipKind::Sprite) {
        goToFrame(1, false);
    } else if (kind_ == ClipKind::Button) {
        look_ = ButtonLook::Over;  // so that the next line builds the up look
        setButtonLook(ButtonLook::Up);
    }
}

std::size_t Clip::markRemoved() {
    std::size_t alive = life_ == Life::Alive && kind_ != ClipKind::Root ? 1 : 0;
    life_ = Life::Removed;
    for (auto& child : children_) alive += child->markRemoved();
    return alive;
}

void Clip::jump(int frame, PlayState after) {
    if (!timeline_) {
        host_->warnOnce("a jump on " + target() + ", which has no timeline");
        return;
    }
    play_ = after;
    const int total = timeline_->frameCount();
    frame = std::clamp(frame, 1, total);  // past the last frame shows the last
    if (frame == frame_) return;          // the frame shown: nothing changes
    jumpedTick_ = host_->currentTick();
    goToFrame(frame, frame != frame_ + 1);
    host_->jumped();
}

// The look's records as a display list; the record's index is its placement
// identity, so a record shown in both looks stays as it is.
void Clip::setButtonLook(ButtonLook look) {
    if (look_ == look || !button_) {
        look_ = look;
        return;
    }
    look_ = look;
    std::vector<Slot> slots;
    const auto& records = button_->records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (!(r.states & stateBit(look))) continue;
        Slot slot;
        slot.depth = r.depth;
        slot.characterId = r.characterId;
        slot.serial = static_cast<std::uint32_t>(i + 1);
        slot.transform = toTransform(r.matrix);
        slot.color = toColorXform(r.colorTransform);
        if (r.filters) slot.filters = std::make_shared<const std::vector<swf::Filter>>(*r.filters);
        slots.push_back(std::move(slot));
    }
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& x, const Slot& y) { return x.depth < y.depth; });
    std::vector<const Slot*> target;
    target.reserve(slots.size());
    for (const Slot& slot : slots) target.push_back(&slot);
    rebuildTo(target);
}

}  // namespace kestrimo::player
