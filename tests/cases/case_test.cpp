// Every folder under tests/cases that holds an input.txt and an
// expected.txt is one case of a game rule, played on the real built movie:
// input.txt is an input script as `kestrimo-movie play --input` reads it,
// with its random mode on a `random` line (and `hold-to-rise on` for that
// setting); expected.txt lists rows as
// `play --print` writes them (TICK path=value ...), and only the ticks and
// paths it lists are compared. A new folder is a new test: nothing to add to
// the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "game/game.h"
#include "game/hold_to_rise.h"
#include "playback/playback.h"
#include "tests/built_movie.h"

namespace kestrimo::cases {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> caseFolders() {
    std::vector<std::string> out;
    const fs::path root(KESTRIMO_CASES_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) continue;
        if (fs::exists(entry.path() / "input.txt") && fs::exists(entry.path() / "expected.txt"))
            out.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, PlaysAsExpected) {
    const fs::path dir = fs::path(KESTRIMO_CASES_DIR) / GetParam();
    std::string error;
    const auto input = playback::readInputFile((dir / "input.txt").string(), error);
    ASSERT_TRUE(input) << error;
    ASSERT_TRUE(input->random)
        << "input.txt names no random mode (a line 'random seed:N', 'random min' or 'random max')";
    std::ifstream expectedFile(dir / "expected.txt");
    const auto expected = playback::readExpected(expectedFile, (dir / "expected.txt").string(), error);
    ASSERT_TRUE(expected) << error;
    ASSERT_FALSE(expected->empty()) << "expected.txt lists no rows";

    player::Player player(builtMovie());
    auto random = playback::makeRandom(*input->random);
    player.setRandom(random.get());
    ASSERT_EQ(game::bindGame(player), std::vector<std::string>{});
    game::setHoldToRise(player, input->holdToRise);

    std::map<long, std::vector<const playback::ExpectedRow*>> byTick;
    std::set<std::string> paths;
    long last = 0;
    for (const auto& row : *expected) {
        byTick[row.tick].push_back(&row);
        for (const auto& [path, value] : row.values) paths.insert(path);
        last = std::max(last, row.tick);
    }
    std::string mismatches;
    for (long t = 1; t <= last; ++t) {
        playback::applyInput(*input, t, player);
        player.tick();
        for (const auto* row : byTick[t]) {
            for (const auto& [path, value] : row->values) {
                const std::string got = player::formatValue(player.read(path));
                if (got != value)
                    mismatches +=
                        "  tick " + std::to_string(t) + " " + path + ": expected " + value + ", got " + got + "\n";
            }
        }
    }
    std::string printed;
    for (const auto& p : paths) printed += (printed.empty() ? "" : ",") + p;
    EXPECT_TRUE(mismatches.empty()) << mismatches << "to see the road:\n  kestrimo-movie play " << KESTRIMO_MOVIE_FILE
                                    << " --input " << (dir / "input.txt").string() << " --ticks " << last
                                    << " --trace --print " << printed;
}

INSTANTIATE_TEST_SUITE_P(Folders, Case, ::testing::ValuesIn(caseFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace kestrimo::cases
