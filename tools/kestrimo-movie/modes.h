// The modes of kestrimo-movie. Each takes the arguments after its name and
// returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace kestrimo::movie_tool {

// Exit codes shared by the modes.
enum ExitCode : int { kExitOk = 0, kExitBadFile = 1, kExitUsage = 2 };

// info FILE: the header and a summary of the tags and characters.
int runInfo(const std::vector<std::string>& args);
// play MOVIE [options]: runs the movie headless and prints values by path.
int runPlay(const std::vector<std::string>& args);
// sound MOVIE ID OUT.wav: one sound of the movie, decoded, as a WAV file.
int runSound(const std::vector<std::string>& args);
// strip MOVIE OUT.png ID@X,Y,SX[,SY] ...: chosen clips' frames side by side.
int runStrip(const std::vector<std::string>& args);

}  // namespace kestrimo::movie_tool
