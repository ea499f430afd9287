// The tool's end against hostile portals: a lost game played with the score
// post on, against servers that flood the reply, never end its headers or
// never answer. For each, the tool's wall time and peak memory, beside the
// same game with the post off; the difference is what the post cost the
// end, which must stay within the two seconds the tool gives posts still
// out (and the memory under 100 MB).
// Usage: hostile_portal
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/player/net/test_http_server.h"

extern char** environ;

namespace {

struct Run {
    double ms = 0;
    double mb = 0;
    int status = -1;
};

Run play(const std::string& input, long ticks, const std::string& host) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("KESTRIMO_PORTAL_HOST=", 0) != 0) env.emplace_back(*e);
    if (!host.empty()) env.push_back("KESTRIMO_PORTAL_HOST=" + host);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {KESTRIMO_MOVIE_TOOL,  "play", KESTRIMO_MOVIE_FILE, "--input", input, "--ticks",
                                     std::to_string(ticks)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return run;
    struct rusage usage {};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.mb = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

}  // namespace

int main() {
    // The lost game's replay as an input script: its events, without the
    // end line, played to that end.
    std::ifstream replay(KESTRIMO_REPLAYS_DIR "/lost_game.txt");
    std::string line, script;
    long end = 0;
    while (std::getline(replay, line)) {
        if (line.size() > 4 && line.ends_with(" end")) {
            end = std::stol(line);
            continue;
        }
        script += line + "\n";
    }
    const std::string input = (std::filesystem::temp_directory_path() / "hostile_portal_input.txt").string();
    std::ofstream(input) << script;
    // A few ticks past the end, so the post is out before the loop ends.
    const long ticks = end + 30;

    const QByteArray mb(1 << 20, 'x');
    const qint64 gb = qint64(1) << 30;
    struct Server {
        const char* what;
        QByteArray head, piece;
        qint64 bytes;
    } const servers[] = {
        {"1 GB chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "100000\r\n" + mb + "\r\n", gb},
        {"one 1 GB chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40000000\r\n", mb, gb},
        {"100 Continue for ever", {}, QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(1000), gb * 1024},
        {"10 MB header line", "HTTP/1.1 200 OK\r\nX-Long: ", QByteArray(64 * 1024, 'a'), 10 << 20},
        {"no answer at all", {}, {}, 0},
    };
    const Run off = play(input, ticks, "");
    std::printf("%-24s %9s %9s %9s\n", "portal", "wall ms", "over off", "peak MB");
    std::printf("%-24s %9.0f %9s %9.1f\n", "post off", off.ms, "", off.mb);
    for (const Server& s : servers) {
        kestrimo::player::test::FloodServer server(s.head, s.piece, s.bytes);
        const std::string url = server.url("");
        const std::string host = url.substr(std::string("http://").size());
        const Run on = play(input, ticks, host);
        std::printf("%-24s %9.0f %+9.0f %9.1f%s\n", s.what, on.ms, on.ms - off.ms, on.mb,
                    on.status == 0 ? "" : " (exit != 0)");
    }
    std::remove(input.c_str());
    return 0;
}
