// The seam between the browser box and whatever plays a movie in it. The box
// owns the widget, the frame clock and input translation; a surface owns the
// movie. The box tells it when ticks are due, hands it keys by key code and the pointer in
// stage pixels, and asks it to paint the stage into a rectangle.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>

#include <chrono>

#include "game/player/services/keys.h"
#include "game/player/swf/types.h"

class QPainter;

namespace kestrimo::runtime {

// The movie's key code for a Qt key as the keys are labelled, or 0 for keys
// the movie does not use.
inline int labelledKeyCode(int qtKey) {
    using player::KeyCode;
    switch (qtKey) {
    case Qt::Key_Space: return static_cast<int>(KeyCode::Space);
    case Qt::Key_Left: return static_cast<int>(KeyCode::Left);
    case Qt::Key_Right: return static_cast<int>(KeyCode::Right);
    case Qt::Key_C: return static_cast<int>(KeyCode::C);
    case Qt::Key_X: return static_cast<int>(KeyCode::X);
    case Qt::Key_Z: return static_cast<int>(KeyCode::Z);
    default: return 0;
    }
}

// What the box does for the surface it holds.
class SurfaceHost {
public:
    virtual ~SurfaceHost() = default;
    // Paused, the box's frame clock stands still: no tick is due, and
    // advance() is not called until it is resumed.
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // Paints the box again, for a change no tick brings (a sign shown while
    // paused).
    virtual void redraw() = 0;
};

// What the pointer looks like over the stage.
enum class Pointer {
    Arrow,
    Hand,  // over something that can be clicked now
};

// How the window the box is in was left.
enum class WindowLeave {
    FocusLost,  // another window (of this program or another) is active
    Minimised,
};

class MovieSurface {
public:
    virtual ~MovieSurface() = default;

    // The box that holds the surface, told when it takes it (null: when it
    // lets it go). Not owned.
    virtual void setHost(SurfaceHost* /*host*/) {}
    // The box's window was left; the surface may pause.
    virtual void windowLeft(WindowLeave /*how*/) {}

    // Takes a parsed movie and starts it from frame 1, dropping any movie
    // that was loaded before. A surface may refuse a movie it cannot play:
    // it then returns why, for the box's error page (empty: playing).
    virtual QString load(swf::Movie movie) = 0;
    // Runs `ticks` frame ticks, those the frame clock found due (one a frame
    // unless the box woke late).
    virtual void advance(int ticks) = 0;
    // Time to spare after a frame, until `until`, before the next tick: a
    // surface may get what is to come ready meanwhile.
    virtual void idle(std::chrono::steady_clock::time_point /*until*/) {}
    // Paints the whole stage scaled into `target` (widget pixels), every
    // pixel wholly inside it opaque: the box fills only the rest.
    virtual void paint(QPainter& painter, const QRectF& target) = 0;
    // What of `target` the next paint would change, for a widget of device
    // pixel ratio `dpr`: empty when the picture is as last painted. A
    // surface that cannot tell says all of it.
    virtual QRect changedArea(const QRectF& target, double dpr) {
        (void)dpr;
        return target.toAlignedRect();
    }

    // The movie's key code a Qt key presses, or 0 for none; by default the
    // keys as labelled. A surface may let the player choose.
    virtual int keyCode(int qtKey) const { return labelledKeyCode(qtKey); }
    // Key codes as the movie polls them (player::KeyCode).
    virtual void keyDown(int code) = 0;
    virtual void keyUp(int code) = 0;
    virtual void releaseAllKeys() = 0;
    // A key the movie does not use, pressed in the box without Ctrl, Alt or
    // Meta: the surface may take it for its own controls (a mute key).
    // Returns whether it did; keys it leaves go on to the window.
    virtual bool controlKey(int /*qtKey*/) { return false; }

    // The pointer the box shows over the stage, asked after each tick and
    // each pointer move.
    virtual Pointer pointer() const { return Pointer::Arrow; }
    // Pointer positions in stage pixels (0,0 at the stage's top left).
    virtual void mousePress(QPointF stage) = 0;
    virtual void mouseRelease(QPointF stage) = 0;
    virtual void mouseMove(QPointF stage) = 0;
};

}  // namespace kestrimo::runtime
