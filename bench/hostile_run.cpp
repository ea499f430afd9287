// Each hostile movie of tests/hostile, and the files that are no movie, as
// the window opens them (the browser box with the game's surface) and as the
// tool plays them bare for 300 ticks: the time each takes to the error page
// or the end, and the most memory it takes, each in a process of its own.
// Then hostile replays, as the program and the tool take them with
// --replay: the time to the refusal and the memory it took.
// Usage: hostile_run           (the table)
//        hostile_run --box PATH (one opening, in this process)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/player/bounds.h"
#include "launcher/game_surface.h"
#include "launcher/runtime/browser_box.h"
#include "tests/hostile/hostile_movies.h"

// POSIX leaves this declaration to the program; spawn hands it on so that children inherit the
// environment.
extern char** environ;

namespace {

// Wall time, peak resident memory, and a status: the exit code, 128 plus the signal number, or -1
// if the child did not start.
struct Run {
    double ms = 0;
    double mb = 0;
    int status = 0;
};

// Runs one child and blocks until it ends, so children never overlap. args[0] must be a path,
// since posix_spawn does not search PATH.
Run spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the call.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Silences the child's output and errors, so that only the table is printed.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return {0, 0, -1};
    struct rusage usage {};
    int status = 0;
    // wait4 reports the usage of this one child, where getrusage would give the largest of all
    // children so far.
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Linux counts ru_maxrss in kilobytes: 204800 becomes 200 MB.
    run.mb = usage.ru_maxrss / 1024.0;
    // A child killed by signal 11 gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Returns 0 when the box ends in its Failed state, the expected outcome here. The state is read
// straight after navigate, with no event loop run.
int openInBox(int argc, char** argv, const char* path) {
    // Must come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    auto* box = new kestrimo::runtime::BrowserBox(&window);
    box->setSurface(std::make_unique<kestrimo::launcher::GameSurface>());
    box->resize(640, 480);
    box->navigate(QString::fromLocal8Bit(path));
    return box->state() == kestrimo::runtime::BoxState::Failed ? 0 : 1;
}

// `head`, then `body` again and again to `size` bytes in all, then `tail`;
// written piece by piece, so that this process, whose memory a child's
// peak starts from, stays small.
void writeText(const std::string& path, const std::string& head, const std::string& body = {}, qint64 size = 0,
               const std::string& tail = {}) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(head.data(), qint64(head.size()));
    while (!body.empty() && f.size() + qint64(body.size()) <= size) f.write(body.data(), qint64(body.size()));
    f.write(tail.data(), qint64(tail.size()));
}

void hostileReplays(const QTemporaryDir& dir, const std::string& fifo) {
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };
    // A line of ten megabytes, a file of 80 MB, an end at the last tick a
    // number can name, and the largest file the reader takes, all events.
    writeText(at("long-line.txt"), "random seed:1\n# ", std::string(4096, 'x'), 10 << 20, "\n9 end\n");
    writeText(at("80mb.txt"), "random seed:1\n", "1 down z\n", 80 << 20, "2 end\n");
    writeText(at("endless.txt"), "random seed:1\n1 down z\n9223372036854775807 end\n");
    std::string lines;
    for (int i = 0; i < 1024; ++i) lines += "1 down z\n";
    writeText(at("16mb-of-events.txt"), "random seed:1\n", lines, qint64(kestrimo::bounds::kMaxReplayBytes) - 64,
              "2 end\n");
    struct Replay {
        std::string name, path;
        bool taken = false;  // played: the window would go on to a game of its own, so only the tool runs it
    };
    const std::vector<Replay> replays = {
        {"pipe", fifo},
        {"endless-device", "/dev/zero"},
        {"10-MB-line", at("long-line.txt")},
        {"80-MB-file", at("80mb.txt")},
        {"end-at-2^63-1", at("endless.txt")},
        {"16-MB-of-events (taken)", at("16mb-of-events.txt"), true},
    };
    std::printf("\n%-24s %22s   %22s\n", "replay", "kestrimo --replay", "tool play --replay");
    for (const Replay& r : replays) {
        const Run program = r.taken ? Run{} : spawn({KESTRIMO_PROGRAM, "--replay", r.path});
        const Run tool = spawn({KESTRIMO_MOVIE_TOOL, "play", KESTRIMO_MOVIE_FILE, "--replay", r.path});
        std::printf("%-24s %8.0f ms %7.1f MB exit %d   %8.0f ms %7.1f MB exit %d\n", r.name.c_str(), program.ms,
                    program.mb, program.status, tool.ms, tool.mb, tool.status);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--box") return openInBox(argc, argv, argv[2]);
    QTemporaryDir dir;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& m : kestrimo::hostile::allHostileMovies()) {
        const QString path = dir.filePath(QString::fromStdString(m.name) + QStringLiteral(".swf"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(reinterpret_cast<const char*>(m.bytes.data()), qint64(m.bytes.size()));
        files.emplace_back(m.name, path.toStdString());
    }
    const std::string fifo = dir.filePath(QStringLiteral("pipe.swf")).toStdString();
    mkfifo(fifo.c_str(), 0600);
    const std::string huge = dir.filePath(QStringLiteral("huge.swf")).toStdString();
    {
        QFile f(QString::fromStdString(huge));
        if (f.open(QIODevice::WriteOnly)) f.resize(kestrimo::runtime::kMaxMovieFileBytes + 1);
    }
    files.insert(files.begin(), {{"missing", dir.filePath(QStringLiteral("none.swf")).toStdString()},
                                 {"folder", dir.path().toStdString()},
                                 {"pipe", fifo},
                                 {"endless-device", "/dev/zero"},
                                 {"over-the-size-limit", huge}});
    std::printf("%-24s %22s   %22s\n", "", "window (error page)", "tool (play --bare 300)");
    for (const auto& [name, path] : files) {
        const Run box = spawn({argv[0], "--box", path});
        const Run tool = spawn({KESTRIMO_MOVIE_TOOL, "play", path, "--bare", "--ticks", "300"});
        std::printf("%-24s %8.0f ms %7.1f MB%s   %8.0f ms %7.1f MB exit %d\n", name.c_str(), box.ms, box.mb,
                    box.status == 0 ? "" : " (!)", tool.ms, tool.mb, tool.status);
    }
    hostileReplays(dir, fifo);
    return 0;
}
