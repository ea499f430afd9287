// kestrimo: the launcher program. It reads no command line: Qt is given only
// the program's name. Exit status: 0 for every orderly end (close box,
// Alt+F4, Escape, the menu's end item); -1 after a fatal run-time error,
// which the shell sees as 255.
#include <QApplication>

#include "game/player/audio/device_output.h"
#include "game/player/render/stage_view.h"
#include "launcher/game_surface.h"
#include "launcher/launcher.h"
#include "launcher/movie_array.h"
#include "launcher/movie_path.h"
#include "launcher/program_icon.h"
#include "launcher/sound_settings.h"
#include "launcher/startup_trace.h"

int main(int, char** argv) {
    kestrimo::launcher::startupMark("main");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setWindowIcon(kestrimo::launcher::programIcon());
    kestrimo::player::render::limitDrawingThreads();
    kestrimo::launcher::startupMark("qt-ready");
    // Ties the window to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrimo"));

    // The sound device outlives every movie the window plays.
    kestrimo::player::audio::DeviceOutput audio;
    kestrimo::launcher::SoundSettings sound(audio.mix());
    kestrimo::launcher::startupMark("sound-ready");

    kestrimo::runtime::Runtime runtime;
    // Set before the window loads: its first size change opens the movie.
    runtime.setSurfaceFactory(
        [&] { return std::make_unique<kestrimo::launcher::GameSurface>(&audio.mix(), &sound); });
    kestrimo::launcher::MainWindowHandlers handlers(runtime, kestrimo::launcher::movieFile(),
                                                    kestrimo::launcher::moviePath());
    return runtime.run([&] { return kestrimo::launcher::startup(runtime, handlers.table()); });
}
