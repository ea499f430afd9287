/*
 * Turns the tags of a parsed movie into a dictionary looked up by character id. One pass enters
 * shapes, sprites, buttons, sounds and bitmaps and feeds control tags to a builder for their
 * timeline; a second joins button sounds to their buttons, and the root timeline is closed after
 * both. Timelines are stored as differences between shown frames, so a step reads one frame's
 * changes while a jump replays them into a whole display list. The helpers at the end turn the
 * format's integers into doubles for slots, and compose and invert transforms.
 */
#include "game/player/movie.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kestrimo::player {

namespace {

// Builds the frames of one timeline from its control tags. Keeps the display
// list as a map from depth to slot while walking the tags, and the depths
// the tags touched since the last ShowFrame; at each ShowFrame only those
// depths are compared with the frame before, so the work follows the tags,
// not the size of the display list times the frames.
class TimelineBuilder {
public:
    TimelineBuilder(std::uint16_t id, std::uint32_t& serials, std::vector<std::string>* warnings)
        : serials_(serials), warnings_(warnings) {
        def_.id = id;
    }

    // Tags of other kinds change nothing here, so load can pass on whatever it does not enter in
    // the dictionary itself.
    void add(const swf::Tag& tag) {
        if (auto* place = std::get_if<swf::PlaceObject>(&tag)) {
            placeObject(*place);
        } else if (auto* remove = std::get_if<swf::RemoveObject2>(&tag)) {
            // Erasing an empty depth is harmless: showFrame then finds the depth in neither map
            // and records nothing.
            current_.erase(remove->depth);
            touched_.push_back(remove->depth);
        } else if (auto* sound = std::get_if<swf::StartSound>(&tag)) {
            pending_.sounds.push_back(*sound);
        } else if (std::holds_alternative<swf::ShowFrame>(tag)) {
            showFrame();
        }
    }

    // Closes the timeline at `declared` frames: extra ShowFrames are cut;
    // missing ones are not stored (they show the last shown frame).
    TimelineDef finish(int declared) {
        // Counted before the closing showFrame below, so the warning gives the file's own count.
        // With 3 frames shown, 5 declared and tags left over, a fourth frame is stored and frame 5
        // has no entry.
        const int shown = static_cast<int>(def_.frames.size());
        if (declared < 1) declared = 1;
        if (shown != declared && warnings_ && !(shown == 0 && declared == 1)) {
            warnings_->push_back("timeline " + std::to_string(def_.id) + " declares " + std::to_string(declared) +
                                 " frames but shows " + std::to_string(shown));
        }
        // Tags after the last ShowFrame make the next frame, when there is
        // one; a timeline that shows no frame still shows what they placed.
        if (shown == 0 || (shown < declared && (!touched_.empty() || !pending_.sounds.empty()))) showFrame();
        if (static_cast<int>(def_.frames.size()) > declared) def_.frames.resize(static_cast<std::size_t>(declared));
        def_.frames.shrink_to_fit();
        def_.declaredFrames = declared;
        // The definition is moved out, so a builder is spent after this call.
        return std::move(def_);
    }

private:
    void placeObject(const swf::PlaceObject& p) {
        auto it = current_.find(p.depth);
        if (p.characterId) {
            Slot slot;
            // A replace (move with a new character) keeps what it does not set;
            // a plain place starts from nothing.
            if (p.move && it != current_.end()) slot = it->second;
            slot.depth = p.depth;
            slot.characterId = *p.characterId;
            // A replace takes a new serial too, even when it inherits the old slot's properties.
            // That is what makes showFrame record a Place instead of a Move, and so makes the clip
            // a new instance.
            slot.serial = ++serials_;
            apply(slot, p);
            current_[p.depth] = std::move(slot);
            touched_.push_back(p.depth);
        } else if (it != current_.end()) {
            // The slot is edited in place and keeps its serial, so the frame records at most a
            // Move for it.
            apply(it->second, p);
            touched_.push_back(p.depth);
        } else if (warnings_) {
            warnings_->push_back("timeline " + std::to_string(def_.id) + " moves empty depth " +
                                 std::to_string(p.depth));
        }
    }

    // Writes only the fields the tag carries; the rest keep their values. Names and filters go
    // into new shared objects and are not edited through the old ones, since slots already stored
    // in earlier frames may still point at those.
    static void apply(Slot& slot, const swf::PlaceObject& p) {
        if (p.matrix) slot.transform = toTransform(*p.matrix);
        if (p.colorTransform) slot.color = toColorXform(*p.colorTransform);
        if (p.ratio) slot.ratio = p.ratio;
        if (p.name) slot.name = std::make_shared<const std::string>(*p.name);
        if (p.clipDepth) slot.clipDepth = *p.clipDepth;
        if (p.filters) slot.filters = std::make_shared<const std::vector<swf::Filter>>(*p.filters);
        if (p.visible) slot.visible = *p.visible != 0;
    }

    // Serial and character are left out because the caller has already matched serials, and a new
    // character comes with a new serial. Names and filters are compared by content, so a tag that
    // repeats equal values makes no change.
    static bool sameProperties(const Slot& x, const Slot& y) {
        return x.transform == y.transform && x.color == y.color && x.ratio == y.ratio && x.nameText() == y.nameText() &&
               x.clipDepth == y.clipDepth && x.filterList() == y.filterList() && x.visible == y.visible;
    }

    // Compares the end states of two frames, not the tags between them. A depth filled and emptied
    // within one frame leaves no change, nor does a move there and back; one emptied and filled
    // again has a new serial and becomes a Place.
    void showFrame() {
        FrameDef frame = std::move(pending_);
        pending_ = {};
        // Sorting and dropping repeats gives the ascending order, one change a depth, that
        // Clip::applyChanges relies on when it merges the changes with the children.
        std::sort(touched_.begin(), touched_.end());
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
        for (const std::uint16_t depth : touched_) {
            const auto now = current_.find(depth);
            const auto before = shown_.find(depth);
            if (now == current_.end()) {
                if (before == shown_.end()) continue;
                Change removal{ChangeKind::Remove, Slot{}};
                removal.slot.depth = depth;
                frame.changes.push_back(std::move(removal));
                shown_.erase(before);
                continue;
            }
            if (before == shown_.end() || before->second.serial != now->second.serial) {
                frame.changes.push_back({ChangeKind::Place, now->second});
            } else if (!sameProperties(before->second, now->second)) {
                frame.changes.push_back({ChangeKind::Move, now->second});
            } else {
                continue;
            }
            // Updated only after the comparison above, so that the next frame is measured against
            // what this one shows.
            shown_[depth] = now->second;
        }
        touched_.clear();
        frame.changes.shrink_to_fit();
        def_.frames.push_back(std::move(frame));
    }

    // The counter belongs to load and is shared by the root and all sprites, so no two placements
    // in a movie get the same serial from it until it wraps.
    std::uint32_t& serials_;
    std::vector<std::string>* warnings_;
    TimelineDef def_;
    // Gathers only sounds between frames; showFrame adds the changes once it has moved this into
    // the new frame.
    FrameDef pending_;
    std::map<std::uint16_t, Slot> current_;  // as the tags leave it
    std::map<std::uint16_t, Slot> shown_;    // as the last ShowFrame showed it
    std::vector<std::uint16_t> touched_;
};

const FrameDef kNoChanges;

}  // namespace

const std::string Slot::kNoName;
const std::vector<swf::Filter> Slot::kNoFilters;

// A number outside the stored frames gives an empty frame, so stepping onto a declared but
// unstored frame leaves the display list as it was and starts no sound.
const FrameDef& TimelineDef::frame(int number) const {
    if (number < 1 || static_cast<std::size_t>(number) > frames.size()) return kNoChanges;
    return frames[static_cast<std::size_t>(number - 1)];
}

// The number is cut to the stored frames: with 3 stored, frame 5 gives the list of frame 3, and a
// number below 1 gives an empty list. The pointers put in `out` lead into this timeline's own
// frames, so they last only as long as those do.
std::size_t TimelineDef::displayAt(int number, std::vector<const Slot*>& out) const {
    out.clear();
    const std::size_t last = std::min<std::size_t>(number < 1 ? 0 : std::size_t(number), frames.size());
    // Frame 1's changes, from an empty list, are its display list: every
    // loop of a playing clip comes back here.
    if (last == 1) {
        for (const Change& c : frames[0].changes)
            if (c.kind != ChangeKind::Remove) out.push_back(&c.slot);
        return frames[0].changes.size();
    }
    // Every change up to the frame, then the last one at each depth wins.
    struct Step {
        std::uint16_t depth;
        // Breaks ties between changes at one depth, as std::sort does not keep equal elements in
        // order.
        std::uint32_t order;
        const Change* change;
    };
    // Kept between calls, so that a jump does not allocate once warm.
    thread_local std::vector<Step> steps;
    steps.clear();
    std::uint32_t order = 0;
    for (std::size_t f = 0; f < last; ++f)
        for (const Change& c : frames[f].changes) steps.push_back({c.slot.depth, order++, &c});
    std::sort(steps.begin(), steps.end(),
              [](const Step& a, const Step& b) { return a.depth != b.depth ? a.depth < b.depth : a.order < b.order; });
    // A Place or Move holds the full slot, so the last change at a depth is enough. If frame 1
    // places depths 2 and 4 and frame 2 moves depth 2, the sorted orders are 0, 2, 1: order 0 is
    // skipped, the moved slot and depth 4 go out, and 3 is returned.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i + 1 < steps.size() && steps[i + 1].depth == steps[i].depth) continue;
        if (steps[i].change->kind != ChangeKind::Remove) out.push_back(&steps[i].change->slot);
    }
    return steps.size();
}

std::shared_ptr<const MovieDef> MovieDef::load(const swf::Movie& movie, std::vector<std::string>* warnings) {
    return load(std::make_shared<const swf::Movie>(movie), warnings);
}

std::shared_ptr<const MovieDef> MovieDef::load(swf::Movie&& movie, std::vector<std::string>* warnings) {
    // A second, writable handle to the movie that the dictionary holds as const; it allows the
    // sprites' tags to be emptied after the load has read them.
    auto owned = std::make_shared<swf::Movie>(std::move(movie));
    auto def = load(std::shared_ptr<const swf::Movie>(owned), warnings);
    // The timelines were copied into the dictionary; the tables point at
    // the root's definitions, which do not move.
    for (swf::Tag& tag : owned->tags) {
        // Swapping with an empty vector gives the memory back, which clear() would not. The outer
        // tag list must keep its size, because the shape and sound tables point at its elements.
        if (auto* sprite = std::get_if<swf::DefineSprite>(&tag)) std::vector<swf::Tag>().swap(sprite->tags);
    }
    return def;
}

std::shared_ptr<const MovieDef> MovieDef::load(std::shared_ptr<const swf::Movie> movie,
                                               std::vector<std::string>* warnings) {
    // Built in place: the shape and sound tables point into `source_`.
    std::shared_ptr<MovieDef> def(new MovieDef);
    def->source_ = std::move(movie);
    // One entry for each 16-bit id, so lookups can index without a range check.
    def->byId_.resize(65536);
    std::uint32_t serials = 0;

    // The last definition of an id wins; an earlier one stays in its table but is no longer found
    // by id. Callers pass the table's size before they append, which is the index the new element
    // will get.
    auto enter = [&](std::uint16_t id, CharacterKind kind, std::size_t index) {
        if (def->byId_[id].kind != CharacterKind::Missing && warnings) {
            warnings->push_back("character " + std::to_string(id) + " defined twice");
        }
        def->byId_[id] = Entry{kind, static_cast<std::uint32_t>(index)};
    };

    TimelineBuilder root(0, serials, warnings);
    for (const swf::Tag& tag : def->source_->tags) {
        if (auto* shape = std::get_if<swf::DefineShape>(&tag)) {
            enter(shape->id, CharacterKind::Shape, def->shapes_.size());
            def->shapes_.push_back(shape);
        } else if (auto* sprite = std::get_if<swf::DefineSprite>(&tag)) {
            TimelineBuilder builder(sprite->id, serials, warnings);
            for (const swf::Tag& inner : sprite->tags) builder.add(inner);
            enter(sprite->id, CharacterKind::Sprite, def->sprites_.size());
            def->sprites_.push_back(builder.finish(sprite->frameCount));
        } else if (auto* button = std::get_if<swf::DefineButton2>(&tag)) {
            enter(button->id, CharacterKind::Button, def->buttons_.size());
            def->buttons_.push_back(ButtonDef{button->id, button->records, button->actions, {}});
        } else if (auto* sound = std::get_if<swf::DefineSound>(&tag)) {
            enter(sound->id, CharacterKind::Sound, def->sounds_.size());
            def->sounds_.push_back(sound);
        } else if (auto* lossless = std::get_if<swf::DefineBitsLossless>(&tag)) {
            // Only the kind is recorded for bitmaps; they have no table here, so the index 0 means
            // nothing.
            enter(lossless->id, CharacterKind::Bitmap, 0);
        } else if (auto* jpeg = std::get_if<swf::DefineBitsJpeg>(&tag)) {
            enter(jpeg->id, CharacterKind::Bitmap, 0);
        } else {
            root.add(tag);
        }
    }
    // Button sounds may come before or after their button; attach them last.
    for (const swf::Tag& tag : def->source_->tags) {
        if (auto* bs = std::get_if<swf::DefineButtonSound>(&tag)) {
            if (def->kind(bs->buttonId) == CharacterKind::Button) {
                def->buttons_[def->byId_[bs->buttonId].index].sounds = *bs;
            } else if (warnings) {
                warnings->push_back("button sounds for missing button " + std::to_string(bs->buttonId));
            }
        }
    }
    def->root_ = root.finish(def->source_->frameCount);

    if (warnings) {
        // Runs once the dictionary is complete, so a character defined after the timeline that
        // places it is not reported. A Move keeps its placement's character, so checking places is
        // enough.
        auto check = [&](const TimelineDef& t) {
            for (const FrameDef& f : t.frames) {
                for (const Change& c : f.changes) {
                    if (c.kind == ChangeKind::Place && !def->has(c.slot.characterId)) {
                        warnings->push_back("timeline " + std::to_string(t.id) + " places missing character " +
                                            std::to_string(c.slot.characterId));
                    }
                }
            }
        };
        check(def->root_);
        for (const auto& s : def->sprites_) check(s);
    }
    return def;
}

CharacterKind MovieDef::kind(std::uint16_t id) const { return byId_[id].kind; }

// An index has meaning only together with its kind, so this lookup and the three below test the
// kind first and give null on a mismatch.
const TimelineDef* MovieDef::sprite(std::uint16_t id) const {
    return kind(id) == CharacterKind::Sprite ? &sprites_[byId_[id].index] : nullptr;
}

const swf::DefineShape* MovieDef::shape(std::uint16_t id) const {
    return kind(id) == CharacterKind::Shape ? shapes_[byId_[id].index] : nullptr;
}

const ButtonDef* MovieDef::button(std::uint16_t id) const {
    return kind(id) == CharacterKind::Button ? &buttons_[byId_[id].index] : nullptr;
}

const swf::DefineSound* MovieDef::sound(std::uint16_t id) const {
    return kind(id) == CharacterKind::Sound ? sounds_[byId_[id].index] : nullptr;
}

// Scale and skew are 16.16 fixed point: 65536 becomes 1.0 and 32768 becomes 0.5. Parts the matrix
// lacks keep the defaults of Transform.
Transform toTransform(const swf::Matrix& m) {
    Transform r;
    if (m.hasScale) {
        r.a = m.scaleX / 65536.0;
        r.d = m.scaleY / 65536.0;
    }
    if (m.hasRotate) {
        r.b = m.rotateSkew0 / 65536.0;
        r.c = m.rotateSkew1 / 65536.0;
    }
    r.tx = m.translateX;
    r.ty = m.translateY;
    return r;
}

// Multipliers are 8.8 fixed point, so 128 becomes 0.5; additions are taken over unscaled.
ColorXform toColorXform(const swf::ColorTransform& ct) {
    ColorXform c;
    if (ct.hasMult) {
        c.rMult = ct.multR / 256.0;
        c.gMult = ct.multG / 256.0;
        c.bMult = ct.multB / 256.0;
        c.aMult = ct.multA / 256.0;
    }
    if (ct.hasAdd) {
        c.rAdd = ct.addR;
        c.gAdd = ct.addG;
        c.bAdd = ct.addB;
        c.aAdd = ct.addA;
    }
    return c;
}

// A point maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty. The order matters: an outer scale
// of 2 with tx 5 over an inner tx of 10 gives 25, the other way round 15.
Transform multiply(const Transform& o, const Transform& i) {
    return Transform{o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b,          o.a * i.c + o.c * i.d,
                     o.b * i.c + o.d * i.d, o.a * i.tx + o.c * i.ty + o.tx, o.b * i.tx + o.d * i.ty + o.ty};
}

std::optional<Transform> invert(const Transform& m) {
    const double det = m.a * m.d - m.b * m.c;
    // A transform that flattens to a line or point, such as a scale of 0, has no inverse, so
    // callers must handle the empty result.
    if (std::abs(det) < 1e-12) return std::nullopt;
    Transform r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    // Uses the inverted a to d set just above. For scale 2 and tx 10, a becomes 0.5 and tx becomes
    // -5, so 16, the image of 3, maps back to 3.
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

}  // namespace kestrimo::player
