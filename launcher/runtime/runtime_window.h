// The top-level window the run time builds from a template: a menu bar over a
// client area that holds the controls at absolute positions. It holds its
// events back while it is being built and reports the rest to the run time.
// F11 toggles fullscreen, where the menu bar is hidden and Escape leaves
// fullscreen before it closes anything.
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
    // The client area's size as laid out now, also while still hidden.
    QSize clientSize();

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
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Runtime& runtime_;
    WindowId id_;
    bool escapeCloses_;
    bool resizable_;
    WindowPhase phase_ = WindowPhase::Building;
    // What the handlers last saw, so Qt's deferred events at show time do
    // not repeat an event already delivered. The client area counts too: it
    // changes alone when the menu bar is hidden or wraps.
    QSize lastSize_{-1, -1};
    QSize lastClient_{-1, -1};
    bool lastMinimised_ = false;
    QPoint lastPosition_{INT_MIN, INT_MIN};
};

}  // namespace kestrimo::runtime
