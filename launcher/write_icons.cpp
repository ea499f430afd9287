// kestrimo-write-icons DIR: writes the program's icon as DIR/SIZExSIZE/apps/
// kestrimo.png at the sizes desktop menus use, for `cmake --install`. The
// pictures come from the same drawing code as the window's icon.
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

#include "launcher/program_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrimo-write-icons DIR\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir) ||
            !kestrimo::launcher::programIconImage(size).save(dir + QStringLiteral("/kestrimo.png"))) {
            std::fprintf(stderr, "kestrimo-write-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
