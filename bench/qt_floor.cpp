// What Qt alone costs a window like the program's: a main window with the
// program's menu bar (its Chinese texts load a CJK font), the network and
// multimedia modules started, and a box repainting part of a still picture
// 30 times a second, as the browser box does. It prints the process's
// resident memory, CPU share and heap allocations per frame, the floor under
// the program's own figures (draw_bench --window, and the program itself).
// qt_floor [SECONDS]; run with QT_QPA_PLATFORM=offscreen or on a display.
#include <QApplication>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMediaDevices>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>

#include "bench/alloc_count.h"
#include "bench/process_figures.h"

namespace {

// A still picture, of which a moving square's area is repainted each frame.
class Box final : public QWidget {
public:
    Box() : picture_(727, 545, QImage::Format_RGB32) { picture_.fill(QColor(40, 90, 60)); }
    std::uint64_t frames = 0;
    void step() {
        const int x = int(frames * 7 % 600);
        update(QRect(x, 200, 120, 120) | QRect(x - 7, 200, 120, 120));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), Qt::white);
        p.drawImage(QPoint(0, 30), picture_);
        ++frames;
    }

private:
    QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("菜单"));
    menu->addAction(QStringLiteral("重新载入"));
    menu->addAction(QStringLiteral("结束"));
    menu->addAction(QStringLiteral("关于"));
    auto* box = new Box;
    window.setCentralWidget(box);
    window.resize(727, 605);
    window.show();
    QNetworkAccessManager network;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();

    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames, &QTimer::timeout, box, &Box::step);
    frames.start(33);
    QElapsedTimer wall;
    double cpu0 = 0;
    std::uint64_t allocs0 = 0, frames0 = 0;
    QTimer::singleShot(1000, [&] {
        wall.start();
        cpu0 = kestrimo::bench::cpuSeconds();
        allocs0 = kestrimo::bench::allocationCount();
        frames0 = box->frames;
    });
    QTimer::singleShot(1000 + int(seconds * 1000), &app, &QApplication::quit);
    QApplication::exec();
    const double span = wall.nsecsElapsed() / 1e9;
    const auto painted = double(box->frames - frames0);
    std::printf("qt floor on %s (audio output %s): %.1f s, %.0f frames, cpu %.1f%% of one core, resident %.1f MB,"
                " %.1f allocations per frame\n",
                qPrintable(QApplication::platformName()), output.isNull() ? "none" : "found", span, painted,
                100 * (kestrimo::bench::cpuSeconds() - cpu0) / span, kestrimo::bench::residentMb().first,
                painted > 0 ? double(kestrimo::bench::allocationCount() - allocs0) / painted : 0.0);
    return 0;
}
