// The top-level window the run time builds from a template: a menu bar over a
// client area that holds the controls at absolute positions. It holds its
// events back while it is being built and reports the rest to the run time.
#pragma once

#include <QMainWindow>

#include "launcher/runtime/window_template.h"

namespace kestrimo::runtime {

class Runtime;

enum class WindowPhase {
    Building,  // events are held back
    Live,      // events go to the run time
    Released,  // closed or being destroyed; no more events
};

class RuntimeWindow : public QMainWindow {
public:
    RuntimeWindow(Runtime& runtime, WindowId id, const ControlEntry& entry);

    WindowId id() const { return id_; }
    WindowPhase phase() const { return phase_; }
    void setPhase(WindowPhase phase) { phase_ = phase; }
    QWidget* clientArea() const { return centralWidget(); }

    // The outer rectangle, frame included, in screen coordinates.
    QRect outerRect() const { return frameGeometry(); }
    void setOuterSize(int width, int height);

    // Delivers one size-changed event unless this size was already delivered.
    void reportSize();
    void reportPosition();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Runtime& runtime_;
    WindowId id_;
    bool escapeCloses_;
    WindowPhase phase_ = WindowPhase::Building;
    // What the handlers last saw, so Qt's deferred events at show time do
    // not repeat an event already delivered.
    QSize lastSize_{-1, -1};
    bool lastMinimised_ = false;
    QPoint lastPosition_{INT_MIN, INT_MIN};
};

}  // namespace kestrimo::runtime
