// kestrimo: the launcher program. `--replay FILE` shows a recorded game in
// the window and then starts a game at the title; `--help` and `--version`
// print and exit. Qt is given only the program's name. Every game played is
// recorded (replay_recorder.h); game controllers play as the keys do
// (gamepad.h). Exit status: 0 for every orderly end (close box, Alt+F4,
// Escape, the menu's end item, SIGTERM, SIGINT or SIGHUP: end_signals.h)
// and after --help or --version; 1 for a replay
// file that cannot be played; 2 for an unknown argument; -1 after a fatal
// run-time error, which the shell sees as 255.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <optional>

#include "game/player/audio/device_output.h"
#include "game/player/render/stage_view.h"
#include "launcher/end_signals.h"
#include "launcher/game_surface.h"
#include "launcher/gamepad.h"
#include "launcher/key_bindings.h"
#include "launcher/launcher.h"
#include "launcher/memory_policy.h"
#include "launcher/movie_array.h"
#include "launcher/movie_path.h"
#include "launcher/options_menu.h"
#include "launcher/play_settings.h"
#include "launcher/portal_link.h"
#include "launcher/program_icon.h"
#include "launcher/record_book.h"
#include "launcher/replay_recorder.h"
#include "launcher/settings_file.h"
#include "launcher/sound_settings.h"
#include "launcher/startup_trace.h"
#include "playback/playback.h"

namespace {

constexpr const char* kUsage = "usage: kestrimo [--replay FILE]\n"
                               "       kestrimo --help | --version\n"
                               "\n"
                               "Plays the boxing game Kestrimo in a window.\n"
                               "  --replay FILE  show a recorded game, then play from the title\n"
                               "  --help         print this and exit\n"
                               "  --version      print the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kestrimo %s\n", KESTRIMO_VERSION);
        return 0;
    }
    kestrimo::launcher::returnLargeBlocksToTheSystem();
    kestrimo::launcher::startupMark("main");
    // Read before anything starts: a replay that cannot be played is
    // refused with the line at fault, and no window opens.
    std::optional<kestrimo::playback::Replay> replay;
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) {
        std::string error;
        replay = kestrimo::playback::readReplayFile(argv[2], error);
        if (!replay) {
            std::fprintf(stderr, "kestrimo: cannot replay: %s\n", error.c_str());
            return 1;
        }
    } else if (argc != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setWindowIcon(kestrimo::launcher::programIcon());
    kestrimo::player::render::limitDrawingThreads();
    kestrimo::launcher::startupMark("qt-ready");
    // Ties the window to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrimo.Kestrimo"));

    // The sound device outlives every movie the window plays.
    kestrimo::player::audio::DeviceOutput audio;
    const auto settings = std::make_shared<kestrimo::launcher::SettingsFile>();
    kestrimo::launcher::SoundSettings sound(audio.mix(), settings);
    kestrimo::launcher::PlaySettings play(settings);
    kestrimo::launcher::KeyBindings bindings(settings);
    kestrimo::launcher::startupMark("sound-ready");
    // Outlives the window, so the game in progress is written at the end
    // however the window goes.
    kestrimo::launcher::ReplayRecorder recorder(kestrimo::launcher::ReplayRecorder::defaultFolder());
    // Finished games, each with a copy of its replay that no pruning takes.
    kestrimo::launcher::RecordBook records(kestrimo::launcher::RecordBook::defaultFolder());
    // Each finished game's replay to the portal, when one is set; the board.
    kestrimo::launcher::PortalLink portal(kestrimo::launcher::PortalLink::hostFromEnvironment(), &play);
    // Game controllers, when SDL finds its controller support.
    kestrimo::launcher::Gamepad gamepad(&bindings);

    kestrimo::launcher::FreedMemoryTimer freedMemory;

    kestrimo::runtime::Runtime runtime;
    // Set before the window loads: its first size change opens the movie.
    runtime.setSurfaceFactory([&] {
        kestrimo::launcher::GameSurfaceOptions options{.sound = &audio.mix(),
                                                       .soundSettings = &sound,
                                                       .playSettings = &play,
                                                       .recorder = &recorder,
                                                       .gamepad = &gamepad,
                                                       .bindings = &bindings,
                                                       .records = &records,
                                                       .replay = std::exchange(replay, std::nullopt),
                                                       .movieIdentity =
                                                           std::string(kestrimo::launcher::movieIdentity()),
                                                       .portal = &portal};
        return std::make_unique<kestrimo::launcher::GameSurface>(std::move(options));
    });
    // What a run killed while writing the movie left behind.
    kestrimo::launcher::removeStaleMovieTemporaries();
    kestrimo::launcher::OptionsMenu options(
        runtime, {.settings = {.sound = &sound, .play = &play, .bindings = &bindings, .gamepad = &gamepad},
                  .records = &records,
                  .movie = std::string(kestrimo::launcher::movieIdentity())});
    kestrimo::launcher::MainWindowHandlers handlers(runtime, kestrimo::launcher::movieFile(),
                                                    kestrimo::launcher::moviePath(), &play, &options);
    handlers.setPortal(&portal);
    // A signal to end closes the window, as Escape does.
    kestrimo::launcher::EndSignals endSignals([&](int) { handlers.closeWindow(); });
    return runtime.run([&] { return kestrimo::launcher::startup(runtime, handlers.table()); });
}
