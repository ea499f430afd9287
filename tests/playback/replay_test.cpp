// Replay files: what is refused, with the line at fault, and events that
// read back exactly as they were written; files and streams that would
// never end, or end far too late, refused before they cost anything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/player/bounds.h"
#include "playback/playback.h"

namespace kestrimo::playback {
namespace {

std::optional<Replay> read(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return readReplay(in, "r.txt", error);
}

TEST(ReplayFile, DamagedFilesAreRefusedNamingTheLineAtFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // the start of the message
    } const cases[] = {
        {"a bad line", "random seed:5\n3 down z\n4 sideways z\n9 end\n", "r.txt line 3: expected"},
        {"a tick that is no number", "random seed:5\n3x down z\n9 end\n", "r.txt line 2: '3x' is not a tick"},
        {"ticks out of order", "random seed:5\n# a comment\n7 down z\n5 up z\n9 end\n",
         "r.txt line 4: tick 5 comes after tick 7"},
        {"an end before the last event", "random seed:5\n7 down z\n5 end\n", "r.txt line 3: tick 5 comes after tick 7"},
        {"an unknown key", "random seed:5\n3 down q\n9 end\n", "r.txt line 2: unknown key 'q'"},
        {"a position that is no number", "random seed:5\n3 click nan 4\n9 end\n",
         "r.txt line 2: click needs two numbers"},
        {"a setting after the events", "random seed:5\n3 down z\nhold-to-rise on\n9 end\n",
         "r.txt line 3: settings come before"},
        {"two random lines", "random seed:5\nrandom seed:6\n9 end\n", "r.txt line 2: the random mode is already set"},
        {"two game lines", "random seed:5\n2 game\n3 game\n9 end\n", "r.txt line 3: a second 'game' line"},
        {"a line after the end", "random seed:5\n3 down z\n9 end\n10 up z\n", "r.txt line 4: nothing may follow"},
        {"no random line", "3 down z\n9 end\n", "r.txt: no 'random' line"},
        {"a movie that is no digest", "random seed:5\nmovie sha256:12ab\n9 end\n", "r.txt line 2: expected 'movie"},
        {"a digest in capitals", "random seed:5\nmovie sha256:" + std::string(64, 'A') + "\n9 end\n",
         "r.txt line 2: expected 'movie"},
        {"two movie lines",
         "movie sha256:" + std::string(64, '0') + "\nmovie sha256:" + std::string(64, '1') + "\nrandom seed:5\n9 end\n",
         "r.txt line 2: the movie is already named"},
        {"a movie after the events", "random seed:5\n3 down z\nmovie sha256:" + std::string(64, 'f') + "\n9 end\n",
         "r.txt line 3: settings come before"},
        {"no end line (cut short)", "random seed:5\n3 down z\n4 up", "r.txt line 3: expected"},
        {"no end line", "random seed:5\n3 down z\n", "r.txt: no 'TICK end' line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(read(c.text, error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
}

// A pointer event may name a button instead of a position: the place the
// movie's structure gives it on the stage.
TEST(InputScript, PointerEventsAtAButtonByName) {
    std::istringstream in("3 click start-button\n4 press fight-button\n5 release return-button\n6 move 7.5 8\n");
    std::string error;
    const auto script = readInput(in, "in.txt", error);
    ASSERT_TRUE(script) << error;
    std::vector<std::pair<double, double>> at;
    for (const auto& [tick, event] : script->events) at.emplace_back(event.x, event.y);
    const std::vector<std::pair<double, double>> expected = {assets::stagePlace(game::character::kStartButton),
                                                             assets::stagePlace(game::character::kFightButton),
                                                             assets::stagePlace(game::character::kReturnButton),
                                                             {7.5, 8}};
    EXPECT_EQ(at, expected);
    EXPECT_EQ(script->events.begin()->second.kind, InputEvent::Kind::Click);

    std::istringstream unknown("3 click stat-button\n");
    EXPECT_FALSE(readInput(unknown, "in.txt", error));
    EXPECT_NE(error.find("in.txt line 1: click needs a target (start-button how-to-play-button"), std::string::npos)
        << error;
    EXPECT_NE(error.find("no target 'stat-button'"), std::string::npos) << error;
}

TEST(ReplayFile, ReadsItsSeedSettingGameStartEndAndEventsInOrder) {
    std::string error;
    const auto r = read("# recorded\nrandom seed:18446744073709551615\nhold-to-rise on\n3 down z\n3 up z\n"
                        "40 game\n40 click 1 2\n41 down space\n90 end\n",
                        error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->input.random, "seed:18446744073709551615");
    EXPECT_TRUE(r->input.holdToRise);
    EXPECT_EQ(r->gameStart, 40);
    EXPECT_EQ(r->end, 90);
    EXPECT_EQ(r->movie, "");  // older files do not name their movie
    ASSERT_EQ(r->input.events.size(), 4u);
    // Two events of one tick keep their order: a tap between two ticks.
    auto it = r->input.events.begin();
    EXPECT_EQ(it->first, 3);
    EXPECT_EQ(it->second.kind, InputEvent::Kind::Down);
    ++it;
    EXPECT_EQ(it->first, 3);
    EXPECT_EQ(it->second.kind, InputEvent::Kind::Up);

    // Without a game line the game is the whole run.
    const std::string movie = "sha256:" + std::string(60, 'c') + "09af";
    const auto whole = read("random seed:1\nmovie " + movie + "\n5 end\n", error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->gameStart, 1);
    EXPECT_FALSE(whole->input.holdToRise);
    EXPECT_EQ(whole->movie, movie);
}

TEST(ReplayFile, EventsReadBackExactlyAsWritten) {
    using K = InputEvent::Kind;
    const InputEvent events[] = {
        {K::Down, 90, 0, 0},
        {K::Up, 32, 0, 0},
        {K::Move, 0, 0.1 + 0.2, 479.99999999999994},
        {K::Press, 0, 556.95, 314.3},
        {K::Release, 0, -3.5e-7, 1e300},
        {K::Click, 0, 1.0 / 3, 2.0 / 3},
    };
    std::string text = "random seed:1\n";
    long tick = 1;
    for (const InputEvent& e : events) text += formatEvent(tick++, e) + "\n";
    text += std::to_string(tick) + " end\n";
    std::string error;
    const auto r = read(text, error);
    ASSERT_TRUE(r) << error << "\n" << text;
    ASSERT_EQ(r->input.events.size(), std::size(events));
    auto it = r->input.events.begin();
    for (const InputEvent& e : events) {
        SCOPED_TRACE(it->first);
        EXPECT_EQ(it->second.kind, e.kind);
        EXPECT_EQ(it->second.key, e.key);
        EXPECT_EQ(it->second.x, e.x);  // exactly, not nearly
        EXPECT_EQ(it->second.y, e.y);
        ++it;
    }
    // A key the script has no name for is not written at all.
    EXPECT_EQ(formatEvent(3, {K::Down, 65, 0, 0}), "");
}

// A folder of its own for the files of a test.
class Scratch {
public:
    Scratch() {
        std::string name = (std::filesystem::temp_directory_path() / "playback-test-XXXXXX").string();
        dir_ = ::mkdtemp(name.data()) ? name : "";
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

private:
    std::string dir_;
};

// An input stream with no end: `line` again and again.
class Endless final : public std::streambuf {
public:
    explicit Endless(std::string line) : line_(std::move(line)) {}

private:
    int_type underflow() override {
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }
    std::string line_;
};

// What would hold a reader up, run it for ever or fill the memory, for the
// replay reader and the input reader alike: each refused, saying why.
TEST(ReplayFile, FilesThatNeverEndOrEndTooLateAreRefused) {
    Scratch scratch;
#ifdef __EMSCRIPTEN__
    // The web build's Node has no thread to stand in as the FIFO's writer,
    // and its file layer calls a pipe a plain file: no FIFO there.
    constexpr bool kFifo = false;
#else
    constexpr bool kFifo = true;
#endif
    const std::string fifo = scratch.path("fifo");
    if (kFifo) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    // Past the size bound without taking the disk: a file with a hole.
    const std::string large = scratch.write("large.txt", "random seed:1\n");
    ASSERT_EQ(::truncate(large.c_str(), off_t(bounds::kMaxReplayBytes) + 1), 0);
    const std::string far = std::to_string(bounds::kMaxPlayTicks + 1);
    // A reader held at the FIFO would wait for ever: this lets it go (as a
    // writer opening the other end, which works without waiting only while
    // a reader has it open) and says it had to.
    std::atomic<bool> done = false, heldUp = false;
    std::thread guard;
    if (kFifo)
        guard = std::thread([&] {
            for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                heldUp = true;
                ::close(fd);
            }
        });
    struct Case {
        const char* what;
        std::string path;
        std::string error;  // in the message
    };
    std::vector<Case> cases = {
        {"a device that never ends", "/dev/zero", "/dev/zero: not a regular file"},
        {"a folder", scratch.path(""), "not a regular file"},
        {"too large", large, "larger than 16777216 bytes"},
        {"a line too long", scratch.write("long.txt", "random seed:1\n# " + std::string(2000, 'x') + "\n9 end\n"),
         "long.txt line 2: longer than 1024 bytes"},
        {"the last tick of all", scratch.write("47.txt", "random seed:1\n1 down z\n9223372036854775807 end\n"),
         "47.txt line 3: '9223372036854775807' is not a tick number from 1 to 432000"},
        {"an end past the bound", scratch.write("far.txt", "random seed:1\n" + far + " end\n"),
         "far.txt line 2: '" + far + "' is not a tick number"},
        {"an event past the bound", scratch.write("event.txt", "random seed:1\n" + far + " down z\n"),
         "event.txt line 2: '" + far + "' is not a tick number"},
        {"missing", scratch.path("missing.txt"), "missing.txt: cannot open it: No such file or directory"},
    };
    if (kFifo) cases.push_back({"a FIFO", fifo, fifo + ": not a regular file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(readReplayFile(c.path, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("replay file ", 0) == 0, error.find(" line ") == std::string::npos) << error;
        // The input reader the same, but for the end line it has none of.
        if (std::string(c.what) == "an end past the bound" || std::string(c.what) == "the last tick of all") continue;
        error.clear();
        EXPECT_FALSE(readInputFile(c.path, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    done = true;
    if (guard.joinable()) guard.join();
    EXPECT_FALSE(heldUp) << "a reader waited on the FIFO";
    // A line that is just within the bound reads.
    std::string error;
    EXPECT_TRUE(
        readReplayFile(scratch.write("edge.txt", "random seed:1\n#" + std::string(1023, 'x') + "\n9 end\n"), error))
        << error;

    // Streams that never end, as a server might hand them in: stopped at the
    // size bound, or at the first line too long.
    const struct {
        const char* what;
        std::string line;
        std::string error;
    } streams[] = {
        {"endless comments", "# more\n", "goes past 16777216 bytes"},
        {"no line end at all", "0", "line 1: longer than 1024 bytes"},
    };
    for (const auto& st : streams) {
        SCOPED_TRACE(st.what);
        Endless source(st.line);
        std::istream in(&source);
        std::string why;
        EXPECT_FALSE(readReplay(in, "stream", why));
        EXPECT_NE(why.find(st.error), std::string::npos) << why;
    }
}

// A bad line is quoted as text that cannot drive a terminal.
TEST(ReplayFile, ErrorsHoldNoControlCharacters) {
    Scratch scratch;
    const std::string escape = "\x1b]0;owned\x07\x1b[2J";
    const std::string named = scratch.write("r" + escape + ".txt", "random seed:1\n3 down " + escape + "\n9 end\n");
    std::string error;
    EXPECT_FALSE(readReplayFile(named, error));
    EXPECT_NE(error.find("unknown key '?]0;owned??[2J'"), std::string::npos) << error;
    for (const char c : error) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) << error;
    // Long words are cut short in the message.
    std::istringstream in("random seed:1\n" + std::string(500, '7') + "x end\n");
    EXPECT_FALSE(readReplay(in, "r.txt", error));
    EXPECT_LT(error.size(), 200u) << error;
}

TEST(ReplayFile, WrittenReplaysReadBackAsTheyWere) {
    using K = InputEvent::Kind;
    Replay replay;
    replay.movie = "sha256:" + std::string(64, 'e');
    replay.input.random = "seed:77";
    replay.input.holdToRise = true;
    replay.input.events = {{3, {K::Click, 0, 556.95, 314.3}},
                           {3, {K::Down, 32, 0, 0}},
                           {40, {K::Up, 32, 0, 0}},
                           {41, {K::Down, 90, 0, 0}},
                           {41, {K::Up, 90, 0, 0}}};
    replay.gameStart = 40;
    replay.end = 50;
    for (const Replay& r : {replay, [&] {
                                // The whole run one game, with no movie named.
                                Replay whole = replay;
                                whole.gameStart = 1;
                                whole.movie.clear();
                                whole.input.holdToRise = false;
                                return whole;
                            }()}) {
        const std::string text = writeReplay(r, "first line\nsecond line");
        SCOPED_TRACE(text);
        EXPECT_EQ(text.rfind("# first line\n# second line\n", 0), 0u);
        std::string error;
        const auto back = read(text, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->movie, r.movie);
        EXPECT_EQ(back->input.random, r.input.random);
        EXPECT_EQ(back->input.holdToRise, r.input.holdToRise);
        EXPECT_EQ(back->gameStart, r.gameStart);
        EXPECT_EQ(back->end, r.end);
        ASSERT_EQ(back->input.events.size(), r.input.events.size());
        for (auto a = back->input.events.begin(), b = r.input.events.begin(); b != r.input.events.end(); ++a, ++b) {
            EXPECT_EQ(a->first, b->first);
            EXPECT_EQ(a->second.kind, b->second.kind);
            EXPECT_EQ(a->second.key, b->second.key);
            EXPECT_EQ(a->second.x, b->second.x);
        }
    }
}

}  // namespace
}  // namespace kestrimo::playback
