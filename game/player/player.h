// The movie player core: runs a movie's timelines a tick at a time (30 ticks
// a second, tick_rate.h) and runs the C++ scripts bound to them. No window,
// no clock, no device: the host runs the ticks when they are due, sets keys,
// moves the pointer, and reads clips, fields and the render tree.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/player/bindings.h"
#include "game/player/bounds.h"
#include "game/player/clip.h"
#include "game/player/clip_host.h"
#include "game/player/env.h"
#include "game/player/movie.h"
#include "game/player/render_tree.h"
#include "game/player/services/services.h"
#include "game/player/tick_rate.h"

namespace kestrimo::player {

// What ran on a clip, for a trace of a tick (kestrimo-movie play --trace).
enum class RunKind : std::uint8_t {
    Load,                 // the symbol's load handler
    PlacementLoad,        // the placement's load handler
    FrameScript,          // the frame script of the frame entered
    EnterFrame,           // the symbol's enter-frame handler
    PlacementEnterFrame,  // the placement's enter-frame handler
    AssignedEnterFrame,   // the enter-frame handler a script assigned
    ButtonAction,         // a button's action, on the timeline holding the button
};
std::string_view toString(RunKind kind);

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // `frame` is the frame entered for FrameScript, else the clip's frame.
    virtual void ran(RunKind kind, const Clip& clip, const ScriptClass& cls, int frame) = 0;
};

// A pointer event in stage pixels.
struct PointerEvent {
    enum class Kind : std::uint8_t { Move, Press, Release };
    Kind kind = Kind::Move;
    double x = 0, y = 0;
};

class Player final : private ClipHost {
public:
    // Bounds that keep a faulty movie or script from hanging the player.
    static constexpr int kMaxNesting = bounds::kMaxNesting;
    static constexpr std::size_t kMaxScriptsPerDrain = bounds::kMaxScriptsPerDrain;

    explicit Player(std::shared_ptr<const MovieDef> movie);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // ---- set-up (before the first tick) ----
    Bindings& bindings() { return bindings_; }
    // The source of random(); not owned. The player's own seeded source
    // (seed 0) is used until one is set.
    void setRandom(RandomSource* source);
    void setLoadVars(LoadVarsService* service) { loadVars_ = service; }
    // Where the sound goes; not owned. Told of every voice as it starts and
    // stops, and handed each tick's mix if it wants it.
    void setAudioOut(AudioOut* out) {
        audioOut_ = out;
        mixer_.setOutput(out);
    }
    void setTraceSink(TraceSink* sink) { host_.setTraceSink(sink); }
    // Decodes the movie's sounds on a thread of their own from now on, so
    // that the tick that first starts one seldom waits for it. Without
    // this, each sound is decoded on the tick that first starts it. Either
    // way every sound plays the same samples from the same tick.
    void decodeSoundsInBackground() { sounds_.decodeInBackground(); }
    // Told of every script and handler that runs; not owned; null: none.
    void setRunObserver(RunObserver* observer) { observer_ = observer; }

    // ---- running ----
    void tick();
    std::uint64_t tickCount() const { return tick_; }

    // ---- input (applied at the start of the next tick) ----
    void keyDown(int code) { keys_.down(code); }
    void keyUp(int code) { keys_.up(code); }
    void keyDown(KeyCode code) { keys_.down(code); }
    void keyUp(KeyCode code) { keys_.up(code); }
    void pointerMove(double x, double y) { pointer_.push_back({PointerEvent::Kind::Move, x, y}); }
    void pointerPress(double x, double y) { pointer_.push_back({PointerEvent::Kind::Press, x, y}); }
    void pointerRelease(double x, double y) { pointer_.push_back({PointerEvent::Kind::Release, x, y}); }
    void click(double x, double y);  // move, press and release on one tick
    // Whether the pointer, as of the last tick, is over a button that takes
    // it (a click there would reach the button).
    bool pointerOverButton() const;

    // ---- services, as the host and tests see them (scripts see Env) ----
    Clip& root() override;  // the null clip before the first tick
    Clip& nullClip() override { return *null_; }
    bool isDown(int code) const { return keys_.isDown(code); }
    bool isDown(KeyCode code) const { return keys_.isDown(code); }
    int random(int n);
    KeyState& keys() { return keys_; }
    HostServices& host() { return host_; }
    SoundMixer& mixer() { return mixer_; }
    const SoundMixer& mixer() const { return mixer_; }
    // LoadVars.sendAndLoad through the form-post service; the reply's onLoad
    // runs at the start of a later tick. False (and a warning) without a
    // service or for a method other than POST.
    bool sendAndLoad(const std::string& url, std::shared_ptr<LoadVars> source, std::shared_ptr<LoadVars> target,
                     std::string_view method = "POST");
    // Warns once per distinct message, through the trace sink.
    void warnOnce(const std::string& message) override;
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Clips on the display list now (the root not counted).
    std::size_t clipsAlive() const { return clipsAlive_; }
    // Display-list steps taken so far in the current (or last) tick.
    std::size_t listWork() const { return listWork_; }

    // ---- reading state ----
    const MovieDef& movie() const { return *movie_; }
    // A clip by dotted path from the root ("zone.mc", "_root.zone").
    Clip& clipAt(std::string_view path);
    // A value by dotted path: a field of a clip's script ("_root.sco",
    // "zone.enm.st") or a property ("zone.mc._currentframe", "_x", "_name").
    // Undefined when any step does not resolve.
    Value read(std::string_view path);
    void buildRenderTree(RenderNode& root) const;

private:
    friend class Env;

    struct Pending {
        enum class Kind : std::uint8_t { Load, Frame };
        Kind kind;
        std::shared_ptr<Clip> clip;
        int frame;
    };

    // Tick phases, in the order tick() runs them.
    void deliverReplies();
    void handleButtons();
    void advanceTimelines();
    void runEnterFrames();
    void mixSound();
    void releaseRemoved();

    // What the clips ask of their player as they apply their frames
    // (clip_host.h): the player makes and drops their children, queues the
    // scripts of the frames they enter and keeps the tick's budget.
    ClipHost& clipHost() { return *this; }
    Env& env() override { return env_; }
    std::uint64_t currentTick() const override { return tick_; }
    std::shared_ptr<Clip> makeChild(Clip& parent, const Slot& slot) override;
    void dropChild(std::shared_ptr<Clip> clip) override;
    void renamed() override { ++listVersion_; }
    bool listWorkSpent() override;
    void queueFrameScript(Clip& clip, int frame) override;
    void jumped() override;
    void startSound(std::uint16_t soundId, const swf::SoundInfo& info) override;

    void startButtonSound(const Clip& button, swf::ButtonSound swf::DefineButtonSound::*transition);
    void attachScript(Clip& clip, const ScriptClass& cls);

    // Runs queued frame scripts and load handlers until none is left.
    void drain();
    // Runs one handler of the clip's script, warning (once) if it throws.
    void run(RunKind kind, Clip& clip, Handler handler, int frame);
    void collect(Clip& clip, std::vector<Clip*>& out, bool buttonsOnly) const;
    const std::vector<Clip*>& timelineClips();

    Clip* buttonAt(double x, double y);
    bool hitButton(const Clip& button, double x, double y) const;
    void runButtonActions(Clip& button, ButtonEvent event, int key);

    std::shared_ptr<const MovieDef> movie_;
    Bindings bindings_;
    Env env_{*this};
    std::uint64_t listVersion_ = 1;
    RunObserver* observer_ = nullptr;
    std::shared_ptr<Clip> root_;
    std::unique_ptr<Clip> null_;

    SeededRandom ownRandom_{0};
    RandomSource* random_ = &ownRandom_;
    KeyState keys_;
    HostServices host_;
    SoundLibrary sounds_;
    SoundMixer mixer_{sounds_};
    AudioOut* audioOut_ = nullptr;
    std::vector<std::int16_t> mixBuffer_;
    LoadVarsService* loadVars_ = nullptr;

    std::uint64_t tick_ = 0;
    std::uint64_t instanceCounter_ = 0;
    std::size_t clipsAlive_ = 0;
    std::deque<Pending> queue_;
    bool draining_ = false;
    int scriptDepth_ = 0;  // scripts running now (nested through host calls)
    std::vector<std::shared_ptr<Clip>> removed_;
    std::vector<Clip*> scratch_;
    std::vector<Clip*> timelines_;  // timelineClips(), as of timelinesVersion_
    std::vector<Clip*> scripted_;   // those of them with a script
    std::uint64_t timelinesVersion_ = 0;
    // Bumped when a clip that has or may hold a timeline comes or goes.
    std::uint64_t treeVersion_ = 1;

    std::deque<PointerEvent> pointer_;
    double pointerX_ = -1, pointerY_ = -1;
    std::shared_ptr<Clip> overButton_;     // the button under the pointer
    std::shared_ptr<Clip> pressedButton_;  // the button a press started on

    std::set<std::string> warned_;
    std::vector<std::string> warnings_;
};

}  // namespace kestrimo::player
