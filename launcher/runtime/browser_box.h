// The browser box: the control that opens a movie file and shows it playing.
// It reads the file (bounded), parses it, and hands the movie to a
// MovieSurface; when the file cannot be opened it shows a page naming the
// path and the reason instead. It owns the frame clock (frame_schedule.h),
// presents each tick's frame as the tick runs, scales the stage to fit, and
// turns keys and pointer positions into the movie's terms.
#pragma once

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "game/player/bounds.h"
#include "game/player/swf/types.h"
#include "launcher/runtime/frame_schedule.h"
#include "launcher/runtime/movie_surface.h"
#include "launcher/runtime/tick_trace.h"

namespace kestrimo::runtime {

enum class BoxState {
    Empty,    // nothing navigated to yet
    Playing,  // a movie is loaded and its clock runs
    Failed,   // the last navigation failed; the error page shows
};

// Largest movie file the box will read: the reader's own limit.
constexpr std::int64_t kMaxMovieFileBytes = bounds::kMaxMovieBytes;

class BrowserBox : public QWidget, private SurfaceHost {
    Q_OBJECT
public:
    explicit BrowserBox(QWidget* parent = nullptr);
    ~BrowserBox() override;

    // Replaces what plays movies in the box (a HeaderView by default).
    void setSurface(std::unique_ptr<MovieSurface> surface);
    MovieSurface* surface() const { return surface_.get(); }

    // Opens a local file given as a path or a file: URL and plays it from
    // frame 1; navigating again starts it over. Failure shows the error page.
    void navigate(const QString& urlOrPath);
    // Why the file the next navigation opens could not be written just
    // before: should that navigation fail, the page says this too.
    void noteWriteFailure(const QString& why) { writeFailure_ = why; }

    BoxState state() const { return state_; }
    // The path of the last navigation and, after a failure, why it failed.
    const QString& currentPath() const { return path_; }
    const QString& errorReason() const { return reason_; }
    // The lines of the error page as painted.
    QStringList errorPage() const;

    // Where the stage is painted: the stage scaled uniformly to fit, centred.
    QRectF stageRect() const;
    QPointF toStage(QPointF widgetPos) const;

    // Paused, the movie's clock stands still: no tick runs until it is
    // resumed, and the next tick then comes as soon as it was still to come.
    // A movie opened while paused waits, paused, on its first frame.
    void setPaused(bool paused) override;
    bool paused() const override { return paused_; }
    // Told of every tick the frame clock runs (null: none); by default the
    // file KESTRIMO_TICK_TRACE names, if set.
    void setTickObserver(TickObserver observer) { tickObserver_ = std::move(observer); }
    // Wakes of the frame timer that found no tick due.
    std::uint64_t emptyFires() const { return emptyFires_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void redraw() override {
        update();
        showPointer();
    }
    // Watches the window the box is in, for its minimising and fullscreen.
    void watchWindow();
    // The pointer as the surface asks: a hand over something to click.
    void showPointer();
    void fail(const QString& reason);
    void onFrameTimer();
    void armFrameTimer();
    // Lends the surface time to spare before the next tick (MovieSurface::idle).
    void giveSpareTime();
    void releaseHeldKeys();

    std::unique_ptr<MovieSurface> surface_;
    QPointer<QWidget> watched_;
    BoxState state_ = BoxState::Empty;
    QString path_;
    QString reason_;
    QString writeFailure_;  // from noteWriteFailure, for the next navigation
    QString failureNote_;   // what the current navigation adds to a failure
    swf::Rect stage_;
    QSet<int> held_;
    QTimer frameTimer_;  // single shot, armed for the next tick each time
    FrameSchedule schedule_;
    bool paused_ = false;
    std::uint64_t ticks_ = 0;         // run by the frame clock since the movie opened
    bool firstFramePending_ = false;  // the movie's first frame not painted yet
    std::uint64_t emptyFires_ = 0;
    TickObserver tickObserver_;
};

}  // namespace kestrimo::runtime
