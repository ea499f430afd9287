// kestrimo-build-movie OUT.swf ART_DIR SOUNDS.swf
// Writes the game movie from the drawings in ART_DIR, the generators in
// this folder and the sound bank SOUNDS.swf (made by kestrimo-build-sounds). The file is written only when the movie is complete: every
// drawing made and every character the game binds to present.
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <exception>

#include "assets/movie.h"
#include "assets/sound/make_sounds.h"
#include "game/player/swf/swf.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kestrimo-build-movie OUT.swf ART_DIR SOUNDS.swf\n");
        return 2;
    }
    QGuiApplication app(argc, argv);  // fonts and SVG need the GUI side of Qt
    const QString out = QString::fromLocal8Bit(argv[1]);
    try {
        const kestrimo::swf::Movie movie = kestrimo::assets::buildMovie(
            QString::fromLocal8Bit(argv[2]), kestrimo::assets::sound::readSoundBank(argv[3]));
        const auto problems = kestrimo::assets::checkBoundCharacters(movie);
        if (!problems.empty()) {
            std::fprintf(stderr, "kestrimo-build-movie: refusing to write %s:\n", argv[1]);
            for (const auto& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
            return 1;
        }
        const kestrimo::swf::Bytes bytes = kestrimo::swf::write(movie);
        QSaveFile file(out);  // replaces the old file only once the new one is whole
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()) ||
            !file.commit()) {
            std::fprintf(stderr, "kestrimo-build-movie: cannot write %s: %s\n", argv[1],
                         qPrintable(file.errorString()));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrimo-build-movie: %s\n", e.what());
        return 1;
    }
    return 0;
}
