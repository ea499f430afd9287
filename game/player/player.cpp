#include "game/player/player.h"

#include <algorithm>
#include <exception>

namespace kestrimo::player {

std::string_view toString(RunKind kind) {
    switch (kind) {
    case RunKind::Load: return "load";
    case RunKind::PlacementLoad: return "placement-load";
    case RunKind::FrameScript: return "frame";
    case RunKind::EnterFrame: return "enter-frame";
    case RunKind::PlacementEnterFrame: return "placement-enter-frame";
    case RunKind::AssignedEnterFrame: return "assigned-enter-frame";
    case RunKind::ButtonAction: return "button";
    }
    return "?";
}

Player::Player(std::shared_ptr<const MovieDef> movie) : movie_(std::move(movie)) {
    null_ = std::make_unique<Clip>(clipHost(), nullptr, ClipKind::Null, 0);
    for (const swf::Tag& tag : movie_->source().tags) {
        // Referred to, not copied: held with the movie, which outlives them.
        if (auto* sound = std::get_if<swf::DefineSound>(&tag))
            sounds_.add(std::shared_ptr<const swf::DefineSound>(movie_, sound));
    }
    // Not decoded yet: a movie's first frame needs none of its sounds (see
    // decodeSoundsInBackground).
}

Player::~Player() {
    queue_.clear();
    overButton_.reset();
    pressedButton_.reset();
    root_.reset();
    removed_.clear();
}

void Player::setRandom(RandomSource* source) { random_ = source ? source : &ownRandom_; }

void Player::click(double x, double y) {
    pointerMove(x, y);
    pointerPress(x, y);
    pointerRelease(x, y);
}

Clip& Player::root() { return root_ ? *root_ : *null_; }

int Player::random(int n) { return random_->next(n); }

bool Player::sendAndLoad(const std::string& url, std::shared_ptr<LoadVars> source, std::shared_ptr<LoadVars> target,
                         std::string_view method) {
    if (!loadVars_) {
        warnOnce("no form-post service: nothing sent to " + url);
        return false;
    }
    if (!loadVars_->sendAndLoad(url, std::move(source), std::move(target), method)) {
        warnOnce("form post to " + url + " not sent (method " + std::string(method) + ")");
        return false;
    }
    return true;
}

void Player::warnOnce(const std::string& message) {
    if (!warned_.insert(message).second) return;
    warnings_.push_back(message);
    host_.trace("warning: " + message);
}

// The order of work in one tick. Everything the game's timings rest on is
// decided here, one phase after another:
//  - a clip placed on tick t shows its frame n on tick t + n - 1 (placed
//    clips and clips a button just sent somewhere are not advanced on the
//    tick they appear);
//  - a frame's placements, removals and sounds apply before its script runs;
//  - a clip's load handler runs before its first enter-frame handler, and
//    after the script whose jump placed it has finished.
void Player::tick() {
    ++tick_;
    listWork_ = 0;

    // Replies: form-post replies that arrived since the last tick set their
    // fields and run their onLoad here, between ticks, never mid-script.
    deliverReplies();

    // Keys: one sample a tick, so every handler in this tick reads the same
    // Key.isDown and a press between two ticks is seen exactly once.
    keys_.sample();

    // Buttons: queued pointer events and fresh key presses reach the
    // buttons, and their actions run (with the scripts their jumps queue)
    // before timelines move, as a click lands between two frames.
    handleButtons();

    // Advance: every playing timeline present before this tick moves one
    // frame (after the last, back to frame 1), applying that frame's
    // placements, removals and sounds; the root appears on the first tick.
    // Frame scripts and load handlers are queued, not run, so that every
    // timeline has moved before any script looks at it.
    advanceTimelines();

    // Scripts: the queued frame scripts and load handlers run in the order
    // they were queued (a parent's frame script before the loads of the
    // clips that frame placed). Jumps they make queue more, run after them.
    drain();

    // Enter-frame: every clip present when this phase starts runs its
    // enter-frame handlers once, parents before children, in depth order.
    // Clips a handler places load after it and first run here next tick.
    runEnterFrames();

    // Sound: one tick of audio, mixed for an output that takes the mix (a
    // file, a test) or else only moved on, so that "is it still playing"
    // follows game time. A device plays its own copies of the voices.
    mixSound();

    // Clean-up: clips removed during the tick are freed now, not mid-tick,
    // so a script holding a reference to one never reads freed memory.
    releaseRemoved();
}

void Player::deliverReplies() {
    if (!loadVars_) return;
    loadVars_->deliverPending();
    drain();
}

void Player::advanceTimelines() {
    if (!root_) {
        root_ = std::make_shared<Clip>(clipHost(), nullptr, ClipKind::Root, 0);
        root_->timeline_ = &movie_->root();
        root_->bornTick_ = tick_;
        ++listVersion_;
        ++treeVersion_;
        if (const ScriptClass* cls = bindings_.rootClass()) attachScript(*root_, *cls);
        root_->goToFrame(1, false);
        return;
    }
    const std::vector<Clip*>& clips = timelineClips();
    for (std::size_t i = 0, n = clips.size(); i < n; ++i) {
        Clip* clip = clips[i];
        if (!clip->exists() || clip->play_ != PlayState::Playing) continue;
        if (clip->bornTick_ == tick_ || clip->jumpedTick_ == tick_) continue;
        const int total = clip->timeline_->frameCount();
        if (total <= 1) continue;
        if (clip->frame_ >= total) {
            clip->goToFrame(1, true);  // looping back is a jump to frame 1
        } else {
            clip->goToFrame(clip->frame_ + 1, false);
        }
    }
}

void Player::runEnterFrames() {
    if (!root_) return;
    // Each clip: the symbol's handler, then the placement's, then one a
    // script assigned (each only while the clip is still there). A copy of
    // the list: handlers may place clips, which makes the cache collect anew.
    timelineClips();
    std::vector<Clip*> clips;
    clips.swap(scratch_);
    clips.assign(scripted_.begin(), scripted_.end());
    for (Clip* clip : clips) {
        if (!clip->exists()) continue;
        if (Handler h = clip->script_->class_->enterFrame) {
            run(RunKind::EnterFrame, *clip, h, clip->frame_);
            drain();
        }
        if (clip->placement_ && clip->placement_->enterFrame && clip->exists()) {
            run(RunKind::PlacementEnterFrame, *clip, clip->placement_->enterFrame, clip->frame_);
            drain();
        }
        if (clip->onEnterFrame_ && clip->exists()) {
            run(RunKind::AssignedEnterFrame, *clip, clip->onEnterFrame_, clip->frame_);
            drain();
        }
    }
    clips.swap(scratch_);
}

void Player::mixSound() {
    if (audioOut_ && audioOut_->wantsMix()) {
        mixBuffer_.resize(kFramesPerTick * kMixChannels);
        mixer_.mix(mixBuffer_.data(), kFramesPerTick);
        audioOut_->write(mixBuffer_.data(), kFramesPerTick);
    } else {
        mixer_.advance(kFramesPerTick);
    }
}

void Player::releaseRemoved() {
    if (overButton_ && !overButton_->exists()) overButton_.reset();
    if (pressedButton_ && !pressedButton_->exists()) pressedButton_.reset();
    removed_.clear();
}

// The timeline clips as they stand (and, apart, those of them with a
// script), collected again only when a clip that has or may hold a timeline
// was placed or removed since the last time: shapes coming and going, as
// animated parts swap their drawings, leave the list as it is.
const std::vector<Clip*>& Player::timelineClips() {
    if (timelinesVersion_ != treeVersion_) {
        timelines_.clear();
        collect(*root_, timelines_, false);
        scripted_.clear();
        for (Clip* clip : timelines_)
            if (clip->script_) scripted_.push_back(clip);
        timelinesVersion_ = treeVersion_;
    }
    return timelines_;
}

// Every timeline clip (root, sprites, and sprites inside buttons) in
// pre-order: a parent before its children, children by ascending depth.
void Player::collect(Clip& clip, std::vector<Clip*>& out, bool buttonsOnly) const {
    if (buttonsOnly ? clip.kind_ == ClipKind::Button : clip.timeline_ != nullptr) {
        out.push_back(&clip);
    }
    for (const auto& child : clip.children_) {
        if (!child->children_.empty() || child->timeline_ || child->kind_ == ClipKind::Button) {
            collect(*child, out, buttonsOnly);
        }
    }
}

// ---- what the clips ask of their player (clip_host.h) ----

bool Player::listWorkSpent() {
    warnOnce("display-list work passed " + std::to_string(bounds::kMaxListWorkPerTick) +
             " steps in one tick: the tick's further timeline moves were skipped");
    return false;
}

namespace {
// Shapes and unknown characters have neither a timeline nor children.
bool mayHoldTimelines(ClipKind kind) { return kind != ClipKind::Shape && kind != ClipKind::Other; }
}  // namespace

std::shared_ptr<Clip> Player::makeChild(Clip& parent, const Slot& slot) {
    // A sprite that holds itself (directly or through others) would nest
    // without end; stop at a depth no real movie reaches.
    int nesting = 0;
    for (const Clip* c = &parent; c; c = c->parent_) ++nesting;
    if (nesting > kMaxNesting) {
        warnOnce("clips nested deeper than " + std::to_string(kMaxNesting) + " at character " +
                 std::to_string(slot.characterId) + ": not placed");
        return nullptr;
    }
    // Nesting alone does not bound breadth: a sprite placing itself twice
    // doubles at every level.
    if (clipsAlive_ >= bounds::kMaxClips) {
        warnOnce("more than " + std::to_string(bounds::kMaxClips) + " clips at once: further placements dropped");
        return nullptr;
    }
    ClipKind kind = ClipKind::Other;
    switch (movie_->kind(slot.characterId)) {
    case CharacterKind::Sprite: kind = ClipKind::Sprite; break;
    case CharacterKind::Shape: kind = ClipKind::Shape; break;
    case CharacterKind::Button: kind = ClipKind::Button; break;
    case CharacterKind::Missing:
        warnOnce("timeline " + std::to_string(parent.characterId_) + " places missing character " +
                 std::to_string(slot.characterId));
        break;
    default: break;
    }
    auto child = std::make_shared<Clip>(clipHost(), &parent, kind, slot.characterId);
    ++clipsAlive_;
    child->depth_ = slot.depth;
    child->bornTick_ = tick_;
    child->applySlot(slot);
    if (child->name_.empty() && (kind == ClipKind::Sprite || kind == ClipKind::Button)) {
        child->name_ = "instance" + std::to_string(++instanceCounter_);
    }
    ++listVersion_;
    if (mayHoldTimelines(kind)) ++treeVersion_;

    if (kind == ClipKind::Sprite) {
        child->timeline_ = movie_->sprite(slot.characterId);
        if (const ScriptClass* cls = bindings_.symbolClass(slot.characterId)) {
            attachScript(*child, *cls);
            child->placement_ = bindings_.placement({parent.characterId_, slot.depth, slot.characterId});
        }
    } else if (kind == ClipKind::Button) {
        child->button_ = movie_->button(slot.characterId);
    }
    return child;
}

// A new instance of the clip's script class, tied to the clip; its load
// handlers run from the queue, after the script whose jump placed it.
void Player::attachScript(Clip& clip, const ScriptClass& cls) {
    clip.script_ = cls.make();
    Script& s = *clip.script_;
    s.clip_ = &clip;
    s.env_ = &env_;
    s.listVersion_ = &listVersion_;
    s.class_ = &cls;
    queue_.push_back({Pending::Kind::Load, clip.shared_from_this(), 0});
}

// A clip taken off the display list: gone for scripts now, freed at the end
// of the tick.
void Player::dropChild(std::shared_ptr<Clip> clip) {
    ++listVersion_;
    if (mayHoldTimelines(clip->kind_)) ++treeVersion_;
    clipsAlive_ -= std::min(clipsAlive_, clip->markRemoved());
    removed_.push_back(std::move(clip));
}

void Player::queueFrameScript(Clip& clip, int frame) {
    queue_.push_back({Pending::Kind::Frame, clip.shared_from_this(), frame});
}

// A jump made by the host between ticks runs its scripts at once; one made
// by a script runs them after that script, from drain().
void Player::jumped() {
    if (!draining_ && scriptDepth_ == 0) drain();
}

void Player::startSound(std::uint16_t soundId, const swf::SoundInfo& info) {
    if (soundId == 0) return;
    if (mixer_.start(soundId, info) == StartResult::UnknownSound) {
        warnOnce("no sound " + std::to_string(soundId));
    }
}

void Player::drain() {
    if (draining_) return;
    draining_ = true;
    std::size_t ran = 0;
    while (!queue_.empty()) {
        if (++ran > kMaxScriptsPerDrain) {
            // Scripts that keep jumping each other back and forth: give up
            // on this round rather than hang the player.
            warnOnce("scripts kept queueing more scripts; the rest of this round is dropped");
            queue_.clear();
            break;
        }
        Pending item = std::move(queue_.front());
        queue_.pop_front();
        Clip& clip = *item.clip;
        if (!clip.exists() || !clip.script_) continue;
        if (item.kind == Pending::Kind::Load) {
            // The symbol's load, then the placement's.
            if (Handler h = clip.script_->class_->load) run(RunKind::Load, clip, h, clip.frame_);
            if (clip.placement_ && clip.placement_->load && clip.exists()) {
                run(RunKind::PlacementLoad, clip, clip.placement_->load, clip.frame_);
            }
        } else if (clip.frame_ == item.frame) {
            // Skipped when a later jump already moved the clip elsewhere.
            run(RunKind::FrameScript, clip, clip.script_->class_->frameScript(item.frame), item.frame);
        }
    }
    draining_ = false;
}

void Player::run(RunKind kind, Clip& clip, Handler handler, int frame) {
    if (!handler) return;
    if (observer_) observer_->ran(kind, clip, *clip.script_->class_, frame);
    // A clip removed by its own handler is freed only at the end of the
    // tick, so the handler finishes on a live object.
    Script& script = *clip.script_;
    ++scriptDepth_;
    try {
        (script.*handler)();
    } catch (const std::exception& e) {
        warnOnce(std::string(toString(kind)) + " handler of " + clip.target() + " failed: " + e.what());
    } catch (...) {
        warnOnce(std::string(toString(kind)) + " handler of " + clip.target() + " failed");
    }
    --scriptDepth_;
}

}  // namespace kestrimo::player
