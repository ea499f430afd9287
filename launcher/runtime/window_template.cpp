/*
 * Turns the text of a window template into typed entries, or into one error with its line. parse
 * first splits the text into raw sections, then interpret reads each section through a Reader
 * suited to its kind, and checkStructure tests the entries against one another. The first problem
 * found throws a Fault, which unwinds to parseWindowTemplate and becomes the error in the result,
 * so a caller gets a complete template or none.
 */
#include "launcher/runtime/window_template.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <limits>

namespace kestrimo::runtime {

// Gives null when the event is not bound. The pointer leads into this entry's bindings, so it must
// not outlive them or be kept across a change to them.
const QString* ControlEntry::handlerFor(const QString& event) const {
    for (const Binding& b : bindings)
        if (b.event == event) return &b.handler;
    return nullptr;
}

// A linear search that gives null for an unknown identifier. The result points into the controls,
// so it is tied to this template's life.
const ControlEntry* WindowTemplate::find(ControlId id) const {
    for (const ControlEntry& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

QString TemplateError::message() const {
    // Lines count from 1; 0 marks a fault of the template as a whole, which is reported without a
    // line.
    if (line > 0) return QStringLiteral("window template, line %1: %2").arg(line).arg(what);
    return QStringLiteral("window template: %1").arg(what);
}

namespace {

// The line travels with the value so that a fault found in the second pass can still point at the
// text.
struct Setting {
    QString value;
    int line = 0;
};

// One bracketed section of the text before its settings are interpreted.
struct RawEntry {
    ControlId id = 0;
    ControlKind kind = ControlKind::Window;
    int line = 0;
    QMap<QString, Setting> settings;
    // Each binding is kept with its line because its event is checked later, once the entry's kind
    // is being interpreted.
    std::vector<std::pair<Binding, int>> bindings;
};

// Thrown inside the parser only; parseWindowTemplate turns it into a result.
struct Fault {
    TemplateError error;
};

[[noreturn]] void fail(int line, const QString& what) { throw Fault{{line, what}}; }

// Takes decimal, or hexadecimal after a lower-case 0x. Parsing in 64 bits makes an overflow
// visible: 0x100000000 is read as 4294967296 and refused, where a 32-bit cast would have given 0.
std::uint32_t parseU32(const QString& text, int line) {
    bool ok = false;
    const qulonglong v =
        text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(&ok, 16) : text.toULongLong(&ok, 10);
    if (!ok || text.isEmpty() || v > std::numeric_limits<std::uint32_t>::max())
        fail(line, QStringLiteral("'%1' is not a 32-bit number").arg(text));
    return static_cast<std::uint32_t>(v);
}

// Both bounds are inclusive, and they are checked before the value is narrowed to int.
int parseInt(const QString& text, int line, int lo, int hi) {
    bool ok = false;
    const long long v = text.toLongLong(&ok, 10);
    if (!ok || v < lo || v > hi)
        fail(line, QStringLiteral("'%1' is not a number from %2 to %3").arg(text).arg(lo).arg(hi));
    return static_cast<int>(v);
}

std::optional<ControlKind> kindFromName(const QString& name) {
    if (name == QLatin1String("window")) return ControlKind::Window;
    if (name == QLatin1String("menu")) return ControlKind::MenuEntry;
    if (name == QLatin1String("browser")) return ControlKind::BrowserBox;
    return std::nullopt;
}

// Hands out an entry's settings one by one and checks none is left over.
class Reader {
public:
    explicit Reader(RawEntry& raw) : raw_(raw) {}

    // Removes the setting as it is read, so whatever remains at finish() is unknown. There are no
    // defaults: a missing setting is a fault, reported at the section's header because it has no
    // line of its own.
    Setting take(const QString& key) {
        auto it = raw_.settings.find(key);
        if (it == raw_.settings.end())
            fail(raw_.line,
                 QStringLiteral("entry 0x%1 lacks the setting '%2'").arg(raw_.id, 8, 16, QLatin1Char('0')).arg(key));
        Setting s = *it;
        raw_.settings.erase(it);
        return s;
    }
    QString text(const QString& key) { return take(key).value; }
    int number(const QString& key, int lo, int hi) {
        const Setting s = take(key);
        return parseInt(s.value, s.line, lo, hi);
    }
    // A two-state setting written with the given words.
    bool choice(const QString& key, const char* no, const char* yes) {
        // The words must match exactly, case included; 'On' is a fault where 'on' is expected.
        const Setting s = take(key);
        if (s.value == QLatin1String(yes)) return true;
        if (s.value == QLatin1String(no)) return false;
        fail(s.line, QStringLiteral("'%1' must be %2 or %3").arg(key, QLatin1String(no), QLatin1String(yes)));
    }
    bool onOff(const QString& key) { return choice(key, "off", "on"); }
    bool yesNo(const QString& key) { return choice(key, "no", "yes"); }
    // A setting whose other values this run time does not offer.
    void only(const QString& key, const char* value) {
        // The setting must still be present. Refusing another value tells the template's writer
        // that it would have no effect.
        const Setting s = take(key);
        if (s.value != QLatin1String(value))
            fail(s.line,
                 QStringLiteral("'%1 = %2' is not supported; only '%3'").arg(key, s.value, QLatin1String(value)));
    }
    QRect rect() {
        // The same limits that runtime.h sets for written properties, so a stored rectangle cannot
        // start outside what a later write could produce.
        const int lo = -32627, hi = 32627;
        const int left = number(QStringLiteral("left"), lo, hi);
        const int top = number(QStringLiteral("top"), lo, hi);
        const int width = number(QStringLiteral("width"), 0, hi);
        const int height = number(QStringLiteral("height"), 0, hi);
        return QRect(left, top, width, height);
    }
    // Call this after the kind's reader has taken its settings; earlier, valid ones would be
    // reported as unknown. With several left over, the map's key order decides which is named, not
    // their order in the text.
    void finish() {
        if (!raw_.settings.isEmpty()) {
            const auto it = raw_.settings.constBegin();
            fail(it->line, QStringLiteral("unknown setting '%1'").arg(it.key()));
        }
    }

private:
    RawEntry& raw_;
};

WindowSettings readWindow(Reader& r) {
    WindowSettings w;
    const Setting start = r.take(QStringLiteral("start_position"));
    if (start.value == QLatin1String("centred"))
        w.startPosition = StartPosition::Centred;
    else if (start.value == QLatin1String("stored"))
        w.startPosition = StartPosition::Stored;
    else
        fail(start.line, QStringLiteral("start_position must be centred or stored"));
    const Setting border = r.take(QStringLiteral("border"));
    if (border.value == QLatin1String("resizable"))
        w.border = Border::Resizable;
    else if (border.value == QLatin1String("fixed"))
        w.border = Border::Fixed;
    else
        fail(border.line, QStringLiteral("border must be resizable or fixed"));
    w.controlBox = r.onOff(QStringLiteral("control_box"));
    w.maximiseBox = r.onOff(QStringLiteral("maximise_box"));
    w.minimiseBox = r.onOff(QStringLiteral("minimise_box"));
    r.only(QStringLiteral("movable"), "on");
    w.inTaskbar = r.onOff(QStringLiteral("in_taskbar"));
    w.alwaysOnTop = r.onOff(QStringLiteral("always_on_top"));
    w.escapeCloses = r.onOff(QStringLiteral("escape_closes"));
    r.only(QStringLiteral("enter_moves_focus"), "off");
    r.only(QStringLiteral("f1_help"), "off");
    r.only(QStringLiteral("drag_anywhere"), "off");
    const Setting bg = r.take(QStringLiteral("background"));
    w.background = parseU32(bg.value, bg.line);
    // A colour has to fit in 24 bits. The default marker lies above that range, so it cannot be
    // mistaken for a colour, and RuntimeWindow leaves the palette alone when it sees it.
    if (w.background != kDefaultBackground && w.background > 0xFFFFFFu)
        fail(bg.line, QStringLiteral("background must be 0xRRGGBB or 0xFF000000"));
    r.only(QStringLiteral("background_picture"), "none");
    r.only(QStringLiteral("background_sound"), "none");
    r.only(QStringLiteral("shape"), "rectangular");
    const Setting icon = r.take(QStringLiteral("icon"));
    if (icon.value == QLatin1String("program"))
        w.icon = IconSource::Program;
    else if (icon.value == QLatin1String("none"))
        w.icon = IconSource::None;
    else
        fail(icon.line, QStringLiteral("icon must be program or none"));
    w.caption = r.text(QStringLiteral("caption"));
    r.only(QStringLiteral("pointer"), "default");
    return w;
}

MenuSettings readMenu(Reader& r) {
    MenuSettings m;
    // Level 0 opens a popup and level 1 is an item within it; deeper nesting is refused here.
    // checkStructure relies on these being the two possible levels.
    m.level = r.number(QStringLiteral("level"), 0, 1);
    m.text = r.text(QStringLiteral("text"));
    m.hidden = r.onOff(QStringLiteral("hidden"));
    m.disabled = r.onOff(QStringLiteral("disabled"));
    m.checked = r.onOff(QStringLiteral("checked"));
    r.only(QStringLiteral("shortcut"), "none");
    return m;
}

BrowserSettings readBrowser(Reader& r) {
    BrowserSettings b;
    b.tabStop = r.yesNo(QStringLiteral("tab_stop"));
    b.tabOrder = r.number(QStringLiteral("tab_order"), 0, 65535);
    b.textSize = r.number(QStringLiteral("text_size"), 0, 4);
    r.only(QStringLiteral("offline"), "off");
    r.only(QStringLiteral("silent"), "off");
    b.startAddress = r.text(QStringLiteral("start_address"));
    return b;
}

// The names a binding may use for each kind. The window's must match the strings RuntimeWindow
// delivers, or a handler would be accepted and then not found. A browser box has no events, so
// binding one there is a fault.
QStringList eventsOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Window:
        return {QStringLiteral("created"), QStringLiteral("position_changed"), QStringLiteral("size_changed")};
    case ControlKind::MenuEntry: return {QStringLiteral("selected")};
    case ControlKind::BrowserBox: return {};
    }
    return {};
}

// The settings a window and a browser box share: name, stored rectangle,
// visibility and whether it takes input. Menu entries have none of them.
void readPlacement(Reader& r, ControlEntry& c) {
    c.name = r.text(QStringLiteral("name"));
    c.stored = r.rect();
    c.visible = r.yesNo(QStringLiteral("visible"));
    c.enabled = r.yesNo(QStringLiteral("enabled"));
}

// Empties the raw entry's settings while reading them, so it can be run once per entry.
ControlEntry interpret(RawEntry& raw) {
    ControlEntry c;
    c.id = raw.id;
    c.kind = raw.kind;
    Reader r(raw);
    switch (raw.kind) {
    case ControlKind::Window:
        readPlacement(r, c);
        c.own = readWindow(r);
        break;
    case ControlKind::MenuEntry: c.own = readMenu(r); break;
    case ControlKind::BrowserBox:
        readPlacement(r, c);
        c.own = readBrowser(r);
        break;
    }
    r.finish();
    const QStringList events = eventsOf(raw.kind);
    for (const auto& [binding, line] : raw.bindings) {
        if (!events.contains(binding.event))
            fail(line, QStringLiteral("this entry has no event '%1'").arg(binding.event));
        // Looks among the bindings accepted so far, so the second of two bindings for one event is
        // the one reported.
        if (c.handlerFor(binding.event)) fail(line, QStringLiteral("event '%1' is bound twice").arg(binding.event));
        c.bindings.push_back(binding);
    }
    return c;
}

void checkStructure(const WindowTemplate& t) {
    if (t.controls.empty() || t.controls.front().kind != ControlKind::Window)
        fail(0, QStringLiteral("the first entry must be the window's own entry"));
    QSet<ControlId> ids;
    // Tells whether a level 1 item may come next. For the levels 0, 1, 1 it stays true; a browser
    // box after them resets it, so another level 1 item is refused until a new level 0 entry.
    bool popupOpen = false;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const ControlEntry& c = t.controls[i];
        if (ids.contains(c.id))
            fail(0, QStringLiteral("identifier 0x%1 is used twice").arg(c.id, 8, 16, QLatin1Char('0')));
        ids.insert(c.id);
        if (i > 0 && c.kind == ControlKind::Window) fail(0, QStringLiteral("a template holds one window entry"));
        if (c.kind == ControlKind::MenuEntry) {
            const int level = std::get<MenuSettings>(c.own).level;
            if (level == 0)
                popupOpen = true;
            else if (!popupOpen)
                fail(0, QStringLiteral("menu item 0x%1 is outside any popup").arg(c.id, 8, 16, QLatin1Char('0')));
        } else {
            popupOpen = false;
        }
    }
}

WindowTemplate parse(QStringView text) {
    WindowTemplate t;
    bool haveWindowId = false;
    std::vector<RawEntry> raws;
    const QStringList lines = text.toString().split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        // Trimming also drops the carriage return of a file with Windows line ends.
        const QString line = lines[n].trimmed();
        // A '#' starts a comment just at the beginning of a line; inside a value, such as a
        // caption, it is kept.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!haveWindowId) fail(lineNo, QStringLiteral("the 'window' line must come first"));
            if (!line.endsWith(QLatin1Char(']'))) fail(lineNo, QStringLiteral("unclosed '['"));
            const QStringList parts = line.mid(1, line.size() - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() != 2) fail(lineNo, QStringLiteral("an entry is '[<identifier> <kind>]'"));
            const auto kind = kindFromName(parts[1]);
            if (!kind) fail(lineNo, QStringLiteral("unknown kind '%1'").arg(parts[1]));
            raws.push_back({parseU32(parts[0], lineNo), *kind, lineNo, {}, {}});
            continue;
        }
        // The line is already trimmed, so a bare 'window' does not match here and fails below for
        // want of an '='.
        if (line.startsWith(QLatin1String("window "))) {
            if (haveWindowId) fail(lineNo, QStringLiteral("a second 'window' line"));
            t.windowId = parseU32(line.mid(7).trimmed(), lineNo);
            haveWindowId = true;
            continue;
        }
        // Splitting at the first '=' lets a value contain more of them: 'caption = a = b' gives
        // the value 'a = b'. An empty value is stored as it is.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) fail(lineNo, QStringLiteral("expected 'name = value'"));
        if (raws.empty()) fail(lineNo, QStringLiteral("a setting outside any entry"));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        RawEntry& raw = raws.back();
        // The key is trimmed, so 'on = x' does not match this prefix; it is stored as a setting
        // named 'on', which finish() later refuses.
        if (key.startsWith(QLatin1String("on "))) {
            const QString event = key.mid(3).trimmed();
            if (event.isEmpty() || value.isEmpty())
                fail(lineNo, QStringLiteral("a binding is 'on <event> = <handler>'"));
            raw.bindings.push_back({{event, value}, lineNo});
            continue;
        }
        if (key.isEmpty()) fail(lineNo, QStringLiteral("a setting without a name"));
        // Without this test insert() would replace the earlier value without a word.
        if (raw.settings.contains(key)) fail(lineNo, QStringLiteral("'%1' is set twice").arg(key));
        raw.settings.insert(key, {value, lineNo});
    }
    if (!haveWindowId) fail(0, QStringLiteral("no 'window' line"));
    // Runs after the whole text has been split, so a malformed line near the end is reported
    // before a wrong value near the top.
    for (RawEntry& raw : raws) t.controls.push_back(interpret(raw));
    checkStructure(t);
    return t;
}

}  // namespace

// Catches Fault alone; another exception, such as a failed allocation, passes on to the caller.
ParsedTemplate parseWindowTemplate(QStringView text) {
    try {
        return {parse(text), {}};
    } catch (const Fault& f) {
        return {std::nullopt, f.error};
    }
}

}  // namespace kestrimo::runtime
