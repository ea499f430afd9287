/*
 * Builds a top-level window from its template entry and turns Qt's resize, move, state and close
 * events into the run time's named events. The Qt handlers and a filter on the client area lead
 * into reportSize and reportPosition, which compare the present geometry with what was last
 * delivered and pass on a difference while the phase is Live. Closing sets the phase to Released
 * before the run time is told, so reports made after that are dropped.
 */
#include "launcher/runtime/runtime_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPalette>

#include <algorithm>

#include "launcher/runtime/runtime.h"

namespace kestrimo::runtime {

namespace {

// CustomizeWindowHint switches off the default title bar buttons, so each wanted one has to be
// added. For a window kept off the taskbar just the type bits are swapped for Tool; the hints lie
// outside that mask and survive.
Qt::WindowFlags flagsFor(const WindowSettings& w) {
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (w.controlBox) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w.minimiseBox) f |= Qt::WindowMinimizeButtonHint;
    if (w.maximiseBox) f |= Qt::WindowMaximizeButtonHint;
    if (w.alwaysOnTop) f |= Qt::WindowStaysOnTopHint;
    if (!w.inTaskbar) f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
    return f;
}

}  // namespace

// The entry must be a window's: std::get throws for other settings.
RuntimeWindow::RuntimeWindow(Runtime& runtime, WindowId id, const ControlEntry& entry) : runtime_(runtime), id_(id) {
    const auto& w = std::get<WindowSettings>(entry.own);
    escapeCloses_ = w.escapeCloses;
    resizable_ = w.border == Border::Resizable;
    setWindowFlags(flagsFor(w));
    setWindowTitle(w.caption);
    setObjectName(entry.name);
    if (w.icon == IconSource::Program) setWindowIcon(QApplication::windowIcon());
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);
    client->installEventFilter(this);
    if (w.background != kDefaultBackground) {
        QPalette p = client->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(w.background));
        client->setPalette(p);
        client->setAutoFillBackground(true);
    }
    setEnabled(entry.enabled);
}

void RuntimeWindow::setOuterSize(int width, int height) {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    // resize() takes the inner size, so the frame is subtracted: 1016 wanted with a 16 pixel frame
    // gives 1000. A size smaller than the frame becomes 0.
    const int w = std::max(0, width - (outer.width() - inner.width()));
    const int h = std::max(0, height - (outer.height() - inner.height()));
    resize(w, h);
}

QSize RuntimeWindow::clientSize() {
    // A hidden window's layout runs only when asked to.
    if (QLayout* l = layout()) l->activate();
    // A window too short for its menu bar puts the client area out of
    // sight: there is no room for it.
    const QRect client = clientArea()->geometry();
    return rect().contains(client) ? client.size() : QSize(width(), 0);
}

void RuntimeWindow::reportSize() {
    if (phase_ != WindowPhase::Live) return;
    const QSize size = outerRect().size();
    const QSize client = clientSize();
    const bool minimised = isMinimized();
    if (size == lastSize_ && client == lastClient_ && minimised == lastMinimised_) return;
    // Stored before delivery, so a handler that resizes the window and re-enters here is compared
    // with the newest size.
    lastSize_ = size;
    lastClient_ = client;
    lastMinimised_ = minimised;
    runtime_.deliver(*this, QStringLiteral("size_changed"));
}

void RuntimeWindow::reportPosition() {
    if (phase_ != WindowPhase::Live) return;
    const QPoint pos = outerRect().topLeft();
    if (pos == lastPosition_) return;
    lastPosition_ = pos;
    runtime_.deliver(*this, QStringLiteral("position_changed"));
}

void RuntimeWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    reportSize();
}

void RuntimeWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    reportPosition();
}

void RuntimeWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    // Fullscreen shows the client area alone.
    menuBar()->setVisible(!isFullScreen());
    // Minimising and restoring count as size changes even when Qt keeps the
    // geometry as it was.
    reportSize();
}

bool RuntimeWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == clientArea() && e->type() == QEvent::Resize) reportSize();
    return QMainWindow::eventFilter(watched, e);
}

void RuntimeWindow::keyPressEvent(QKeyEvent* e) {
    const auto chord = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Ignoring auto-repeat keeps a held Escape from leaving fullscreen and then closing the
    // window, and a held F11 from flickering.
    if (chord != Qt::NoModifier || e->isAutoRepeat()) return QMainWindow::keyPressEvent(e);
    if (e->key() == Qt::Key_F11 && resizable_) {
        e->accept();
        // Flipping the one bit keeps a maximised state for the return.
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    }
    if (e->key() == Qt::Key_Escape && isFullScreen()) {
        e->accept();
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        return;
    }
    if (e->key() == Qt::Key_Escape && escapeCloses_) {
        e->accept();
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void RuntimeWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    if (phase_ == WindowPhase::Released) return;
    // Set first, so a second close event during the call returns early above.
    phase_ = WindowPhase::Released;
    runtime_.windowClosed(*this);
}

}  // namespace kestrimo::runtime
