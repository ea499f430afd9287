#include "launcher/runtime/browser_box.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <utility>

#include "game/player/services/keys.h"
#include "game/player/swf/swf.h"
#include "launcher/runtime/header_view.h"

namespace kestrimo::runtime {

namespace {

// Turns what navigate() was given into a local path, or explains why not.
struct Target {
    // On a refused address this still holds the text as given, so the error page can name it.
    QString path;
    // Empty when the path can be tried.
    QString problem;
};

TickRecord::Time now() { return std::chrono::steady_clock::now().time_since_epoch(); }

Target resolve(const QString& urlOrPath) {
    if (urlOrPath.isEmpty()) return {{}, QStringLiteral("no file was named")};
    const QUrl url(urlOrPath);
    // One letter before the colon is a drive, not a scheme.
    if (url.isValid() && url.scheme().size() > 1) {
        if (url.isLocalFile()) return {url.toLocalFile(), {}};
        return {urlOrPath, QStringLiteral("only local files can be opened, not '%1:' addresses").arg(url.scheme())};
    }
    return {urlOrPath, {}};
}

}  // namespace

BrowserBox::BrowserBox(QWidget* parent)
    : QWidget(parent), surface_(std::make_unique<HeaderView>()), tickObserver_(tickTraceFromEnvironment()) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, &BrowserBox::onFrameTimer);
    surface_->setHost(this);
    watchWindow();
}

BrowserBox::~BrowserBox() {
    if (surface_) surface_->setHost(nullptr);
}

void BrowserBox::setSurface(std::unique_ptr<MovieSurface> surface) {
    frameTimer_.stop();
    schedule_.stop();
    if (surface_) surface_->setHost(nullptr);
    surface_ = std::move(surface);
    if (surface_) surface_->setHost(this);
    watchWindow();
    state_ = BoxState::Empty;
    held_.clear();
    update();
}

void BrowserBox::navigate(const QString& urlOrPath) {
    frameTimer_.stop();
    schedule_.stop();
    releaseHeldKeys();
    failureNote_ = std::exchange(writeFailure_, {});
    const Target target = resolve(urlOrPath);
    path_ = target.path;
    if (!target.problem.isEmpty()) return fail(target.problem);
    // The reader's own file read: regular files only, up to the largest movie.
    swf::Result<swf::Bytes> file = swf::readFileBytes(QFile::encodeName(path_).toStdString());
    if (!file) return fail(QString::fromStdString(file.error().what));
    swf::Result<swf::Movie> movie = swf::read(*file);
    swf::Bytes().swap(*file);  // the parsed movie is all that is needed now
    if (!movie)
        return fail(QStringLiteral("it is not a movie that can be played: %1")
                        .arg(QString::fromStdString(movie.error().message())));
    if (!surface_) return fail(QStringLiteral("nothing is set up to play movies"));
    stage_ = movie->frameSize;
    reason_.clear();
    const QString refused = surface_->load(std::move(movie.value()));
    if (!refused.isEmpty()) return fail(refused);
    state_ = BoxState::Playing;
    // The first tick is due at once: its frame is the movie's first.
    ticks_ = 0;
    firstFramePending_ = true;
    schedule_.start(now());
    if (paused_) schedule_.pause(now());
    armFrameTimer();
    update();
}

void BrowserBox::fail(const QString& reason) {
    reason_ = reason;
    if (!failureNote_.isEmpty())
        reason_ += QStringLiteral(" (writing the file failed just before: %1)").arg(failureNote_);
    state_ = BoxState::Failed;
    update();
}

QStringList BrowserBox::errorPage() const {
    if (state_ != BoxState::Failed) return {};
    return {QStringLiteral("The movie could not be opened."),
            QStringLiteral("File: %1").arg(path_.isEmpty() ? QStringLiteral("(none)") : path_),
            QStringLiteral("Reason: %1").arg(reason_)};
}

// The largest centred rectangle with the stage's proportions. A 400 x 200 stage in an 800 x 600
// box has scale min(2, 3) = 2, so it covers 800 x 400 starting at (0, 100).
QRectF BrowserBox::stageRect() const {
    const swf::StageSize stage = swf::stageSize(stage_);
    const double scale = std::min(width() / stage.width, height() / stage.height);
    const double w = stage.width * scale, h = stage.height * scale;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

// Undoes stageRect(): in that same box the point (400, 300) maps to (200, 100). Points in the
// margin give coordinates outside the stage, so (400, 50) maps to (200, -25).
QPointF BrowserBox::toStage(QPointF widgetPos) const {
    const QRectF r = stageRect();
    // A box with no area would otherwise lead to a division by zero.
    if (r.width() <= 0 || r.height() <= 0) return {};
    const double scale = r.width() / swf::stageSize(stage_).width;
    return (widgetPos - r.topLeft()) / scale;
}

void BrowserBox::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        schedule_.pause(now());
        frameTimer_.stop();
    } else {
        schedule_.resume(now());
        armFrameTimer();
    }
}

void BrowserBox::armFrameTimer() {
    if (state_ != BoxState::Playing || !schedule_.running() || schedule_.paused()) return;
    frameTimer_.start(schedule_.wait(now()));
}

void BrowserBox::onFrameTimer() {
    if (state_ != BoxState::Playing || !surface_) return;
    const TickRecord::Time woke = now();
    const TickRecord::Time firstDue = schedule_.next();
    const int due = schedule_.due(woke);
    if (due == 0) {
        ++emptyFires_;
        return armFrameTimer();
    }
    surface_->advance(due);
    showPointer();
    // Only what changed is repainted, and at once rather than when the event
    // loop comes to it, so the frame reaches the screen on its tick's time;
    // a tick where nothing moved paints nothing.
    const QRect changed = surface_->changedArea(stageRect(), devicePixelRatioF());
    if (!changed.isEmpty()) repaint(changed);
    if (tickObserver_) {
        const TickRecord::Time presented = changed.isEmpty() ? TickRecord::Time{-1} : now();
        for (int i = 0; i < due; ++i)
            tickObserver_({.tick = ticks_ + std::uint64_t(i) + 1,
                           .due = firstDue + i * FrameSchedule::period(),
                           .ran = woke,
                           .presented = presented,
                           .ticksInFrame = due});
    }
    ticks_ += std::uint64_t(due);
    giveSpareTime();
    armFrameTimer();
}

void BrowserBox::giveSpareTime() {
    // Some of the time to the next tick, never its end: a wake that comes
    // late, or a frame dearer than this one, must still find the tick on time.
    constexpr auto kMargin = std::chrono::milliseconds(10);
    constexpr auto kMost = std::chrono::milliseconds(12);
    const TickRecord::Time from = now();
    const TickRecord::Time until = std::min(schedule_.next() - kMargin, from + kMost);
    if (until <= from || schedule_.paused()) return;
    surface_->idle(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(until)));
}

// A key still physically down is forgotten here: its repeats and its later release are dropped,
// and it counts again only when pressed anew.
void BrowserBox::releaseHeldKeys() {
    held_.clear();
    if (surface_) surface_->releaseAllKeys();
}

bool BrowserBox::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowDeactivate:
        // Keys held when the window loses focus would never see their release.
        releaseHeldKeys();
        if (surface_) surface_->windowLeft(WindowLeave::FocusLost);
        break;
    case QEvent::ParentChange: watchWindow(); break;
    case QEvent::WindowStateChange:
        // A box that is its own window.
        if (isMinimized() && surface_) surface_->windowLeft(WindowLeave::Minimised);
        break;
    default: break;
    }
    return QWidget::event(e);
}

void BrowserBox::watchWindow() {
    QWidget* top = window();
    if (top == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = top != this ? top : nullptr;
    if (watched_) watched_->installEventFilter(this);
}

bool BrowserBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == watched_ && e->type() == QEvent::WindowStateChange) {
        if (watched_->isMinimized() && surface_) surface_->windowLeft(WindowLeave::Minimised);
        // In or out of fullscreen: the bars around the stage change colour.
        update();
    }
    return QWidget::eventFilter(watched, e);
}

void BrowserBox::showPointer() {
    const bool hand = state_ == BoxState::Playing && surface_ && surface_->pointer() == Pointer::Hand;
    const Qt::CursorShape shape = hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (cursor().shape() != shape) setCursor(shape);
}

// Covers focus moving to another widget while the window stays active. When both happen, the
// second call finds held_ already empty.
void BrowserBox::focusOutEvent(QFocusEvent* e) {
    releaseHeldKeys();
    QWidget::focusOutEvent(e);
}

void BrowserBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The page around the stage is white, as the movie's own background; so
    // is the box before anything plays, and behind the error page. In
    // fullscreen the screen around the stage is black, as a film's bars.
    const bool fullScreen = window()->isFullScreen();
    const QColor page = fullScreen ? Qt::black : Qt::white;
    if (state_ == BoxState::Playing && surface_) {
        // The stage covers its whole pixels itself: only the page around
        // it, and the pixels its edge cuts, are filled first (on a dense
        // screen, all of the box).
        const QRectF stage = stageRect();
        const QRect inside(QPoint(int(std::ceil(stage.left())), int(std::ceil(stage.top()))),
                           QPoint(int(std::floor(stage.right())) - 1, int(std::floor(stage.bottom())) - 1));
        if (devicePixelRatioF() == 1.0)
            for (const QRect& r : QRegion(rect()).subtracted(QRegion(inside))) painter.fillRect(r, page);
        else
            painter.fillRect(rect(), page);
        surface_->paint(painter, stage);
        // The movie's first frame may reach the screen only after its tick's
        // spare time (a window just shown paints when it is exposed): the
        // time left to the next tick is lent once more when it has, as the
        // next screen can come a tick later.
        if (firstFramePending_ && ticks_ > 0) {
            firstFramePending_ = false;
            QTimer::singleShot(0, this, [this] {
                if (state_ == BoxState::Playing && surface_) giveSpareTime();
            });
        }
        return;
    }
    painter.fillRect(rect(), page);
    if (state_ != BoxState::Failed) return;
    painter.setPen(fullScreen ? Qt::white : Qt::black);
    const QRect text = rect().adjusted(16, 16, -16, -16);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, errorPage().join(QLatin1Char('\n')));
}

void BrowserBox::keyPressEvent(QKeyEvent* e) {
    const int code = surface_ ? surface_->keyCode(e->key()) : 0;
    if (code == 0) {
        // Keys the movie does not use are offered to the surface's own
        // controls, then go on to the window (Escape, F11).
        const auto chord = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (chord == Qt::NoModifier && !e->isAutoRepeat() && surface_ && surface_->controlKey(e->key()))
            return e->accept();
        return e->ignore();
    }
    e->accept();
    if (e->isAutoRepeat() || held_.contains(code)) return;
    held_.insert(code);
    if (state_ == BoxState::Playing && surface_) surface_->keyDown(code);
}

void BrowserBox::keyReleaseEvent(QKeyEvent* e) {
    const int code = surface_ ? surface_->keyCode(e->key()) : 0;
    if (code == 0) return e->ignore();
    e->accept();
    if (e->isAutoRepeat() || !held_.remove(code)) return;
    if (state_ == BoxState::Playing && surface_) surface_->keyUp(code);
}

void BrowserBox::mousePressEvent(QMouseEvent* e) {
    // Takes the keyboard focus whichever button is pressed, even when no movie plays.
    setFocus(Qt::MouseFocusReason);
    if (state_ == BoxState::Playing && surface_ && e->button() == Qt::LeftButton)
        surface_->mousePress(toStage(e->position()));
}

void BrowserBox::mouseReleaseEvent(QMouseEvent* e) {
    // Passed on wherever the button comes up, the margin included, so a press begun on the stage
    // still gets its release.
    if (state_ == BoxState::Playing && surface_ && e->button() == Qt::LeftButton)
        surface_->mouseRelease(toStage(e->position()));
}

void BrowserBox::mouseMoveEvent(QMouseEvent* e) {
    if (state_ == BoxState::Playing && surface_) surface_->mouseMove(toStage(e->position()));
    showPointer();
}

}  // namespace kestrimo::runtime
