/*
 * Builds a window with its menus and browser boxes from a parsed template, then routes its events
 * to the program's handlers and serves calls that read or change it by id. run() wraps the whole
 * program; inside it initialise() comes first, handlers and the surface factory must be set before
 * loadWindow() uses them, and messageLoop() then turns until the last window closes or end() is
 * called. phase_ and each window's own phase decide whether events still reach handlers. Misuse
 * goes to fatal(), which does not return, so code after such a check may rely on it.
 */
#include "launcher/runtime/runtime.h"

#include <cerrno>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "launcher/runtime/browser_box.h"
#include "launcher/runtime/runtime_window.h"

namespace kestrimo::runtime {

namespace {

const QString kInfoTitle = QStringLiteral("信息：");
const QString kErrorTitle = QStringLiteral("错误");
const QString kErrorLead = QStringLiteral("运行时出错!");

// Upper-cases the digits before the prefix is joined on, so 26 reads 0x0000001A with a small x.
QString hex(std::uint32_t v) {
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

void showRealBox(BoxKind kind, const QString& title, const QString& text) {
    QMessageBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    // Task-modal: every window of the program waits for this box, while
    // timers and painting carry on in the box's own event loop.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

[[noreturn]] void endProcess(int exitCode) {
    // _Exit runs no destructors or exit handlers and need not flush stdio, so buffered output is
    // flushed here first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace

// A window larger than the screen gets a negative position that hangs over both sides: widths 800
// and 1001 give -201 / 2 = -100.
QPoint centredPosition(QSize screen, QSize window) {
    // Integer division in C++ truncates toward zero, as required.
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

// Positions may be negative down to kMinPosition, but extents stop at 0, so a width of -5 becomes
// 0.
std::int32_t clampProperty(PropertyIndex index, std::int32_t value) {
    switch (index) {
    case PropertyIndex::Left:
    case PropertyIndex::Top: return std::clamp(value, kMinPosition, kMaxPosition);
    case PropertyIndex::Width:
    case PropertyIndex::Height: return std::clamp(value, 0, kMaxExtent);
    }
    return value;
}

// What was built for one loaded window. The QPointers do not own: Qt clears them when the object
// dies, so an entry can be present in a map and still be null. A record whose window is null stays
// in the list, and lookups pass over it.
struct Runtime::Loaded {
    WindowId id = 0;
    QPointer<RuntimeWindow> window;
    std::map<ControlId, QPointer<QWidget>> controls;
    std::map<ControlId, QPointer<QAction>> menu;
};

// A hook left empty gets the real behaviour; the others are kept, so a caller can replace just
// one.
Runtime::Runtime(RuntimeHooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.showBox) hooks_.showBox = showRealBox;
    if (!hooks_.terminate) hooks_.terminate = endProcess;
}

Runtime::~Runtime() { releaseWindows(); }

int Runtime::run(const std::function<int()>& startup) {
    const int result = startup();
    // A code given to end() wins over what startup returned: end(3) followed by a return of 0
    // gives 3.
    const int code = phase_ == RuntimePhase::Ending ? endCode_ : result;
    phase_ = RuntimePhase::Ending;
    releaseWindows();
    // Runs last, when the window records are already gone.
    if (exitNotification_) exitNotification_();
    return code;
}

void Runtime::initialise(const QString& templatePath) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        fatal(QStringLiteral("the run time needs a QApplication"));
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        fatal(QStringLiteral("cannot read the window template %1 (%2)").arg(templatePath, file.errorString()));
    // Templates are small; anything large is not one.
    const QByteArray bytes = file.read(1 << 20);
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of being held
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) fatal(QStringLiteral("the window template %1 is not UTF-8 text").arg(templatePath));
    ParsedTemplate parsed = parseWindowTemplate(text);
    if (!parsed.ok()) fatal(parsed.error.message());
    template_ = std::make_unique<WindowTemplate>(std::move(*parsed.value));
    // Set only after every check has passed, since loadWindow() takes this phase as proof that a
    // template is there.
    phase_ = RuntimePhase::Running;
}

void Runtime::setHandlers(HandlerTable handlers) { handlers_ = std::move(handlers); }

void Runtime::setSurfaceFactory(std::function<std::unique_ptr<MovieSurface>()> factory) {
    surfaceFactory_ = std::move(factory);
}

// There is one slot: registering again replaces the earlier notification.
void Runtime::registerExitNotification(std::function<void()> notification) {
    exitNotification_ = std::move(notification);
}

const WindowTemplate* Runtime::windowTemplate() const { return template_.get(); }

// Works in a fixed order: check everything, build the window hidden, record it, make it live,
// deliver its first events, and show it last. Handlers therefore never meet a half-built window.
void Runtime::loadWindow(WindowId id) {
    if (phase_ != RuntimePhase::Running || !template_)
        fatal(QStringLiteral("load window %1: the run time is not initialised").arg(hex(id)));
    if (template_->windowId != id) fatal(QStringLiteral("load window %1: no such window template").arg(hex(id)));
    // Only a window that still exists blocks the load; once it has closed, its record holds null
    // and the same id can be loaded again.
    for (const auto& w : windows_)
        if (w->id == id && w->window) fatal(QStringLiteral("load window %1: already loaded").arg(hex(id)));
    // Every binding must name a handler the program has.
    for (const ControlEntry& c : template_->controls)
        for (const Binding& b : c.bindings)
            if (!handlers_.count(b.handler))
                fatal(QStringLiteral("load window %1: no handler '%2' for event '%3' of %4")
                          .arg(hex(id), b.handler, b.event, hex(c.id)));

    const ControlEntry& self = template_->windowEntry();
    const auto& settings = std::get<WindowSettings>(self.own);
    auto loaded = std::make_unique<Loaded>();
    loaded->id = id;
    // Held through a QPointer because handlers run further down, and one of them may bring the
    // window to its end.
    QPointer<RuntimeWindow> window(new RuntimeWindow(*this, id, self));
    loaded->window = window;
    // The window is listed among its own controls, so property calls reach it by its control id.
    loaded->controls[self.id] = window.data();

    // The menu bar, its entries numbered in template order.
    QMenu* popup = nullptr;
    // Level 0 entries use up numbers too: the third menu entry in the template gets
    // kFirstMenuCommand + 2 whatever its level.
    int command = kFirstMenuCommand;
    for (const ControlEntry& c : template_->controls) {
        if (c.kind != ControlKind::MenuEntry) continue;
        const auto& m = std::get<MenuSettings>(c.own);
        QAction* action = nullptr;
        // A level 0 entry opens a popup, and the deeper entries after it join that popup until the
        // next level 0 entry. This relies on the template listing a level 0 entry first.
        if (m.level == 0) {
            popup = window->menuBar()->addMenu(m.text);
            action = popup->menuAction();
        } else {
            action = popup->addAction(m.text);
        }
        action->setData(command++);
        action->setVisible(!m.hidden);
        action->setEnabled(!m.disabled);
        if (m.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (m.level == 1) {
            const ControlId entryId = c.id;
            // The window is the connection's context, so the connection ends with it. The entry is
            // looked up by id on each click, and an entry with no "selected" binding does nothing.
            QObject::connect(action, &QAction::triggered, window.data(), [this, window, entryId] {
                if (!window || window->phase() != WindowPhase::Live || phase_ != RuntimePhase::Running) return;
                const ControlEntry* e = template_->find(entryId);
                if (const QString* h = e ? e->handlerFor(QStringLiteral("selected")) : nullptr) handlers_.at (*h)();
            });
        }
        loaded->menu[c.id] = action;
    }

    // The controls, at their stored places in the client area.
    BrowserBox* firstBox = nullptr;
    for (const ControlEntry& c : template_->controls) {
        if (c.kind != ControlKind::BrowserBox) continue;
        const auto& b = std::get<BrowserSettings>(c.own);
        auto* box = new BrowserBox(window->clientArea());
        // Must come before navigate() below, so that the start movie is loaded into the factory's
        // surface and not the default one.
        if (surfaceFactory_) box->setSurface(surfaceFactory_());
        box->setObjectName(c.name);
        box->setGeometry(c.stored);
        box->setVisible(c.visible);
        box->setEnabled(c.enabled);
        box->setFocusPolicy(b.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (!b.startAddress.isEmpty()) box->navigate(b.startAddress);
        // Only remembered here; focus is given once the window has its size and place.
        if (!firstBox && b.tabStop) firstBox = box;
        loaded->controls[c.id] = box;
    }

    // Size and place the window while it is still hidden. The native window
    // is made first so that a frame the platform knows of already counts in
    // the outer size.
    window->winId();
    window->setOuterSize(self.stored.width(), self.stored.height());
    QPoint position = self.stored.topLeft();
    // Centres on the full screen geometry: on a 1920 x 1080 screen, an 800 x 600 window lands 560
    // right of and 240 below the screen's own top left.
    if (settings.startPosition == StartPosition::Centred) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect();
        position = area.topLeft() + centredPosition(area.size(), self.stored.size());
    }
    window->move(position);
    // Locks the size just set, so it has to follow setOuterSize().
    if (settings.border == Border::Fixed) window->setFixedSize(window->size());
    if (firstBox) firstBox->setFocus(Qt::OtherFocusReason);

    // Recorded before any event goes out, because handlers find the window and its controls
    // through this list.
    windows_.push_back(std::move(loaded));

    // Built: now the held-back events, each only while the window exists.
    window->setPhase(WindowPhase::Live);
    // Asked again before each step, since the handler just run may have closed the window or ended
    // the program.
    const auto alive = [&window] { return window && window->phase() == WindowPhase::Live; };
    deliver(*window, QStringLiteral("created"));
    if (alive()) window->reportPosition();
    if (alive()) window->reportSize();
    if (!alive() || !self.visible) return;
    window->show();
    // A frame the system added on showing must not change the outer size.
    if (window->outerRect().size() != self.stored.size() && settings.border == Border::Resizable)
        window->setOuterSize(self.stored.width(), self.stored.height());
    window->activateWindow();
    window->raise();
}

void Runtime::messageLoop() {
    if (phase_ != RuntimePhase::Running || !anyWindowLeft()) return;
    // Qt must not end the loop on its own when windows vanish; windowClosed() and end() do it, and
    // looping_ tells them that there is a loop to leave.
    QApplication::setQuitOnLastWindowClosed(false);
    looping_ = true;
    QApplication::exec();
    looping_ = false;
}

// An event the template binds to no handler is dropped silently, as is one for a window that is
// not live.
void Runtime::deliver(RuntimeWindow& window, const QString& event) {
    if (phase_ != RuntimePhase::Running || window.phase() != WindowPhase::Live || !template_) return;
    if (const QString* handler = template_->windowEntry().handlerFor(event)) handlers_.at (*handler)();
}

void Runtime::windowClosed(RuntimeWindow& window) {
    for (auto& w : windows_) {
        if (w->window == &window) {
            // Deletion waits for the event loop, as the window may still be in the middle of its
            // own close. Clearing the pointer makes it count as gone at once, which the check
            // below needs.
            window.deleteLater();
            w->window = nullptr;
        }
    }
    if (!anyWindowLeft() && looping_) QCoreApplication::exit(0);
}

bool Runtime::anyWindowLeft() const {
    return std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->window; });
}

// Marking a window released first keeps events raised during its destruction from reaching
// handlers. A second call, as from the destructor after run(), finds an empty list.
void Runtime::releaseWindows() {
    for (auto& w : windows_) {
        if (w->window) {
            w->window->setPhase(WindowPhase::Released);
            delete w->window.data();
        }
    }
    windows_.clear();
}

void Runtime::end(int exitCode) {
    // The first call decides the exit code; later ones change nothing.
    if (phase_ == RuntimePhase::Ending) return;
    endCode_ = exitCode;
    phase_ = RuntimePhase::Ending;
    // Events stop: windows are marked released before anything else runs.
    for (auto& w : windows_)
        if (w->window) w->window->setPhase(WindowPhase::Released);
    // A handler of one of these windows may be what called end(), so they are hidden now and
    // deleted later instead of under its feet.
    for (auto& w : windows_)
        if (w->window) {
            w->window->hide();
            w->window->deleteLater();
            w->window = nullptr;
        }
    if (looping_) QCoreApplication::exit(exitCode);
}

void Runtime::fatal(const QString& what) {
    hooks_.showBox(BoxKind::Error, kErrorTitle, kErrorLead + QLatin1Char('\n') + what);
    // A replaced hook may return; endProcess() then still ends the process, so callers never carry
    // on past a fatal error.
    hooks_.terminate(kFatalExitCode);
    endProcess(kFatalExitCode);
}

// Finds live windows only: one still being built, closed or released counts as not loaded and is
// fatal.
Runtime::Loaded& Runtime::loaded(WindowId id, const char* operation) {
    for (auto& w : windows_)
        if (w->id == id && w->window && w->window->phase() == WindowPhase::Live) return *w;
    fatal(QStringLiteral("%1: window %2 is not loaded").arg(QLatin1String(operation), hex(id)));
}

QWidget& Runtime::control(WindowId window, ControlId id, const char* operation) {
    Loaded& w = loaded(window, operation);
    const auto it = w.controls.find(id);
    // A null entry is a control already destroyed, and is treated like an unknown id.
    if (it == w.controls.end() || !it->second)
        fatal(QStringLiteral("%1: window %2 has no control %3").arg(QLatin1String(operation), hex(window), hex(id)));
    return *it->second;
}

std::int32_t Runtime::readProperty(WindowId window, ControlId id, int index, int element) {
    QWidget& c = control(window, id, "read property");
    // The index is checked before the cast below, so only 0 to 3 ever become a PropertyIndex.
    if (element != kWholeProperty || index < 0 || index > 3)
        fatal(QStringLiteral("read property: no property %1 (element %2) on %3").arg(index).arg(element).arg(hex(id)));
    // A window's numbers are its outer rectangle; a control's are relative
    // to its parent's client area.
    auto* top = dynamic_cast<RuntimeWindow*>(&c);
    const QRect r = top ? top->outerRect() : c.geometry();
    switch (PropertyIndex(index)) {
    case PropertyIndex::Left: return r.left();
    case PropertyIndex::Top: return r.top();
    case PropertyIndex::Width: return r.width();
    case PropertyIndex::Height: return r.height();
    }
    return 0;
}

// Changes one number and takes the one paired with it, the other coordinate or the other extent,
// from the current rectangle.
void Runtime::writeProperty(WindowId window, ControlId id, int index, int element, std::int32_t value) {
    QWidget& c = control(window, id, "write property");
    if (element != kWholeProperty || index < 0 || index > 3)
        fatal(QStringLiteral("write property: no property %1 (element %2) on %3").arg(index).arg(element).arg(hex(id)));
    const auto property = PropertyIndex(index);
    const std::int32_t v = clampProperty(property, value);
    auto* top = dynamic_cast<RuntimeWindow*>(&c);
    const QRect r = top ? top->outerRect() : c.geometry();
    switch (property) {
    // For a top-level widget, move() places the frame's corner, which matches the outer rectangle
    // read above.
    case PropertyIndex::Left: c.move(v, r.top()); break;
    case PropertyIndex::Top: c.move(r.left(), v); break;
    // resize() on a top-level widget would leave the frame out of the size, so windows go through
    // setOuterSize().
    case PropertyIndex::Width:
        if (top)
            top->setOuterSize(v, r.height());
        else
            c.resize(v, r.height());
        break;
    case PropertyIndex::Height:
        if (top)
            top->setOuterSize(r.width(), v);
        else
            c.resize(r.width(), v);
        break;
    }
}

QSize Runtime::clientSize(WindowId window) { return loaded(window, "client size").window->clientSize(); }

// Writes a temporary file next to the target and renames it over the path, so both lie in one
// directory and no reader sees half a file. On failure it returns false with the reason in
// lastWriteError_, and the temporary file is removed as it goes out of scope.
bool Runtime::writeFile(const QString& path, std::span<const std::uint8_t> bytes) {
    lastWriteError_.clear();
    const auto failed = [this](QString why) {
        lastWriteError_ = std::move(why);
        return false;
    };
    if (path.isEmpty()) return failed(QStringLiteral("no path was given"));
    // Not synced to the disk (as QSaveFile would): the file is written anew
    // at every start, and waiting for the disk was a good part of the time
    // to the movie's first frame. The rename still makes it whole or absent.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) return failed(file.errorString());
    // Cleared so that a value found after a failure comes from this write and not from an earlier
    // call.
    errno = 0;
    const qint64 n = file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // QFile buffers, so a full disk may only show at the flush even when write() took every byte.
    if (n != qint64(bytes.size()) || !file.flush()) {
        // The system's reason ("No space left on device") where Qt has none.
        const int e = errno;
        return failed(e != 0 ? QString::fromLocal8Bit(std::strerror(e)) : file.errorString());
    }
    file.close();
    // A temporary file is private to its owner; the movie file is not.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);  // it is the movie file now
    return true;
}

void Runtime::navigate(WindowId window, ControlId id, const QString& url) {
    // The id may name the window itself or another kind of control, which the cast turns into
    // null.
    auto* box = qobject_cast<BrowserBox*>(&control(window, id, "navigate"));
    if (!box) fatal(QStringLiteral("navigate: control %1 is not a browser box").arg(hex(id)));
    box->navigate(url);
}

int Runtime::messageBox(const QString& text) {
    hooks_.showBox(BoxKind::Information, kInfoTitle, text);
    // The answer is 0 however the box was closed.
    return 0;
}

// Unlike loaded(), this lookup answers null for an unknown id and does not ask for the live phase,
// so it also finds a window still handling its end.
QWidget* Runtime::window(WindowId id) const {
    for (const auto& w : windows_)
        if (w->id == id && w->window) return w->window;
    return nullptr;
}

BrowserBox* Runtime::browserBox(WindowId window, ControlId id) const {
    for (const auto& w : windows_) {
        if (w->id != window || !w->window) continue;
        const auto it = w->controls.find(id);
        // Null as well when the id belongs to something other than a browser box.
        if (it != w->controls.end()) return qobject_cast<BrowserBox*>(it->second.data());
    }
    return nullptr;
}

// Level 0 entries are found too, as the action of their popup.
QAction* Runtime::menuAction(WindowId window, ControlId id) const {
    for (const auto& w : windows_) {
        if (w->id != window || !w->window) continue;
        const auto it = w->menu.find(id);
        if (it != w->menu.end()) return it->second;
    }
    return nullptr;
}

}  // namespace kestrimo::runtime
