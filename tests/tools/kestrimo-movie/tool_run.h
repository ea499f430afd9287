// Runs the built kestrimo-movie program and writes the files it reads, for
// the tests of its modes. Files go to a folder of the test process's own in
// the test program's build folder, so that neither build trees running their
// suites at the same time nor the suite's own tests, run in parallel as
// separate processes, share a file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/player/swf/swf.h"

namespace kestrimo::tool_test {

struct ToolRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the program with `args` as written on a shell command line.
inline ToolRun runTool(const std::string& args) {
    ToolRun run;
    const std::string command = std::string("'") + KESTRIMO_MOVIE_TOOL + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// This process's folder for the files a test writes, made on first use and
// removed when the process ends.
inline const std::string& testDir() {
    static const struct Folder {
        std::string path = std::string(KESTRIMO_TEST_DIR) + "/run-" + std::to_string(getpid());
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// Writes `bytes` to `name` in the test folder and returns its path.
inline std::string writeTemp(const std::string& name, const swf::Bytes& bytes) {
    const std::string path = testDir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::string writeTempText(const std::string& name, const std::string& text) {
    const std::string path = testDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

}  // namespace kestrimo::tool_test
