// The seam between the browser box and whatever plays a movie in it. The box
// owns the widget, the frame clock and input translation; a surface owns the
// movie. The box tells it when ticks are due, hands it keys by key code and the pointer in
// stage pixels, and asks it to paint the stage into a rectangle.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>

#include "game/player/swf/types.h"

class QPainter;

namespace kestrimo::runtime {

class MovieSurface {
public:
    virtual ~MovieSurface() = default;

    // Takes a parsed movie and starts it from frame 1, dropping any movie
    // that was loaded before. A surface may refuse a movie it cannot play:
    // it then returns why, for the box's error page (empty: playing).
    virtual QString load(swf::Movie movie) = 0;
    // Runs `ticks` frame ticks, those the frame clock found due (one a frame
    // unless the box woke late).
    virtual void advance(int ticks) = 0;
    // Paints the whole stage scaled into `target` (widget pixels).
    virtual void paint(QPainter& painter, const QRectF& target) = 0;
    // What of `target` the next paint would change, for a widget of device
    // pixel ratio `dpr`: empty when the picture is as last painted. A
    // surface that cannot tell says all of it.
    virtual QRect changedArea(const QRectF& target, double dpr) {
        (void)dpr;
        return target.toAlignedRect();
    }

    // Key codes as the movie polls them (player::KeyCode).
    virtual void keyDown(int code) = 0;
    virtual void keyUp(int code) = 0;
    virtual void releaseAllKeys() = 0;
    // A key the movie does not use, pressed in the box without Ctrl, Alt or
    // Meta: the surface may take it for its own controls (a mute key).
    // Returns whether it did; keys it leaves go on to the window.
    virtual bool controlKey(int /*qtKey*/) { return false; }

    // Pointer positions in stage pixels (0,0 at the stage's top left).
    virtual void mousePress(QPointF stage) = 0;
    virtual void mouseRelease(QPointF stage) = 0;
    virtual void mouseMove(QPointF stage) = 0;
};

}  // namespace kestrimo::runtime
