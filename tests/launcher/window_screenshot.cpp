// End-to-end check under a real X server (Xvfb): starts the program with a
// fresh cache folder, waits for its window to appear centred on the screen,
// saves a screenshot, and checks the movie file was written and the program
// is still running. Usage: launcher_window_screenshot <kestrimo> <out.png>
// The X server's root must be black (Xvfb -br) so the window stands out.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "launcher/runtime/runtime.h"

namespace {

int failWith(QProcess& program, const char* what) {
    std::fprintf(stderr, "window check failed: %s\n", what);
    program.kill();
    program.waitForFinished(5000);
    std::fprintf(stderr, "program output:\n%s\n", program.readAll().constData());
    return 1;
}

// Share of pixels in `area` that are not the black root.
double paintedShare(const QImage& image, const QRect& area) {
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty()) return 0;
    int painted = 0;
    for (int y = r.top(); y <= r.bottom(); y += 4)
        for (int x = r.left(); x <= r.right(); x += 4)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) ++painted;
    const int samples = ((r.height() + 3) / 4) * ((r.width() + 3) / 4);
    return double(painted) / samples;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <kestrimo> <screenshot.png>\n", argv[0]);
        return 2;
    }
    QTemporaryDir cache;
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    program.setProcessEnvironment(env);
    program.start(QString::fromLocal8Bit(argv[1]), {});
    if (!program.waitForStarted(10000)) return failWith(program, "the program did not start");

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QSize windowSize(727, 629);
    const QRect expected(area.topLeft() + kestrimo::runtime::centredPosition(area.size(), windowSize), windowSize);

    // Wait for the window to be drawn where it belongs.
    QImage shot;
    const bool shown = QTest::qWaitFor(
        [&] {
            if (program.state() != QProcess::Running) return false;
            shot = screen->grabWindow(0).toImage();
            // The menu bar runs along the window's top edge, whatever the
            // movie paints below it.
            const QRect menuStrip(expected.left() + 4, expected.top() + 4, expected.width() - 8, 12);
            return paintedShare(shot, menuStrip) > 0.95;
        },
        30000);
    // Let it run a moment, then take the picture that is kept.
    QTest::qWait(1500);
    if (program.state() != QProcess::Running) return failWith(program, "the program ended on its own");
    shot = screen->grabWindow(0).toImage();
    const QString out = QString::fromLocal8Bit(argv[2]);
    if (!shot.save(out)) return failWith(program, "the screenshot could not be saved");
    std::printf("screenshot: %s\n", argv[2]);
    if (!shown) return failWith(program, "no window appeared at the centred position");
    // Outside the window the root shows: the window is centred, not elsewhere.
    const QRect outside = expected.adjusted(-12, -12, 12, 12);
    const QRect bands[] = {
        QRect(outside.left(), outside.top(), outside.width(), 8),
        QRect(outside.left(), outside.bottom() - 7, outside.width(), 8),
        QRect(outside.left(), outside.top(), 8, outside.height()),
        QRect(outside.right() - 7, outside.top(), 8, outside.height()),
    };
    for (const QRect& band : bands)
        if (paintedShare(shot, band) > 0.05) return failWith(program, "the window is not where it should be");

    QFile movie(cache.filePath(QStringLiteral("kestrimo/tavrun.swf")));
    if (!movie.open(QIODevice::ReadOnly)) return failWith(program, "the movie file was not written");
    if (movie.read(3) != "CWS") return failWith(program, "the movie file is not a compressed movie");

    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    std::printf("window shown at %d,%d size %dx%d; movie written (%lld bytes)\n", expected.x(), expected.y(),
                expected.width(), expected.height(), static_cast<long long>(movie.size()));
    return 0;
}
